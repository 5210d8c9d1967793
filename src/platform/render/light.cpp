/*
 * Keeps the list of enabled lights, which a light joins when enabled and leaves when disabled or
 * destroyed; erasing an absent light does nothing, so both leaving hooks may run.
 */
#include "platform/render/light.h"

#include <algorithm>

#include "platform/transform.h"

namespace hollowfen {

namespace {
std::vector<Light*>& Lights() {
  static std::vector<Light*> lights;
  return lights;
}
}  // namespace

HF_REGISTER_COMPONENT(Light, 0, HF_FIELD(color), HF_FIELD(intensity), HF_FIELD(shadow_strength))

glm::vec3 Light::direction() const { return transform().forward(); }

const std::vector<Light*>& Light::allLights() { return Lights(); }

void Light::OnEnable() {
  // Enabling again must not list a light twice.
  if (std::find(Lights().begin(), Lights().end(), this) == Lights().end()) Lights().push_back(this);
}

void Light::OnDisable() { Unlist(); }
void Light::OnDestroy() { Unlist(); }
void Light::Unlist() { std::erase(Lights(), this); }

}  // namespace hollowfen
