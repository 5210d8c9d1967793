#pragma once
// Procedural low-poly shapes, centred on the origin with y up. Every shape has
// normals, uv, tangents, white vertex colours and its bounds set, and follows
// the winding of Mesh (outside faces clockwise). Round shapes are smooth
// shaded; `segments` is the number of steps around y (at least 3).
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/enum_info.h"
#include "platform/render/mesh.h"

namespace hollowfen {

// Names of the shapes as content writes them (MeshFilter::primitive).
enum class PrimitiveType { None = 0, Box = 1, Sphere = 2, Cylinder = 3, Cone = 4, Capsule = 5, Plane = 6, Disc = 7 };
HF_ENUM_NAMES(PrimitiveType, {"None", PrimitiveType::None}, {"Box", PrimitiveType::Box},
              {"Sphere", PrimitiveType::Sphere}, {"Cylinder", PrimitiveType::Cylinder}, {"Cone", PrimitiveType::Cone},
              {"Capsule", PrimitiveType::Capsule}, {"Plane", PrimitiveType::Plane}, {"Disc", PrimitiveType::Disc})

class Primitives {
 public:
  // 24 vertices (hard edges), uv 0..1 on each face.
  static Mesh Box(const glm::vec3& size = glm::vec3(1.0f));
  // Latitude rings: segments / 2 (at least 2).
  static Mesh Sphere(float radius = 0.5f, int segments = 16);
  // Along y, `height` tall, with flat caps.
  static Mesh Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 16);
  // Base at -height/2, apex at +height/2.
  static Mesh Cone(float radius = 0.5f, float height = 1.0f, int segments = 16);
  // `height` is the whole length, caps included (at least 2 * radius).
  static Mesh Capsule(float radius = 0.5f, float height = 2.0f, int segments = 16);
  // In the xz plane facing +y: size.x along x, size.y along z.
  static Mesh Plane(const glm::vec2& size = glm::vec2(10.0f));
  // A flat round in the xz plane facing +y, with no rim: patches laid on the
  // ground (a squashed sphere there shows its rim's sideways faces as a dark line).
  static Mesh Disc(float radius = 0.5f, int segments = 16);
  // An upright convex prism over a polygon of the xz plane, from `bottom` up to
  // `top`: flat-topped rocks and floors for colliders. Positions and triangles
  // only; its faces follow the polygon's order.
  static Mesh Prism(const std::vector<glm::vec2>& polygon, float top, float bottom);
};

}  // namespace hollowfen
