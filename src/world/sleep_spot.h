#pragma once
// What sleeping needs of the place it happens in: what it restores per game
// hour and how much faster the game runs meanwhile. The sleep action of a bed
// gives it; the player keeps it while asleep and reads it on every step.
namespace hollowfen {

struct SleepRates {
  float hp_hour = 0;
  float hunger_hour = 0;
  float thirst_hour = 0;
  float happiness_hour = 0;
  float speed_mult = 1;
};

class SleepSpot {
 public:
  virtual ~SleepSpot() = default;
  virtual SleepRates GetSleepRates() const = 0;
};

}  // namespace hollowfen
