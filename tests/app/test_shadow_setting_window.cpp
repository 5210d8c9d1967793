// The shadow and resolution settings of the start screen's Settings panel,
// chosen with the pointer in the real window under a virtual display: the file
// keeps each and the very same window draws with it.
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
using hollowfen::testing_support::ReadFile;
using hollowfen::testing_support::RunExe;
using hollowfen::testing_support::TestDir;

// The rows' middles at 1280x720: the panel (612 high) is centred, its rows
// 68 apart and 56 high; Shadows is the seventh, Resolution the eighth.
constexpr int kShadowsY = 54 + 420 + 28;
constexpr int kResolutionY = 54 + 488 + 28;
constexpr const char* kClick = R"(, {"t": 0.85, "button": 0, "down": true}, {"t": 0.95, "button": 0, "down": false})";

// A Settings row, the setting it changes and the other one held still, so only
// the row's own setting differs between the frames.
struct Row {
  const char* key;
  int y;
  const char* other_key;
  const char* other;
  const char* before;  // in the file at start; one press gives `after`
  const char* after;
};

class ShadowSettingWindowTest : public ::testing::TestWithParam<Row> {
 protected:
  void SetUp() override {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  }
  struct Shot {
    std::string png;     // the file's bytes: one encoder, so equal bytes are equal pixels
    std::string stored;  // the setting in the file after the run
  };
  // The start screen's settings panel with `stored` in the file; the pointer
  // goes to the row's button and, when `click`, presses it.
  Shot Run(const std::string& tag, const std::string& stored, bool click) {
    const Row& row = GetParam();
    const auto data = dir_.path() / tag;
    std::filesystem::create_directories(data);
    // The render scale is chosen with the shadows at first start: both are
    // written so that only the row's own setting moves.
    std::ofstream(data / "settings.json") << nlohmann::json{{row.key, stored}, {row.other_key, row.other}}.dump();
    const auto input = dir_.path() / (tag + ".json");
    std::ofstream(input) << R"([{"t": 0.8, "pointer": [640, )" << row.y << "]}" << (click ? kClick : "") << "]";
    const auto png = dir_.path() / (tag + ".png");
    const auto r = RunExe("--seed 1 --dt 0.02 --seconds 1.2 --show settings --data-dir " + data.string() + " --input " +
                              input.string() + " --screenshot " + png.string(),
                          kXvfb);
    EXPECT_EQ(r.code, 0) << r.out;
    const auto settings = nlohmann::json::parse(ReadFile(data / "settings.json"), nullptr, false);
    return {ReadFile(png), settings.is_object() ? settings.value(row.key, "") : ""};
  }
  TestDir dir_;
};

TEST_P(ShadowSettingWindowTest, ChosenInThePanelItIsStoredAndDrawnAtOnce) {
  const Row& row = GetParam();
  const Shot chosen = Run("chosen", row.before, true);
  const Shot started_after = Run("after", row.after, false);
  const Shot kept_before = Run("before", row.before, false);
  EXPECT_EQ(chosen.stored, row.after);
  EXPECT_EQ(kept_before.stored, row.before);
  ASSERT_FALSE(chosen.png.empty());
  // The same frame as a window that started with the new value, and not the
  // frame with the old one: the running renderer switched.
  EXPECT_TRUE(chosen.png == started_after.png);
  EXPECT_FALSE(chosen.png == kept_before.png);
}

INSTANTIATE_TEST_SUITE_P(Rows, ShadowSettingWindowTest,
                         ::testing::Values(Row{"shadow_quality", kShadowsY, "render_scale", "1", "high", "off"},
                                           Row{"render_scale", kResolutionY, "shadow_quality", "low", "1", "0.5"}),
                         [](const auto& info) { return std::string(info.param.key); });

}  // namespace
