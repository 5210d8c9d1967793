/*
 * Reads, writes and chooses the shadow quality setting. Loading takes the stored name if it
 * parses; otherwise it derives a default from the renderer's name and the screen, and stores that
 * for the next start.
 */
#include "platform/render/shadow_quality.h"

#include <algorithm>
#include <cctype>

#include "platform/log.h"
#include "platform/settings.h"

namespace hollowfen {

namespace {

std::string Lower(std::string s) {
  // tolower is undefined for negative values, hence the unsigned char.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

// Every shadow tap and every pixel costs such a renderer a core's time.
bool IsSoftwareRenderer(const std::string& renderer) {
  const std::string r = Lower(renderer);
  for (const char* word : {"llvmpipe", "softpipe", "swiftshader", "software", "swrast"})
    if (r.find(word) != std::string::npos) return true;
  return false;
}

bool IsSmallScreen(const glm::ivec2& screen) {
  const int shorter = std::min(screen.x, screen.y);
  // A size of 0 or less does not count as small. 1280x720 is small by its side of 720; 1920x1080
  // is not.
  return shorter > 0 && shorter < 800;
}

std::optional<ShadowQuality> ParseShadowQuality(const std::string& text) {
  if (text == "off") return ShadowQuality::Off;
  if (text == "low") return ShadowQuality::Low;
  if (text == "high") return ShadowQuality::High;
  return std::nullopt;
}

// These names must stay the ones ParseShadowQuality accepts, or a stored choice would not load
// again.
const char* ShadowQualityName(ShadowQuality q) {
  switch (q) {
    case ShadowQuality::Off: return "off";
    case ShadowQuality::Low: return "low";
    case ShadowQuality::High: return "high";
  }
  // Reached just for a value outside the enum.
  return "high";
}

ShadowQuality DefaultShadowQuality(const std::string& renderer, const glm::ivec2& screen) {
  return IsSoftwareRenderer(renderer) || IsSmallScreen(screen) ? ShadowQuality::Low : ShadowQuality::High;
}

ShadowQuality LoadShadowQuality(const std::string& renderer, const glm::ivec2& screen) {
  const std::string stored = Settings::GetString(kShadowQualityKey);
  if (auto q = ParseShadowQuality(stored)) return *q;
  // An empty setting is the ordinary first start and gets no warning.
  if (!stored.empty())
    Log::Warning("settings: " + Settings::File().string() + ": shadow_quality \"" + stored +
                 "\" is not off, low or high; choosing again");
  const ShadowQuality q = DefaultShadowQuality(renderer, screen);
  Settings::SetString(kShadowQualityKey, ShadowQualityName(q));
  return q;
}

void ShadowQualityChoice::Choose(ShadowQuality q) {
  Settings::SetString(kShadowQualityKey, ShadowQualityName(q));
  Hold(q);
}

}  // namespace hollowfen
