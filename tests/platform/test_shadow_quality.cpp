#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/render/shadow_quality.h"
#include "platform/settings.h"
#include "support/temp_content.h"

namespace hollowfen {
namespace {

TEST(ShadowQuality, FirstStartChoosesFromTheRenderer) {
  struct Case {
    const char* renderer;
    glm::ivec2 screen;
    ShadowQuality expected;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", {1920, 1080}, ShadowQuality::Low},
      {"SwiftShader Device", {1920, 1080}, ShadowQuality::Low},
      {"AMD Radeon RX 6600", {1920, 1080}, ShadowQuality::High},
      {"Mali-G57", {720, 1280}, ShadowQuality::Low},
      {"Adreno 640", {2400, 1080}, ShadowQuality::High},
  };
  for (const Case& c : cases) EXPECT_EQ(DefaultShadowQuality(c.renderer, c.screen), c.expected) << c.renderer;
}

// The choice is stored, a player's setting is kept, and a word that is not a
// setting is reported with the file and the field and chosen again.
TEST(ShadowQuality, StoredInTheSettings) {
  testing_support::TempContent data("shadows");
  Files::SetDataFolder(data.root().parent_path());
  Settings::Reload();
  LogCapture log;
  EXPECT_EQ(LoadShadowQuality("llvmpipe", {1280, 720}), ShadowQuality::Low);
  EXPECT_EQ(Settings::GetString(kShadowQualityKey), "low");
  Settings::SetString(kShadowQualityKey, "off");
  EXPECT_EQ(LoadShadowQuality("llvmpipe", {1280, 720}), ShadowQuality::Off);
  Settings::SetString(kShadowQualityKey, "ultra");
  EXPECT_EQ(LoadShadowQuality("Radeon", {1920, 1080}), ShadowQuality::High);
  EXPECT_EQ(Settings::GetString(kShadowQualityKey), "high");
  EXPECT_TRUE(log.Contains("settings.json: shadow_quality \"ultra\""));
  Settings::Reload();
}

}  // namespace
}  // namespace hollowfen
