/*
 * Edits a triangle mesh held in parallel per-vertex arrays and derives data from it. Normals and
 * tangents are gathered per triangle into the corner vertices and then normalised, tangents
 * building on the normals. Nothing here tracks changes, so code that moves vertices must
 * recalculate whatever depends on them; appending refreshes the bounds alone.
 */
#include "platform/render/mesh.h"

#include <cmath>

namespace hollowfen {

namespace {

glm::vec3 AnyOrthogonal(const glm::vec3& n) {
  // The helper axis must not be nearly parallel to n, or the cross product would vanish: n = (1,
  // 0, 0) takes the y axis and gives (0, 0, -1).
  const glm::vec3 helper = std::abs(n.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  return glm::normalize(glm::cross(helper, n));
}

glm::vec3 SafeNormalize(const glm::vec3& v, const glm::vec3& fallback) {
  const float len = glm::length(v);
  return len > 1e-12f ? v / len : fallback;
}

}  // namespace

SubMesh Mesh::GetSubMesh(int index) const {
  if (submeshes.empty()) return index == 0 ? SubMesh{0, static_cast<uint32_t>(triangles.size())} : SubMesh{};
  if (index < 0 || index >= static_cast<int>(submeshes.size())) return {};
  return submeshes[static_cast<size_t>(index)];
}

void Mesh::Clear() {
  vertices.clear();
  normals.clear();
  uv.clear();
  tangents.clear();
  colors.clear();
  triangles.clear();
  submeshes.clear();
  bounds = Bounds();
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds = Bounds();
    return;
  }
  glm::vec3 lo = vertices[0], hi = vertices[0];
  for (const glm::vec3& v : vertices) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  bounds.SetMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), glm::vec3(0.0f));
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    const uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    // One index beyond the vertices drops the whole triangle; one or two left-over indices at the
    // end are ignored by the loop bound.
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
    // Unnormalised cross product: its length weights by triangle area.
    const glm::vec3 face = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    normals[a] += face;
    normals[b] += face;
    normals[c] += face;
  }
  for (glm::vec3& n : normals) n = SafeNormalize(n, glm::vec3(0, 1, 0));
}

void Mesh::RecalculateTangents() {
  const size_t n = vertices.size();
  // Only a wrong length triggers this: normals left over from before the vertices moved are used
  // as they are.
  if (normals.size() != n) RecalculateNormals();
  std::vector<glm::vec3> tan(n, glm::vec3(0.0f)), bitan(n, glm::vec3(0.0f));
  if (uv.size() == n) {
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
      const uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
      if (a >= n || b >= n || c >= n) continue;
      const glm::vec3 e1 = vertices[b] - vertices[a], e2 = vertices[c] - vertices[a];
      const glm::vec2 d1 = uv[b] - uv[a], d2 = uv[c] - uv[a];
      const float det = d1.x * d2.y - d2.x * d1.y;
      // A triangle without area in uv has no u direction, and dividing by det would blow up. Its
      // corners can still get a tangent from their other triangles.
      if (std::abs(det) < 1e-12f) continue;
      const float r = 1.0f / det;
      // Solves e1 = t * d1.x + bt * d1.y and the same for e2. With e1 = (2, 0, 0), e2 = (0, 0, 2),
      // d1 = (1, 0) and d2 = (0, 1), det is 1, t is (2, 0, 0) and bt is (0, 0, 2).
      const glm::vec3 t = (e1 * d2.y - e2 * d1.y) * r;
      const glm::vec3 bt = (e2 * d1.x - e1 * d2.x) * r;
      for (uint32_t v : {a, b, c}) {
        tan[v] += t;
        bitan[v] += bt;
      }
    }
  }
  tangents.resize(n);
  for (size_t v = 0; v < n; ++v) {
    const glm::vec3& nv = normals[v];
    // Gram-Schmidt against the normal.
    glm::vec3 t = tan[v] - nv * glm::dot(nv, tan[v]);
    t = SafeNormalize(t, AnyOrthogonal(nv));
    // -1 where the uv is mirrored, so that v runs against cross(normal, tangent); with no
    // bitangent gathered the dot is 0 and w stays +1.
    const float w = glm::dot(glm::cross(nv, t), bitan[v]) < 0.0f ? -1.0f : 1.0f;
    tangents[v] = glm::vec4(t, w);
  }
}

void Mesh::Append(const Mesh& other, const glm::mat4& transform) {
  const size_t base = vertices.size();
  const size_t added = other.vertices.size();
  // The inverse transpose keeps normals perpendicular under uneven scale: a scale of (2, 1, 1)
  // takes (1, 1, 0) to (0.5, 1, 0) before normalising.
  const glm::mat3 normal_matrix = glm::transpose(glm::inverse(glm::mat3(transform)));
  // Optional arrays stay aligned with the vertices: whichever side lacks one
  // gets the default filled in.
  auto align = [&](auto& mine, const auto& theirs, auto fill) {
    if (mine.empty() && theirs.empty()) return;
    mine.resize(base, fill);
    if (theirs.size() == added) mine.insert(mine.end(), theirs.begin(), theirs.end());
    else mine.resize(base + added, fill);
  };
  for (const glm::vec3& v : other.vertices) vertices.push_back(glm::vec3(transform * glm::vec4(v, 1.0f)));
  align(normals, other.normals, glm::vec3(0, 1, 0));
  // Starts at base because this mesh's own normals are already in its space.
  for (size_t i = base; i < normals.size(); ++i)
    normals[i] = SafeNormalize(normal_matrix * normals[i], glm::vec3(0, 1, 0));
  align(uv, other.uv, glm::vec2(0.0f));
  align(colors, other.colors, glm::vec4(1.0f));
  tangents.clear();
  // Appended to 24 vertices, the triangle (0, 1, 2) becomes (24, 25, 26).
  for (uint32_t idx : other.triangles) triangles.push_back(idx + static_cast<uint32_t>(base));
  submeshes.clear();
  RecalculateBounds();
}

void Mesh::SetColor(const glm::vec4& color) { colors.assign(vertices.size(), color); }

}  // namespace hollowfen
