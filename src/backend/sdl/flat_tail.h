#pragma once
// The run of triangles that ends a sub-mesh when they all lie in one plane and
// face one way (the base of a cone or a cylinder). Seen from behind that plane
// every one of them faces away, so culling would drop them all: the draw can
// leave them out and spare the rasteriser their vertices.
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/render/mesh.h"

namespace hollowfen {

struct FlatTail {
  uint32_t index_count = 0;  // 0: the sub-mesh does not end in a flat run
  glm::vec3 normal{0.0f};    // the way its triangles face (by their winding), unit
  float offset = 0;          // dot(normal, p) for the points p of the plane
};

FlatTail FlatTailOf(const Mesh& mesh, const SubMesh& range);

}  // namespace hollowfen
