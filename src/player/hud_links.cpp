/*
 * Hands out one shared set of hooks, created on first use, and gives callers false or a default
 * colour while the hook they ask about is unset.
 */
#include "player/hud_links.h"

namespace hollowfen {

HudLinks& HudLinks::Get() {
  static HudLinks links;
  return links;
}

bool HudLinks::PlayerExists() {
  const auto& f = Get().player_exists;
  return f && f();
}

// Half-transparent overlays, so the icon still shows through.
glm::vec4 HudLinks::FilterRed() {
  const auto& f = Get().filter_red;
  return f ? f() : glm::vec4(0.9f, 0.15f, 0.1f, 0.5f);
}

glm::vec4 HudLinks::FilterYellow() {
  const auto& f = Get().filter_yellow;
  return f ? f() : glm::vec4(0.95f, 0.8f, 0.1f, 0.5f);
}

}  // namespace hollowfen
