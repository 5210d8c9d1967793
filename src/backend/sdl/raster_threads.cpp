#include "backend/sdl/raster_threads.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace hollowfen {

namespace {

// Past a few cores a spare thread no longer fills idle time and only costs
// (a few per cent slower on 15 cores).
constexpr int kMostCoresForSpareThread = 4;

int UsableCores() {
#if defined(__linux__)
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace

// The rasteriser starts one thread per usable core; on two cores each then
// idles whenever its thread waits for work, and one thread more keeps them
// busy. On one core it draws on the calling thread, and extra threads there
// gained nothing.
std::string RasterThreadsFor(int usable_cores, const char* current) {
  if (current != nullptr || usable_cores < 2 || usable_cores > kMostCoresForSpareThread) return "";
  return std::to_string(usable_cores + 1);
}

void SetRasterThreads() {
#if defined(__linux__)
  const std::string threads = RasterThreadsFor(UsableCores(), std::getenv("LP_NUM_THREADS"));
  if (!threads.empty()) setenv("LP_NUM_THREADS", threads.c_str(), 0);
#endif
}

}  // namespace hollowfen
