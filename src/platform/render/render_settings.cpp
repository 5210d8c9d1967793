/*
 * Picks the light that acts as the sun and restores the scene's lighting defaults.
 */
#include "platform/render/render_settings.h"

#include "platform/render/light.h"

namespace hollowfen {

Light* RenderSettings::Sun() {
  if (Light* s = sun.get(); s && s->isActiveAndEnabled()) return s;
  const auto& lights = Light::allLights();
  return lights.empty() ? nullptr : lights.front();
}

// These values repeat the header's initialisers; change both together.
void RenderSettings::Reset() {
  ambient_intensity = 1.0f;
  ambient_color = {0.4f, 0.4f, 0.45f, 1.0f};
  fog = false;
  fog_mode = FogMode::ExponentialSquared;
  fog_color = {0.5f, 0.5f, 0.5f, 1.0f};
  fog_density = 0.01f;
  fog_start = 0.0f;
  fog_end = 300.0f;
  sun = nullptr;
}

}  // namespace hollowfen
