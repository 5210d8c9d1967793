#pragma once
// A collider's shape placed in the world, scale baked in: the exact geometry
// that ray casts, bounds and navigation geometry use. The shape's frame is the
// collider's centre with its object's world rotation.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/bounds.h"
#include "platform/physics/collider.h"

namespace hollowfen {

class Transform;

struct WorldShape {
  ShapeKind kind = ShapeKind::None;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 half_extents{0.0f};     // box
  float radius = 0.0f;              // sphere, capsule
  float half_segment = 0.0f;        // capsule: half the distance between the cap centres
  int axis = 1;                     // capsule
  std::vector<glm::vec3> points;    // meshes, in the shape's frame (convex: the hull's vertices)
  std::vector<uint32_t> triangles;  // meshes (convex: the hull's faces)
  std::vector<glm::vec4> planes;    // convex meshes: faces in the shape's frame

  glm::vec3 ToWorld(const glm::vec3& p) const { return position + rotation * p; }
  Bounds bounds() const;
  // Entry of a ray from outside (unit direction): distance and world normal.
  // A ray starting inside or on the shape misses. Triangle meshes are not
  // handled here (false).
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float max_distance, float& distance,
               glm::vec3& normal) const;
  void AppendTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& triangles) const;
};

// The shape of `desc` on the object of `transform`.
WorldShape PlaceShape(const ColliderShape& desc, const Transform& transform);
// Moves a placed shape to the transform's current pose (same scale).
void PoseShape(WorldShape& shape, const ColliderShape& desc, const Transform& transform);
// The world box of `desc` on that object without building the shape.
Bounds ShapeBounds(const ColliderShape& desc, const Transform& transform);

}  // namespace hollowfen
