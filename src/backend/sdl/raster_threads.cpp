#include "backend/sdl/raster_threads.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace hollowfen {

namespace {

// More threads than this gained nothing on a many-core machine.
constexpr int kMaxRasterThreads = 16;

int UsableCores() {
#if defined(__linux__)
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace

// The rasteriser starts one thread per usable core; a core then idles whenever
// its thread waits for work, and one thread more keeps the cores busy. On one
// core it draws on the calling thread, which extra threads only slow down.
std::string RasterThreadsFor(int usable_cores, const char* current) {
  if (current != nullptr || usable_cores < 2) return "";
  return std::to_string(std::min(usable_cores + 1, kMaxRasterThreads));
}

void SetRasterThreads() {
#if defined(__linux__)
  const std::string threads = RasterThreadsFor(UsableCores(), std::getenv("LP_NUM_THREADS"));
  if (!threads.empty()) setenv("LP_NUM_THREADS", threads.c_str(), 0);
#endif
}

}  // namespace hollowfen
