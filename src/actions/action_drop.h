#pragma once
// Drop the slot's item on the ground at the character's feet.
#include "actions/s_action.h"

namespace hollowfen {

class ActionDrop : public SAction {
 public:
  HF_ASSET_TYPE(ActionDrop)
  using SAction::DoAction;
  void DoAction(PlayerCharacter* character, SlotView* slot) const override;
};

}  // namespace hollowfen
