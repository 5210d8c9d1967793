#pragma once
// Split an inventory stack in two: half of it (rounded down) moves to the
// first empty slot with the stack's durability.
#include "actions/s_action.h"

namespace hollowfen {

class ActionSplit : public SAction {
 public:
  HF_ASSET_TYPE(ActionSplit)
  using SAction::CanDoAction;
  using SAction::DoAction;
  void DoAction(PlayerCharacter* character, SlotView* slot) const override;
  bool CanDoAction(PlayerCharacter* character, SlotView* slot) const override;
};

}  // namespace hollowfen
