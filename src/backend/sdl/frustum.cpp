/*
 * Takes a view volume's planes from a matrix and tests boxes against them by centre distance and
 * reach along each normal.
 */
#include "backend/sdl/frustum.h"

namespace hollowfen {

Frustum Frustum::FromMatrix(const glm::mat4& m) {
  // Rows of the matrix (glm is column-major).
  auto row = [&m](int r) { return glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
  Frustum f;
  // In clip space a point is inside when -w <= x <= w, so row 3 plus or minus row 0 bounds x; y
  // and z follow suit.
  f.planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1), row(3) - row(1), row(3) + row(2), row(3) - row(2)};
  // Dividing w as well makes it a true distance, comparable with a box's reach.
  for (glm::vec4& p : f.planes) p /= glm::length(glm::vec3(p));
  return f;
}

bool Frustum::Intersects(const Bounds& box) const {
  for (const glm::vec4& p : planes) {
    const glm::vec3 n(p);
    // Distance of the box's centre minus its reach along the plane normal.
    const float reach = glm::dot(box.extents, glm::abs(n));
    if (glm::dot(n, box.center) + p.w < -reach) return false;
  }
  return true;
}

Frustum::Side Frustum::Classify(const Bounds& box) const {
  // Crossing does not end the loop, as a later plane may still put the box outside.
  Side side = Side::Inside;
  for (const glm::vec4& p : planes) {
    const glm::vec3 n(p);
    const float reach = glm::dot(box.extents, glm::abs(n));
    const float distance = glm::dot(n, box.center) + p.w;
    if (distance < -reach) return Side::Outside;
    if (distance < reach) side = Side::Crossing;
  }
  return side;
}

}  // namespace hollowfen
