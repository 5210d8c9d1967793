#pragma once
// Where a ray cast met a collider.
#include <glm/glm.hpp>

namespace hollowfen {

class Collider;

struct RaycastHit {
  Collider* collider = nullptr;  // valid for the duration of the caller's step
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};  // unit, facing the ray's origin side
  float distance = 0.0f;   // from the origin along the unit direction
};

}  // namespace hollowfen
