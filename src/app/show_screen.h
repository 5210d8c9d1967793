#pragma once
// --show: opens a menu the way the player reaches it, for screenshots and
// checks of each screen at each size.
#include "app/command_line.h"

namespace hollowfen {

// Called once a frame with the run's time; acts once, half a second in.
void ShowScreenStep(const Options& options, double t);

}  // namespace hollowfen
