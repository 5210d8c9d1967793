#pragma once
// Runs the game without a window: the same frame loop with a fixed step, so a
// run is reproducible to the bit.
#include "app/command_line.h"

namespace hollowfen {

inline constexpr const char* kDefaultScene = "Meadow";

// Returns the process exit code: 0 done, 1 content or file error, 2 bad input.
int RunHeadless(const Options& options);

}  // namespace hollowfen
