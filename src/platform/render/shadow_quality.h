#pragma once
// How much the window spends on sun shadows: none, a small map read once per
// pixel, or the full map with four filtered reads. Kept in the settings as
// "shadow_quality" ("off", "low", "high"); at first start it is chosen from the
// renderer: software OpenGL and phone-sized screens start low.
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "platform/render/pending_choice.h"

namespace hollowfen {

enum class ShadowQuality { Off = 0, Low = 1, High = 2 };

inline constexpr const char* kShadowQualityKey = "shadow_quality";

// Rasterisers that run on the CPU (GL_RENDERER's words), and screens whose
// shorter side is under 800 pixels: both start at the cheaper settings.
bool IsSoftwareRenderer(const std::string& renderer);
bool IsSmallScreen(const glm::ivec2& screen);

std::optional<ShadowQuality> ParseShadowQuality(const std::string& text);
const char* ShadowQualityName(ShadowQuality q);
// The first-start choice for a renderer (GL_RENDERER's words) and a screen in pixels.
ShadowQuality DefaultShadowQuality(const std::string& renderer, const glm::ivec2& screen);
// The stored setting; when there is none (or it is not one of the names) the
// default for this renderer, which is then stored.
ShadowQuality LoadShadowQuality(const std::string& renderer, const glm::ivec2& screen);

// A player's choice from a settings menu: stored at once, and handed to the
// window's renderer between frames.
class ShadowQualityChoice : public PendingChoice<ShadowQualityChoice, ShadowQuality> {
 public:
  static void Choose(ShadowQuality q);
};

}  // namespace hollowfen
