#pragma once
// Eat or drink a consumable from the inventory.
#include "actions/s_action.h"

namespace hollowfen {

class AudioClip;

class ActionEat : public SAction {
 public:
  HF_ASSET_TYPE(ActionEat)

  const AudioClip* eat_audio = nullptr;  // heard as the item is eaten
  using SAction::CanDoAction;
  using SAction::DoAction;
  void DoAction(PlayerCharacter* character, SlotView* slot) const override;
  bool CanDoAction(PlayerCharacter* character, SlotView* slot) const override;
};

}  // namespace hollowfen
