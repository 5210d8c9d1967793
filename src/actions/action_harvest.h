#pragma once
// Pick the ripe fruit of a plant.
#include "actions/a_action.h"

namespace hollowfen {

class ActionHarvest : public AAction {
 public:
  HF_ASSET_TYPE(ActionHarvest)

  static constexpr float kDuration = 0.5f;

  using AAction::CanDoAction;
  using AAction::DoAction;
  void DoAction(PlayerCharacter* character, Selectable* select) const override;
  bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;
};

}  // namespace hollowfen
