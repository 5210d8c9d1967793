#include <gtest/gtest.h>

#include "backend/sdl/raster_threads.h"

namespace hollowfen {
namespace {

TEST(RasterThreads, OneSpareThreadOnAFewCoresUnlessThePlayerChose) {
  struct Case {
    int cores;
    const char* current;
    const char* expected;
  } const cases[] = {
      // One core draws on the calling thread.
      {1, nullptr, ""},
      {2, nullptr, "3"},
      {3, nullptr, "4"},
      {4, nullptr, "5"},
      // One thread a core is as good from here on.
      {5, nullptr, ""},
      {15, nullptr, ""},
      // The player's own value wins, even an empty one.
      {2, "1", ""},
      {2, "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RasterThreadsFor(c.cores, c.current), c.expected)
        << c.cores << " cores, LP_NUM_THREADS " << (c.current ? c.current : "unset");
}

}  // namespace
}  // namespace hollowfen
