#pragma once
// Sow a seed: build mode for its plant at the first stage, without paying
// the recipe; the seed is used up only when the plant is in the ground.
#include "actions/s_action.h"

namespace hollowfen {

class ActionPlant : public SAction {
 public:
  HF_ASSET_TYPE(ActionPlant)
  using SAction::CanDoAction;
  using SAction::DoAction;
  void DoAction(PlayerCharacter* character, SlotView* slot) const override;
  bool CanDoAction(PlayerCharacter* character, SlotView* slot) const override;
};

}  // namespace hollowfen
