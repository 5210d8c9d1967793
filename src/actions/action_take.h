#pragma once
// Pick a construction back up as its take item (a chest goes back into the
// inventory as a boxed chest), keeping the construction's wear.
#include "actions/s_action.h"

namespace hollowfen {

class ActionTake : public SAction {
 public:
  HF_ASSET_TYPE(ActionTake)
  using SAction::DoAction;
  void DoAction(PlayerCharacter* character, Selectable* select) const override;
};

}  // namespace hollowfen
