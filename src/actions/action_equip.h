#pragma once
// Equip a tool, weapon or piece of clothing, or take it off again when the
// slot is in the equipment bar.
#include "actions/s_action.h"

namespace hollowfen {

class ActionEquip : public SAction {
 public:
  HF_ASSET_TYPE(ActionEquip)
  using SAction::CanDoAction;
  using SAction::DoAction;
  void DoAction(PlayerCharacter* character, SlotView* slot) const override;
  bool CanDoAction(PlayerCharacter* character, SlotView* slot) const override;
};

}  // namespace hollowfen
