// The shadow setting of the start screen's Settings panel, chosen with the
// pointer in the real window under a virtual display: the file keeps it and
// the very same window draws with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/run_exe.h"
#include "support/test_dir.h"

namespace {

using hollowfen::testing_support::HaveXvfb;
using hollowfen::testing_support::kXvfb;
using hollowfen::testing_support::RunExe;
using hollowfen::testing_support::TestDir;

std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The Shadows button's middle at 1280x720 (the panel's seventh row).
constexpr const char* kPointAtShadows = R"({"t": 0.8, "pointer": [640, 536]})";
constexpr const char* kClick = R"(, {"t": 0.85, "button": 0, "down": true}, {"t": 0.95, "button": 0, "down": false})";

class ShadowSettingWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  }
  struct Shot {
    std::string png;     // the file's bytes: one encoder, so equal bytes are equal pixels
    std::string stored;  // the setting in the file after the run
  };
  // The start screen's settings panel with `stored` in the file; the pointer
  // goes to the Shadows button and, when `click`, presses it.
  Shot Run(const std::string& tag, const std::string& stored, bool click) {
    const auto data = dir_.path() / tag;
    std::filesystem::create_directories(data);
    // The render scale is a setting of its own, chosen with the shadows at
    // first start: held whole here so only the shadows differ.
    std::ofstream(data / "settings.json") << nlohmann::json{{"shadow_quality", stored}, {"render_scale", "1"}}.dump();
    const auto input = dir_.path() / (tag + ".json");
    std::ofstream(input) << "[" << kPointAtShadows << (click ? kClick : "") << "]";
    const auto png = dir_.path() / (tag + ".png");
    const auto r = RunExe("--seed 1 --dt 0.02 --seconds 1.2 --show settings --data-dir " + data.string() + " --input " +
                              input.string() + " --screenshot " + png.string(),
                          kXvfb);
    EXPECT_EQ(r.code, 0) << r.out;
    const auto settings = nlohmann::json::parse(Read(data / "settings.json"), nullptr, false);
    return {Read(png), settings.is_object() ? settings.value("shadow_quality", "") : ""};
  }
  TestDir dir_;
};

TEST_F(ShadowSettingWindowTest, ChosenInThePanelItIsStoredAndDrawnAtOnce) {
  const Shot chosen = Run("chosen", "high", true);  // high -> off by the button
  const Shot started_off = Run("off", "off", false);
  const Shot kept_high = Run("high", "high", false);
  EXPECT_EQ(chosen.stored, "off");
  EXPECT_EQ(kept_high.stored, "high");
  ASSERT_FALSE(chosen.png.empty());
  // The same frame as a window that started with shadows off, and not the
  // frame with them on: the running renderer switched.
  EXPECT_TRUE(chosen.png == started_off.png);
  EXPECT_FALSE(chosen.png == kept_high.png);
}

}  // namespace
