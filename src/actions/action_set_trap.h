#pragma once
// Arm a trap that has snapped.
#include "actions/s_action.h"

namespace hollowfen {

class ActionSetTrap : public SAction {
 public:
  HF_ASSET_TYPE(ActionSetTrap)
  using SAction::CanDoAction;
  using SAction::DoAction;
  void DoAction(PlayerCharacter* character, Selectable* select) const override;
  bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;
};

}  // namespace hollowfen
