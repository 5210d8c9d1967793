#pragma once
// An axis-aligned box in some space (mesh space for Mesh::bounds, world space
// for renderers and colliders), kept as centre and half size.
#include <glm/glm.hpp>

namespace hollowfen {

struct Ray;

struct Bounds {
  glm::vec3 center{0.0f};
  glm::vec3 extents{0.0f};  // half the size; never negative

  Bounds() = default;
  Bounds(const glm::vec3& c, const glm::vec3& size) : center(c), extents(glm::abs(size) * 0.5f) {}

  glm::vec3 size() const { return extents * 2.0f; }
  glm::vec3 min() const { return center - extents; }
  glm::vec3 max() const { return center + extents; }
  void SetMinMax(const glm::vec3& lo, const glm::vec3& hi);

  // Grows to hold the point or the other box.
  void Encapsulate(const glm::vec3& point);
  void Encapsulate(const Bounds& other);
  void Expand(float amount);  // adds amount to the size on every axis

  // Faces count as inside.
  bool Contains(const glm::vec3& point) const;
  bool Intersects(const Bounds& other) const;
  // Distance along the ray to where it enters the box (0 when it starts
  // inside); false when it misses.
  bool IntersectRay(const Ray& ray, float* distance = nullptr) const;
  glm::vec3 ClosestPoint(const glm::vec3& point) const;

  // The box in another space: holds the 8 transformed corners.
  Bounds Transformed(const glm::mat4& matrix) const;

  bool operator==(const Bounds&) const = default;
};

}  // namespace hollowfen
