/*
 * Builds flat grass meshes in the object's local XZ plane, centred on its origin, and hands them
 * to its MeshFilter. Awake looks up the components before RefreshMesh, which does nothing without
 * a filter. Each CreateMesh adds vertices and uvs, then triangle indices, then calls Finish for
 * the rest. Sizes below the minimum give an empty mesh and not an error. A later change to the
 * size fields shows only after another RefreshMesh.
 */
#include "fx/grass_mesh.h"

#include <algorithm>
#include <cmath>

#include "platform/mathf.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(GrassMesh, 0, HF_FIELD(width), HF_FIELD(height), HF_FIELD(spacing))
HF_REGISTER_COMPONENT(GrassCircle, 0, HF_FIELD(radius), HF_FIELD(spacing), HF_FIELD(precision))

namespace {
const glm::vec3 kUp{0.0f, 1.0f, 0.0f};
const glm::vec4 kTangent{-1.0f, 0.0f, 0.0f, -1.0f};

std::shared_ptr<Mesh> NewGrass() {
  auto m = std::make_shared<Mesh>();
  m->name = "GrassMesh";
  return m;
}

// Call this once the vertices are in: the normals and tangents are sized from them, and the bounds
// are computed from them.
void Finish(Mesh& m) {
  m.normals.assign(m.vertices.size(), kUp);
  m.tangents.assign(m.vertices.size(), kTangent);
  m.RecalculateBounds();
}
}  // namespace

void GrassMesh::Awake() {
  render = GetComponent<MeshRenderer>();
  mesh = GetComponent<MeshFilter>();
  RefreshMesh();
}

void GrassMesh::RefreshMesh() {
  if (mesh) mesh->SetMesh(CreateMesh());
}

std::shared_ptr<Mesh> GrassMesh::CreateMesh() const {
  auto m = NewGrass();
  if (width < 0.01f || height < 0.01f || spacing < 0.01f) return m;
  // The cell count is rounded and the spacing kept, so width 1 with spacing 0.3 gives 3 cells that
  // span 0.9.
  const int c = mathf::RoundToInt(width / spacing);
  const int r = mathf::RoundToInt(height / spacing);
  // The offsets add up one step at a time, as the grass material expects.
  float z = -height / 2;
  // Inclusive bounds, because r rows of cells need r + 1 rows of vertices. Width 2, height 1 and
  // spacing 0.5 give 5 by 3 vertices and 8 cells.
  for (int i = 0; i <= r; ++i, z += spacing) {
    float x = -width / 2;
    for (int j = 0; j <= c; ++j, x += spacing) {
      m->vertices.emplace_back(x, 0.0f, z);
      m->uv.emplace_back(j * spacing / width, i * spacing / height);
    }
  }
  for (int i = 0; i < r; ++i)
    for (int k = 0; k < c; ++k) {
      // A row holds c + 1 vertices. With c = 4, the cell at i = 1, k = 2 has a = 7, its neighbour
      // 8, and 12 and 13 in the next row. Both triangles are wound to face +y, like the normals.
      const uint32_t a = static_cast<uint32_t>(i * (c + 1) + k), cc = static_cast<uint32_t>(c);
      m->triangles.insert(m->triangles.end(), {a, a + cc + 2, a + 1, a, a + cc + 1, a + cc + 2});
    }
  Finish(*m);
  return m;
}

void GrassCircle::Awake() {
  render = GetComponent<MeshRenderer>();
  mesh = GetComponent<MeshFilter>();
  RefreshMesh();
}

void GrassCircle::RefreshMesh() {
  if (mesh) mesh->SetMesh(CreateMesh());
}

std::shared_ptr<Mesh> GrassCircle::CreateMesh() const {
  auto m = NewGrass();
  if (precision <= 0 || radius < 0.01f || spacing < 0.01f) return m;
  // At least one ring, even when the spacing is larger than the radius.
  const int n = std::max(mathf::RoundToInt(radius / spacing), 1);
  m->vertices.emplace_back(0.0f);
  m->uv.emplace_back(0.5f, 0.5f);
  // One spoke more than precision: the last repeats the first at 360 degrees, so the triangle loop
  // can use spoke s + 1 without wrapping round.
  for (int s = 0; s <= precision; ++s) {
    const float angle = glm::radians(s * 360.0f / precision);
    const float cs = std::cos(angle), sn = std::sin(angle);
    for (int k = 0; k < n; ++k) {
      // Rings are radius / n apart and not exactly `spacing`, which puts the outermost ring on the
      // radius.
      const float d = (k + 1) / static_cast<float>(n) * radius;
      m->vertices.emplace_back(cs * d, 0.0f, sn * d);
      m->uv.emplace_back(std::clamp(cs * d * 0.5f / radius + 0.5f, 0.0f, 1.0f),
                         std::clamp(sn * d * 0.5f / radius + 0.5f, 0.0f, 1.0f));
    }
  }
  const uint32_t un = static_cast<uint32_t>(n);
  for (int s = 0; s < precision; ++s) {
    // Vertex 0 is the centre, so spoke s starts at 1 + s * n. With n = 4, spoke 2 starts at 9.
    const uint32_t b = 1 + static_cast<uint32_t>(s) * un;
    m->triangles.insert(m->triangles.end(), {0, b + un, b});
    for (uint32_t k = 1; k < un; ++k)
      m->triangles.insert(m->triangles.end(), {b + k - 1, b + un + k - 1, b + k, b + un + k - 1, b + un + k, b + k});
  }
  Finish(*m);
  return m;
}

}  // namespace hollowfen
