#pragma once
// A half line: camera rays, physics ray casts. `direction` is kept as given;
// the makers of rays (Camera, the pointer) hand out unit directions.
#include <glm/glm.hpp>

namespace hollowfen {

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};

  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace hollowfen
