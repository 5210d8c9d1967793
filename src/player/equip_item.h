#pragma once
// The root of an equipped item's model: it follows its attachment point (and
// its left and right parts follow theirs, for pairs such as boots) after every
// other frame step, and holds the attack animation names and timings of the
// item in hand, which the combat rules read.
#include <string>

#include <glm/glm.hpp>

#include "platform/component.h"
#include "platform/ref.h"

namespace hollowfen {

class EquipAttach;
class GameObject;
class ItemData;
class PlayerCharacter;

class EquipItem : public Component {
 public:
  HF_COMPONENT_TYPE(EquipItem)

  const ItemData* data = nullptr;
  std::string attack_melee_anim = "Attack";
  std::string attack_ranged_anim = "Shoot";
  float attack_windup = 0.7f;
  float attack_windout = 0.7f;
  Ref<GameObject> child_left;
  Ref<GameObject> child_right;
  Ref<EquipAttach> target;
  Ref<EquipAttach> target_left;
  Ref<EquipAttach> target_right;
  glm::vec3 start_scale{1.0f};

  void Awake() override;
  void LateUpdate() override;
  PlayerCharacter* GetCharacter() const;

 private:
  void Follow(GameObject& part, const EquipAttach& point) const;
};

}  // namespace hollowfen
