#pragma once
// A point of the character's body that carries the model of one equipment
// slot (a hand, the head, the chest, each foot), on a child of the body.
#include "data/enums.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace hollowfen {

class PlayerCharacter;

class EquipAttach : public Component {
 public:
  HF_COMPONENT_TYPE(EquipAttach)

  EquipSlot slot = EquipSlot::None;
  EquipSide side = EquipSide::Default;
  float scale = 1;
  Ref<PlayerCharacter> character;

  void Awake() override;
  PlayerCharacter* GetCharacter() const;
};

}  // namespace hollowfen
