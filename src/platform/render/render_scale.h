#pragma once
// The share of the screen's resolution the world is drawn at, scaled up to
// the window afterwards; the HUD is always drawn at full size. Kept in the
// settings as "render_scale" (a number from 0.25 to 1). At first start it is
// chosen with the shadow quality: software OpenGL draws the world at half
// size, a small screen on a GPU at three quarters; at "high" it stays whole.
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "platform/render/shadow_quality.h"

namespace hollowfen {

inline constexpr const char* kRenderScaleKey = "render_scale";
inline constexpr float kMinRenderScale = 0.25f;
inline constexpr float kSoftwareRenderScale = 0.5f;
inline constexpr float kSmallScreenRenderScale = 0.75f;

// A number from 0.25 to 1, written as a plain decimal ("0.5"); nothing else.
std::optional<float> ParseRenderScale(const std::string& text);
std::string RenderScaleText(float scale);
float DefaultRenderScale(ShadowQuality quality, const std::string& renderer, const glm::ivec2& screen);
// The stored scale; when there is none (or it is not a scale) the default
// for this quality and renderer, which is then stored.
float LoadRenderScale(ShadowQuality quality, const std::string& renderer, const glm::ivec2& screen);
// The size the world is drawn at for a window of `drawable` pixels.
glm::ivec2 ScaledSize(const glm::ivec2& drawable, float scale);

// A player's choice from a settings menu: stored at once and handed to the
// window's renderer between frames.
class RenderScaleChoice : public PendingChoice<RenderScaleChoice, float> {
 public:
  static void Choose(float scale);
};

}  // namespace hollowfen
