/*
 * Walks a sub-mesh's triangles from the last one backwards for as long as they share one plane and
 * one facing, and returns that run's index count, unit normal and plane offset.
 */
#include "backend/sdl/flat_tail.h"

#include <cmath>

namespace hollowfen {

FlatTail FlatTailOf(const Mesh& mesh, const SubMesh& range) {
  const auto& v = mesh.vertices;
  const auto& t = mesh.triangles;
  const uint32_t end = range.index_start + range.index_count;
  if (range.index_count < 3 || end > t.size()) return {};
  auto corner = [&](uint32_t i) -> const glm::vec3* { return t[i] < v.size() ? &v[t[i]] : nullptr; };
  FlatTail tail;
  // Rounding error grows with a mesh's size and its distance from the origin, so the tolerances
  // below grow with them.
  const float scale = 1.0f + glm::length(mesh.bounds.extents) + glm::length(mesh.bounds.center);
  for (uint32_t last = end; last >= range.index_start + 3; last -= 3) {
    const glm::vec3 *a = corner(last - 3), *b = corner(last - 2), *c = corner(last - 1);
    if (!a || !b || !c) break;
    const glm::vec3 face = glm::cross(*b - *a, *c - *a);
    const float area = glm::length(face);
    if (!(area > 1e-8f * scale * scale)) break;  // a sliver says nothing of its facing
    const glm::vec3 n = face / area;
    if (tail.index_count == 0) {
      tail.normal = n;
      tail.offset = glm::dot(n, *a);
    } else if (glm::dot(n, tail.normal) < 1.0f - 1e-5f) {
      break;
    }
    // Equal facing is not enough: the steps of a stair face one way at different heights, so each
    // corner must also lie on the first triangle's plane.
    const float off = 1e-5f * scale;
    if (std::abs(glm::dot(tail.normal, *a) - tail.offset) > off ||
        std::abs(glm::dot(tail.normal, *b) - tail.offset) > off ||
        std::abs(glm::dot(tail.normal, *c) - tail.offset) > off)
      break;
    tail.index_count += 3;
  }
  // One triangle alone is flat whatever it is; a run of them is a face.
  if (tail.index_count < 6) return {};
  return tail;
}

}  // namespace hollowfen
