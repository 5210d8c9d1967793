#pragma once

#include <string>

namespace hollowfen {

// The LP_NUM_THREADS value for Mesa's software rasteriser on this many usable
// cores, or "" to leave the variable as it is (the player set it, or the
// rasteriser's own choice is best there).
std::string RasterThreadsFor(int usable_cores, const char* current);

// Sets LP_NUM_THREADS from the process's CPU affinity. setenv is not
// thread-safe: call it first thing in main, before any thread or driver.
void SetRasterThreads();

}  // namespace hollowfen
