#pragma once
// A marker on a destructible that can be dug up: digging kills it, and its
// loot drops as for any death.
#include <vector>

#include <glm/glm.hpp>

#include "platform/component.h"
#include "platform/ref.h"

namespace hollowfen {

class Destructible;

class DigSpot : public Component {
 public:
  HF_COMPONENT_TYPE(DigSpot)

  Ref<Destructible> destruct;

  static std::vector<DigSpot*> dig_list;

  void Dig();

  // Nearest of dig_list, strictly closer than `range`; no activity test.
  static DigSpot* GetNearest(const glm::vec3& pos, float range);
  static const std::vector<DigSpot*>& GetAll() { return dig_list; }

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace hollowfen
