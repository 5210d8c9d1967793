/*
 * Turns the stored render scale into a checked number and a pixel size. Loading tries the stored
 * text first, then picks a default from shadow quality, renderer and screen, and writes that back
 * so the next start finds it.
 */
#include "platform/render/render_scale.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/log.h"
#include "platform/settings.h"

namespace hollowfen {

std::optional<float> ParseRenderScale(const std::string& text) {
  // With digits and dots alone let through, strtof can meet no sign, exponent, hex, "inf" or
  // leading space.
  if (text.empty() || text.size() > 16 || text.find_first_not_of("0123456789.") != std::string::npos)
    return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const float v = std::strtof(text.c_str(), &end);
  // The end check refuses text read in part: "0.5.1" stops at the second dot.
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
  if (v < kMinRenderScale || v > 1.0f) return std::nullopt;
  return v;
}

std::string RenderScaleText(float scale) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(scale));
  return buf;
}

float DefaultRenderScale(ShadowQuality quality, const std::string& renderer, const glm::ivec2& screen) {
  // A player who keeps the full shadows keeps the full picture too.
  if (quality == ShadowQuality::High) return 1.0f;
  // Asked before the screen size, so a software renderer on a small screen gets 0.5, not 0.75.
  if (IsSoftwareRenderer(renderer)) return kSoftwareRenderScale;
  if (IsSmallScreen(screen)) return kSmallScreenRenderScale;
  return 1.0f;
}

float LoadRenderScale(ShadowQuality quality, const std::string& renderer, const glm::ivec2& screen) {
  const std::string stored = Settings::GetString(kRenderScaleKey);
  if (auto s = ParseRenderScale(stored)) return *s;
  if (!stored.empty())
    Log::Warning("settings: " + Settings::File().string() + ": render_scale \"" + stored +
                 "\" is not a number from 0.25 to 1; choosing again");
  const float s = DefaultRenderScale(quality, renderer, screen);
  Settings::SetString(kRenderScaleKey, RenderScaleText(s));
  return s;
}

glm::ivec2 ScaledSize(const glm::ivec2& drawable, float scale) {
  if (scale >= 1.0f) return drawable;
  const float s = std::max(scale, kMinRenderScale);
  // 1280x720 at 0.5 gives 640x360. A side that rounds to 0 becomes 1.
  return glm::max(glm::ivec2(glm::round(glm::vec2(drawable) * s)), glm::ivec2(1));
}

void RenderScaleChoice::Choose(float scale) {
  Settings::SetString(kRenderScaleKey, RenderScaleText(scale));
  Hold(scale);
}

}  // namespace hollowfen
