#pragma once
// Place a construction from an item (a boxed chest, a rolled-up bedroll):
// build mode without paying the recipe; the item is used up only when the
// construction stands, and the construction keeps the item's wear.
#include "actions/s_action.h"

namespace hollowfen {

class ActionBuild : public SAction {
 public:
  HF_ASSET_TYPE(ActionBuild)
  using SAction::DoAction;
  void DoAction(PlayerCharacter* character, SlotView* slot) const override;
};

}  // namespace hollowfen
