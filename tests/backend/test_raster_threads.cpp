#include <gtest/gtest.h>

#include "backend/sdl/raster_threads.h"

namespace hollowfen {
namespace {

TEST(RasterThreads, OneMoreThanTheUsableCoresUnlessThePlayerChose) {
  struct Case {
    int cores;
    const char* current;
    const char* expected;
  } const cases[] = {
      {1, nullptr, ""},                          // rasterises on the calling thread
      {2, nullptr, "3"},                         //
      {4, nullptr, "5"},                         //
      {15, nullptr, "16"}, {64, nullptr, "16"},  // capped
      {2, "1", ""},                              // the player's own value wins
      {8, "", ""},                               // even an empty one
  };
  for (const Case& c : cases)
    EXPECT_EQ(RasterThreadsFor(c.cores, c.current), c.expected)
        << c.cores << " cores, LP_NUM_THREADS " << (c.current ? c.current : "unset");
}

}  // namespace
}  // namespace hollowfen
