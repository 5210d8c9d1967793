#pragma once
// Small worlds for navigation tests, as triangle soups: slabs of floor,
// walls, blocks and ramps. Faces point outward (cross(b - a, c - a)).
#include <cmath>

#include <glm/glm.hpp>

#include "platform/navigation/nav_mesh.h"

namespace hollowfen::navtest {

// A box of `size` centred on `center`, turned by `yaw` degrees about +y.
inline void AddBox(NavBakeInput& input, const glm::vec3& center, const glm::vec3& size, float yaw = 0, int area = 0) {
  const float c = std::cos(glm::radians(yaw)), s = std::sin(glm::radians(yaw));
  std::vector<glm::vec3> v;
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 h = size * 0.5f * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
    v.push_back(center + glm::vec3(h.x * c + h.z * s, h.y, -h.x * s + h.z * c));
  }
  const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
  std::vector<int> tris;
  for (const auto& f : faces) {
    const glm::vec3 n = glm::cross(v[f[1]] - v[f[0]], v[f[2]] - v[f[0]]);
    const glm::vec3 out = (v[f[0]] + v[f[2]]) * 0.5f - center;
    const bool flip = glm::dot(n, out) < 0;
    const int a = f[0], b = flip ? f[3] : f[1], m = f[2], d = flip ? f[1] : f[3];
    tris.insert(tris.end(), {a, b, m, a, m, d});
  }
  input.Append(v, tris, area);
}

// A slab of ground from `lo` to `hi` on x/z, its top at `top`.
inline void AddFloor(NavBakeInput& input, glm::vec2 lo, glm::vec2 hi, float top = 0, int area = 0) {
  const glm::vec2 mid = (lo + hi) * 0.5f, size = hi - lo;
  AddBox(input, glm::vec3(mid.x, top - 0.5f, mid.y), glm::vec3(size.x, 1.0f, size.y), 0, area);
}

// A one-sided ramp rising along +x from (x0, y0) to (x1, y1), `width` wide around z = 0.
inline void AddRamp(NavBakeInput& input, float x0, float y0, float x1, float y1, float width) {
  const float w = width * 0.5f;
  input.Append({{x0, y0, -w}, {x0, y0, w}, {x1, y1, w}, {x1, y1, -w}}, {0, 1, 2, 0, 2, 3});
}

}  // namespace hollowfen::navtest
