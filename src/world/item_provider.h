#pragma once
// An object holding a small, regrowing stock of one item (a bush with
// berries, a pond with fish). The stock grows by one every `item_spawn_time`
// game hours up to `item_max` while the provider runs (inside the active
// area); model i shows while more than i items are left. The stock is kept in
// the player record under the object's unique id ("_amount").
//
// The object also carries a Selectable and a UniqueID.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"

namespace hollowfen {

class AudioClip;
class ItemData;
class PlayerCharacter;
class Selectable;
class UniqueID;

class ItemProvider : public Component {
 public:
  HF_COMPONENT_TYPE(ItemProvider)

  static constexpr float kTakeDuration = 0.5f;  // the player's take action, seconds

  int32_t item_max = 3;
  float item_spawn_time = 2;  // game hours
  const ItemData* item = nullptr;
  bool take_by_default = false;  // using the object takes one item
  const AudioClip* take_sound = nullptr;
  std::vector<Ref<GameObject>> item_models;

  Ref<UniqueID> unique_id;
  int32_t nb_item = 1;
  float item_progress = 0;  // game hours towards the next item; not saved

  void RemoveItem();
  bool HasItem() const { return nb_item > 0; }
  int GetNbItem() const { return nb_item; }
  std::string GetAmountUID() const;

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void StoreAmount();
  void ShowModels();
  void TakeByUse(PlayerCharacter* character);
};

}  // namespace hollowfen
