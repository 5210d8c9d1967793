#pragma once
// Triangle mesh data, as built by primitives, procedural models and content.
//
// Winding: a triangle (a, b, c) faces the side from which it looks clockwise,
// so its face normal is normalize(cross(b - a, c - a)) (left-handed space:
// x right, y up, z forward). Per-vertex arrays are either empty or as long as
// `vertices`; the backend fills in what is missing (white, zero uv).
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/bounds.h"

namespace hollowfen {

// A run of `triangles` drawn with one material slot of the renderer.
struct SubMesh {
  uint32_t index_start = 0;
  uint32_t index_count = 0;
};

class Mesh {
 public:
  std::string name;
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uv;
  std::vector<glm::vec4> tangents;  // w is the handedness of the bitangent (+1 or -1)
  std::vector<glm::vec4> colors;
  std::vector<uint32_t> triangles;  // three indices per triangle
  // Empty: one sub-mesh covering every triangle.
  std::vector<SubMesh> submeshes;
  Bounds bounds;

  size_t vertexCount() const { return vertices.size(); }
  size_t triangleCount() const { return triangles.size() / 3; }
  int subMeshCount() const { return submeshes.empty() ? 1 : static_cast<int>(submeshes.size()); }
  SubMesh GetSubMesh(int index) const;  // an empty range when out of range

  void Clear();
  // Tight box around the vertices (zero box at the origin for no vertices).
  void RecalculateBounds();
  // Smooth normals: each vertex gets the area-weighted sum of its triangles'
  // face normals. Vertices shared by no triangle get +y.
  void RecalculateNormals();
  // Tangents along +u from uv and normals (per-triangle, accumulated, then
  // made orthogonal to the normal). Normals are computed first when missing;
  // without uv, or where uv is degenerate, any unit vector orthogonal to the
  // normal.
  void RecalculateTangents();

  // Appends another mesh moved by `transform`. The result is one sub-mesh;
  // tangents are dropped (RecalculateTangents when needed).
  void Append(const Mesh& other, const glm::mat4& transform = glm::mat4(1.0f));
  void SetColor(const glm::vec4& color);  // every vertex
};

}  // namespace hollowfen
