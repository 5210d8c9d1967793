#pragma once
// The convex hull of a point set, for convex mesh colliders and coarse
// navigation geometry.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace hollowfen {

struct ConvexHull {
  std::vector<glm::vec3> vertices;
  std::vector<uint32_t> triangles;  // faces fanned, facing outward (Mesh winding)
  std::vector<glm::vec4> planes;    // one per face: (normal, d), inside where dot(normal, p) <= d
};

// False (and an empty hull) when the points span no volume.
bool ComputeConvexHull(const std::vector<glm::vec3>& points, ConvexHull& out);

}  // namespace hollowfen
