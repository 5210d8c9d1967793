#pragma once
// Take down a construction or anything else that can die: it dies half a
// second later while the character plays `animation` facing it.
#include <string>

#include "actions/a_action.h"

namespace hollowfen {

class ActionDestroy : public AAction {
 public:
  HF_ASSET_TYPE(ActionDestroy)

  static constexpr float kDelay = 0.5f;

  std::string animation;

  using AAction::CanDoAction;
  using AAction::DoAction;
  void DoAction(PlayerCharacter* character, Selectable* select) const override;
  bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;
};

}  // namespace hollowfen
