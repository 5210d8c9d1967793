#pragma once
// Drink from water: a short take, then the attributes gain the action's
// amounts, each capped at its maximum. Offered only while the character is
// at the water, so a menu left open after walking away does nothing.
#include "actions/s_action.h"

namespace hollowfen {

class AudioClip;

class ActionDrinkPond : public SAction {
 public:
  HF_ASSET_TYPE(ActionDrinkPond)

  static constexpr float kDuration = 0.5f;
  // How far past its use range the water still counts as at hand.
  static constexpr float kReachSlack = 1.2f;

  float drink_hp = 0;
  float drink_hunger = 0;
  float drink_thirst = 0;
  float drink_happiness = 0;
  const AudioClip* drink_audio = nullptr;  // heard as the character drinks

  using SAction::CanDoAction;
  using SAction::DoAction;
  void DoAction(PlayerCharacter* character, Selectable* select) const override;
  bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;
};

}  // namespace hollowfen
