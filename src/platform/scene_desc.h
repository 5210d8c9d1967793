#pragma once
// A hand-made scene as content describes it (content/Scenes/<name>.json):
// its objects, its lighting and the settings of its world.
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/mathf.h"
#include "platform/reflection.h"
#include "platform/template.h"

namespace hollowfen {

struct LightingDesc {
  HF_STRUCT_TYPE(LightingDesc)
  float ambient_intensity = 1;
  glm::vec4 ambient_color{1.0f};
  float light_intensity = 1;
  glm::vec4 light_color{1.0f};
  glm::quat light_rotation = mathf::Euler(glm::vec3(50.0f, -30.0f, 0.0f));
  float shadow_strength = 1;
  glm::vec4 fog_color{0.5f, 0.5f, 0.5f, 1.0f};
  float fog_density = 0;  // 0: no fog
  glm::vec4 sky_color{0.45f, 0.62f, 0.82f, 1.0f};
};

// Navigation agent, the navigation bake and physics of the scene's world.
struct SceneSettings {
  HF_STRUCT_TYPE(SceneSettings)
  float agent_radius = 0.5f;
  float agent_height = 2;
  float agent_climb = 0.4f;
  float agent_slope = 45;  // degrees
  float nav_cell_size = 0.25f;
  float nav_cell_height = 0.1f;
  int nav_tile_size = 48;  // cells per tile side
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};
};

struct SceneDesc {
  std::string name;    // file stem under content/Scenes/
  std::string source;  // the file it came from, for messages
  std::vector<ObjectDesc> objects;
  LightingDesc lighting;
  SceneSettings settings;
};

}  // namespace hollowfen
