#pragma once
// The six planes of a view volume, for skipping what a camera (or the sun's
// shadow box) cannot see.
#include <array>

#include <glm/glm.hpp>

#include "platform/bounds.h"

namespace hollowfen {

struct Frustum {
  std::array<glm::vec4, 6> planes{};  // inside: dot(xyz, p) + w >= 0

  // From a view-projection matrix with OpenGL's -1..1 depth.
  static Frustum FromMatrix(const glm::mat4& view_proj);
  // False only when the box lies wholly outside one plane.
  bool Intersects(const Bounds& box) const;
  enum class Side { Outside, Crossing, Inside };
  // Outside: wholly outside one plane (Intersects is false); Inside: wholly
  // inside all six; Crossing otherwise.
  Side Classify(const Bounds& box) const;
};

}  // namespace hollowfen
