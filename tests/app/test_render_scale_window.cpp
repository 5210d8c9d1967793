// The world drawn below full size in the real window under a virtual display:
// chosen at first start on software OpenGL, scaled up to fill the window, and
// the HUD still drawn at full size on top.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/run_exe.h"
#include "support/screenshot.h"
#include "support/test_dir.h"

namespace {

using hollowfen::testing_support::HaveXvfb;
using hollowfen::testing_support::Image;
using hollowfen::testing_support::kXvfb;
using hollowfen::testing_support::ReadFile;
using hollowfen::testing_support::ReadScreenshot;
using hollowfen::testing_support::RunExe;
using hollowfen::testing_support::TestDir;

class RenderScaleWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  }
  struct Shot {
    Image image;
    nlohmann::json settings;  // the file after the run
  };
  // The first map's first frames with `settings` in the file (none when null).
  Shot Run(const std::string& tag, const nlohmann::json& settings) {
    const auto data = dir_.path() / tag;
    std::filesystem::create_directories(data);
    if (!settings.is_null()) std::ofstream(data / "settings.json") << settings.dump();
    const auto png = dir_.path() / (tag + ".png");
    const auto r = RunExe(
        "--scene Meadow --seed 1 --dt 0.02 --seconds 1 --data-dir " + data.string() + " --screenshot " + png.string(),
        kXvfb);
    EXPECT_EQ(r.code, 0) << r.out;
    return {ReadScreenshot(png), nlohmann::json::parse(ReadFile(data / "settings.json"), nullptr, false)};
  }
  TestDir dir_;
};

TEST_F(RenderScaleWindowTest, SoftwareOpenGlStartsAtHalfSizeUnlessTheShadowsAreHigh) {
  const Shot first = Run("first", nullptr);
  if (first.settings.value("shadow_quality", "") != "low") GTEST_SKIP() << "the virtual display has a GPU";
  EXPECT_EQ(first.settings.value("render_scale", ""), "0.5");
  // A file from before the scale existed, with the full shadows chosen.
  const Shot high = Run("high", {{"shadow_quality", "high"}});
  EXPECT_EQ(high.settings.value("render_scale", ""), "1");
}

TEST_F(RenderScaleWindowTest, TheScaledWorldFillsTheWindowUnderAFullSizeHud) {
  const Shot whole = Run("whole", {{"shadow_quality", "low"}, {"render_scale", "1"}});
  const Shot half = Run("half", {{"shadow_quality", "low"}, {"render_scale", "0.5"}});
  ASSERT_EQ(whole.image.w, 1280);
  ASSERT_EQ(half.image.w, whole.image.w);
  ASSERT_EQ(half.image.h, whole.image.h);
  ASSERT_FALSE(half.image.rgb.empty());
  EXPECT_EQ(half.settings.value("render_scale", ""), "0.5");
  // The same view, softer: a world drawn to a corner, upside down or not at
  // all would differ by far more on average.
  double sum = 0;
  for (size_t i = 0; i < whole.image.rgb.size(); ++i) sum += std::abs(whole.image.rgb[i] - half.image.rgb[i]);
  const double mean = sum / static_cast<double>(whole.image.rgb.size());
  EXPECT_GT(mean, 0.0);
  EXPECT_LT(mean, 6.0);
  // The health bar and its label sit on the world's pixels only through its
  // frame's translucency: scaled text would be off by a glyph edge's worth.
  int worst = 0;
  for (int y = 22; y < 36; ++y)
    for (int x = 20; x < 250; ++x)
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(whole.image.at(x, y, c) - half.image.at(x, y, c)));
  EXPECT_LE(worst, 16);
}

}  // namespace
