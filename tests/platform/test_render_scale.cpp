/*
 * Checks how a render scale is chosen, parsed, applied to a window size and kept in the settings.
 * The first three tests pass literal values straight to the functions and need no setup. The last
 * one goes through the stored settings, so it first points the data folder at a temporary place,
 * reloads and starts capturing the log.
 */
#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/render/render_scale.h"
#include "platform/settings.h"
#include "support/temp_content.h"

namespace hollowfen {
namespace {

TEST(RenderScale, FirstStartChoosesWithTheShadowQuality) {
  struct Case {
    ShadowQuality quality;
    const char* renderer;
    glm::ivec2 screen;
    float expected;
  };
  // The first and third rows share renderer and screen, so only the quality can explain 0.5
  // against 1.0.
  const Case cases[] = {
      {ShadowQuality::Low, "llvmpipe (LLVM 15.0.6, 256 bits)", {1280, 720}, 0.5f},
      {ShadowQuality::Off, "llvmpipe (LLVM 15.0.6, 256 bits)", {1280, 720}, 0.5f},
      // A player who asked for the full shadows gets the full picture.
      {ShadowQuality::High, "llvmpipe (LLVM 15.0.6, 256 bits)", {1280, 720}, 1.0f},
      {ShadowQuality::Low, "Mali-G57", {720, 1280}, 0.75f},
      {ShadowQuality::Low, "AMD Radeon RX 6600", {1920, 1080}, 1.0f},
      {ShadowQuality::High, "Adreno 640", {1080, 720}, 1.0f},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DefaultRenderScale(c.quality, c.renderer, c.screen), c.expected)
        << c.renderer << " " << ShadowQualityName(c.quality);
}

TEST(RenderScale, ParsesOnlyAScaleInRange) {
  const std::pair<const char*, std::optional<float>> cases[] = {
      {"0.5", 0.5f},          {"1", 1.0f},           {"0.25", 0.25f},        {"0.75", 0.75f},
      {"0.2", std::nullopt},  {"1.5", std::nullopt}, {"-0.5", std::nullopt}, {"nan", std::nullopt},
      {"0.5x", std::nullopt}, {"", std::nullopt},    {"1e-1", std::nullopt}, {" 0.5", std::nullopt},
      {"0..5", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ParseRenderScale(text), expected) << '"' << text << '"';
  // A scale must survive being written as text and read back. 0.75 has an exact binary form, so
  // plain equality holds.
  EXPECT_EQ(ParseRenderScale(RenderScaleText(0.75f)), 0.75f);
}

TEST(RenderScale, ScaledSizeKeepsTheWindowWholeAtOne) {
  EXPECT_EQ(ScaledSize({1280, 720}, 1.0f), glm::ivec2(1280, 720));
  EXPECT_EQ(ScaledSize({1280, 720}, 0.5f), glm::ivec2(640, 360));
  // Each axis is scaled by itself: 2400 * 0.75 = 1800 and 1080 * 0.75 = 810.
  EXPECT_EQ(ScaledSize({2400, 1080}, 0.75f), glm::ivec2(1800, 810));
  EXPECT_EQ(ScaledSize({1, 1}, 0.25f), glm::ivec2(1, 1));  // never an empty target
}

// The choice is stored, a player's setting is kept, and text that is not a
// scale is reported with the file and the field and chosen again.
TEST(RenderScale, StoredInTheSettings) {
  testing_support::TempContent data("scale");
  // The folder must be set before Reload, or the settings would come from whichever folder was in
  // use before.
  Files::SetDataFolder(data.root().parent_path());
  Settings::Reload();
  LogCapture log;
  EXPECT_EQ(LoadRenderScale(ShadowQuality::Low, "llvmpipe", {1280, 720}), 0.5f);
  EXPECT_EQ(Settings::GetString(kRenderScaleKey), "0.5");
  Settings::SetString(kRenderScaleKey, "0.8");
  EXPECT_EQ(LoadRenderScale(ShadowQuality::Low, "llvmpipe", {1280, 720}), 0.8f);
  // High is passed with the bad text, so a fresh choice gives 1, which neither the first choice
  // (0.5) nor the player's value (0.8) could produce.
  Settings::SetString(kRenderScaleKey, "half");
  EXPECT_EQ(LoadRenderScale(ShadowQuality::High, "llvmpipe", {1280, 720}), 1.0f);
  EXPECT_EQ(Settings::GetString(kRenderScaleKey), "1");
  EXPECT_TRUE(log.Contains("settings.json: render_scale \"half\""));
  Settings::Reload();
}

}  // namespace
}  // namespace hollowfen
