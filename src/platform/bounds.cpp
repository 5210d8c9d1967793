/*
 * Grows, tests and transforms axis-aligned boxes stored as centre and half size. Both Encapsulate
 * forms work on corners and go through SetMinMax to get back to the stored form. The tests rely on
 * non-negative extents, because otherwise min() and max() would trade places.
 */
#include "platform/bounds.h"

#include <algorithm>
#include <limits>

#include "platform/ray.h"

namespace hollowfen {

void Bounds::SetMinMax(const glm::vec3& lo, const glm::vec3& hi) {
  center = (lo + hi) * 0.5f;
  extents = glm::abs(hi - lo) * 0.5f;
}

void Bounds::Encapsulate(const glm::vec3& point) { SetMinMax(glm::min(min(), point), glm::max(max(), point)); }

void Bounds::Encapsulate(const Bounds& other) { SetMinMax(glm::min(min(), other.min()), glm::max(max(), other.max())); }

// Half the amount goes on each side. A negative amount shrinks the box and stops at zero size on
// each axis.
void Bounds::Expand(float amount) { extents = glm::max(extents + glm::vec3(amount * 0.5f), glm::vec3(0.0f)); }

bool Bounds::Contains(const glm::vec3& p) const {
  const glm::vec3 lo = min(), hi = max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& o) const {
  const glm::vec3 d = glm::abs(center - o.center);
  const glm::vec3 reach = extents + o.extents;
  return d.x <= reach.x && d.y <= reach.y && d.z <= reach.z;
}

// Slab test; an axis-parallel ray outside a slab misses.
bool Bounds::IntersectRay(const Ray& ray, float* distance) const {
  const glm::vec3 lo = min(), hi = max();
  float t_near = 0.0f;
  float t_far = std::numeric_limits<float>::infinity();
  for (int axis = 0; axis < 3; ++axis) {
    const float o = ray.origin[axis], d = ray.direction[axis];
    // Dividing by zero would give infinities or NaN, so here the origin alone decides.
    if (d == 0.0f) {
      if (o < lo[axis] || o > hi[axis]) return false;
      continue;
    }
    float t0 = (lo[axis] - o) / d, t1 = (hi[axis] - o) / d;
    if (t0 > t1) std::swap(t0, t1);
    t_near = std::max(t_near, t0);
    t_far = std::min(t_far, t1);
    if (t_near > t_far) return false;
  }
  // Counted in lengths of ray.direction, so it is a true distance for a unit direction. From x =
  // -5 along +x, a box from -1 to 1 gives 4.
  if (distance) *distance = t_near;
  return true;
}

glm::vec3 Bounds::ClosestPoint(const glm::vec3& point) const { return glm::clamp(point, min(), max()); }

Bounds Bounds::Transformed(const glm::mat4& m) const {
  // Centre moves as a point; the half size grows by the absolute linear part.
  const glm::vec3 c = glm::vec3(m * glm::vec4(center, 1.0f));
  // A 45 degree turn about z takes a half size of (1, 1, 1) to about (1.41, 1.41, 1).
  const glm::mat3 abs_linear(glm::abs(glm::vec3(m[0])), glm::abs(glm::vec3(m[1])), glm::abs(glm::vec3(m[2])));
  Bounds out;
  out.center = c;
  out.extents = abs_linear * extents;
  return out;
}

}  // namespace hollowfen
