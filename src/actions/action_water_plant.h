#pragma once
// Water a plant with a watering can or a full bucket of `required_item`
// equipped: a can loses one use, anything else is emptied (it leaves the
// hand, giving back its container).
#include "actions/a_action.h"

namespace hollowfen {

class GroupData;

class ActionWaterPlant : public AAction {
 public:
  HF_ASSET_TYPE(ActionWaterPlant)

  static constexpr float kDuration = 1.0f;

  const GroupData* required_item = nullptr;

  using AAction::CanDoAction;
  using AAction::DoAction;
  void DoAction(PlayerCharacter* character, Selectable* select) const override;
  bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;
};

}  // namespace hollowfen
