#pragma once
// Scene-wide lighting and fog. The day cycle changes the ambient intensity and
// the sun from the rules; the backend reads these each frame.
#include <glm/glm.hpp>

#include "platform/enum_info.h"
#include "platform/ref.h"

namespace hollowfen {

class Light;

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };
HF_ENUM_NAMES(FogMode, {"Linear", FogMode::Linear}, {"Exponential", FogMode::Exponential},
              {"ExponentialSquared", FogMode::ExponentialSquared})

class RenderSettings {
 public:
  static inline float ambient_intensity = 1.0f;
  static inline glm::vec4 ambient_color{0.4f, 0.4f, 0.45f, 1.0f};

  static inline bool fog = false;
  static inline FogMode fog_mode = FogMode::ExponentialSquared;
  static inline glm::vec4 fog_color{0.5f, 0.5f, 0.5f, 1.0f};
  static inline float fog_density = 0.01f;  // exponential modes
  static inline float fog_start = 0.0f;     // linear mode, distance from the camera
  static inline float fog_end = 300.0f;

  // The light that counts as the sun; when unset (or gone), the first enabled
  // light.
  static inline Ref<Light> sun;
  static Light* Sun();

  // Back to the defaults above (a new scene, a new test).
  static void Reset();
};

}  // namespace hollowfen
