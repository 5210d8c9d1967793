// The HUD's images and texts in the real window under a virtual display:
// each keeps its own colour and its place in the drawing order, however the
// renderer groups them into draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_exe.h"
#include "support/screenshot.h"
#include "support/test_dir.h"

namespace {

using hollowfen::testing_support::HaveXvfb;
using hollowfen::testing_support::Image;
using hollowfen::testing_support::kXvfb;
using hollowfen::testing_support::ReadScreenshot;
using hollowfen::testing_support::RunExe;
using hollowfen::testing_support::TestDir;

// A red backdrop, a text, then half-clear blue, opaque green and half-clear
// blue again, overlapping left to right.
TEST(HudLayersWindowTest, EachImageKeepsItsColourAndItsTurn) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  TestDir dir("hud_layers");
  for (const std::string gles : {"", " --gles"}) {
    SCOPED_TRACE(gles.empty() ? "OpenGL" : "OpenGL ES");
    const auto data = dir.path() / ("data" + std::to_string(gles.size()));
    const auto png = dir.path() / ("layers" + std::to_string(gles.size()) + ".png");
    const auto r =
        RunExe(std::string("--content ") + HOLLOWFEN_FIXTURES + "/hud_layers --scene Layers --seed 1" +
                   " --dt 0.02 --seconds 0.5 --data-dir " + data.string() + " --screenshot " + png.string() + gles,
               kXvfb);
    ASSERT_EQ(r.code, 0) << r.out;
    const Image img = ReadScreenshot(png);
    ASSERT_EQ(img.w, 1280) << r.out;
    ASSERT_EQ(img.h, 720);
    struct Case {
      const char* where;
      float x;
      int r, g, b;
    };
    const Case cases[] = {
        {"backdrop only", 0.1f, 255, 0, 0},          {"blue over red", 0.3f, 127, 0, 128},
        {"green over blue", 0.45f, 0, 255, 0},       {"blue over green", 0.55f, 0, 127, 128},
        {"blue over red again", 0.85f, 127, 0, 128}, {"backdrop right", 0.95f, 255, 0, 0},
    };
    for (const Case& c : cases) {
      const int x = static_cast<int>(c.x * 1280), y = 360;
      EXPECT_NEAR(img.at(x, y, 0), c.r, 2) << c.where;
      EXPECT_NEAR(img.at(x, y, 1), c.g, 2) << c.where;
      EXPECT_NEAR(img.at(x, y, 2), c.b, 2) << c.where;
    }
    // The text between the backdrop and the blues is its glyphs, not a
    // block: the backdrop shows between them.
    int left = 1280, right = -1, top = 720, bottom = -1;
    for (int y = 600; y < 720; ++y)
      for (int x = 0; x < 400; ++x)
        if (img.at(x, y, 1) > 200) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    ASSERT_GE(right, left) << "no text";
    int gaps = 0;
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x) gaps += img.at(x, y, 1) < 20 && img.at(x, y, 0) > 235;
    EXPECT_GT(gaps, (right - left + 1) * (bottom - top + 1) / 4);
  }
}

}  // namespace
