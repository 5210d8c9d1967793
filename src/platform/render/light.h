#pragma once
// The directional light (the sun). It shines along its transform's forward.
// Enabled lights keep themselves in a list so RenderSettings can find the sun.
#include <vector>

#include <glm/glm.hpp>

#include "platform/component.h"

namespace hollowfen {

class Light : public Component {
 public:
  HF_COMPONENT_TYPE(Light)

  glm::vec4 color{1.0f};
  float intensity = 1.0f;
  float shadow_strength = 1.0f;  // 0: no shadows, 1: full shadows

  glm::vec3 direction() const;  // unit, world space

  // Enabled lights of active objects, in the order they were enabled.
  static const std::vector<Light*>& allLights();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Unlist();
};

}  // namespace hollowfen
