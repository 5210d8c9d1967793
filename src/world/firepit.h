#pragma once
// A fire that burns fuel, one unit per game hour. While lit it belongs to its
// fire group, so cooking and anything else merged with that group works only
// on a burning fire; its flames and its wood show what it has left. The fuel
// is kept in the player record under the object's uid + "_fire".
#include <string>

#include "platform/component.h"
#include "platform/ref.h"

namespace hollowfen {

class GroupData;
class Selectable;
class UniqueID;

class Firepit : public Component {
 public:
  HF_COMPONENT_TYPE(Firepit)

  const GroupData* fire_group = nullptr;
  Ref<GameObject> fire_fx;
  Ref<GameObject> fuel_model;
  float start_fuel = 10;
  float wood_add_fuel = 2;

  Ref<Selectable> select;
  Ref<UniqueID> unique_id;
  bool is_on = false;
  float fuel = 0;

  void AddFuel(float value);
  bool IsOn() const { return is_on; }
  std::string GetFireUID() const;

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void StoreFuel();
  void ShowState();
};

}  // namespace hollowfen
