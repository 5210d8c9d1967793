#pragma once
// Sleep in a bed or a bedroll: the character sleeps with this action's rates
// (what it restores per game hour, how much faster the game runs) until it
// moves, acts or is hit.
#include "actions/s_action.h"
#include "world/sleep_spot.h"

namespace hollowfen {

class ActionSleep : public SAction, public SleepSpot {
 public:
  HF_ASSET_TYPE(ActionSleep)

  float sleep_hp_hour = 0;
  float sleep_hunger_hour = 0;
  float sleep_thirst_hour = 0;
  float sleep_hapiness_hour = 0;
  float sleep_speed_mult = 8;

  using SAction::DoAction;
  void DoAction(PlayerCharacter* character, Selectable* select) const override;
  SleepRates GetSleepRates() const override {
    return {sleep_hp_hour, sleep_hunger_hour, sleep_thirst_hour, sleep_hapiness_hour, sleep_speed_mult};
  }
};

}  // namespace hollowfen
