#pragma once
// An automatic action: using a world object runs the first one whose
// condition holds at once, without a menu (Selectable::FindAutoAction).
// Being an AAction, or deriving from it, is what makes an action automatic.
#include "actions/s_action.h"

namespace hollowfen {

class AAction : public SAction {
 public:
  HF_ASSET_TYPE(AAction)

  using SAction::CanDoAction;
  using SAction::DoAction;
  void DoAction(PlayerCharacter* character, Selectable* select) const override;
  bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;
};

}  // namespace hollowfen
