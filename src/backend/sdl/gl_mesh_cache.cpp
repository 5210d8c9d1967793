/*
 * Copies engine meshes into vertex arrays and buffers, kept in a map under each mesh's address.
 * Get returns the GPU copy, uploading it if it is new or its shape has changed, and Collect drops
 * copies whose mesh has died. UploadInstances fills the one instance buffer, and Bind aims a
 * mesh's per-instance attributes into it just before a draw. Each of these steps, construction and
 * destruction included, makes OpenGL calls and so needs a current context.
 */
#include "backend/sdl/gl_mesh_cache.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <tuple>

#include "backend/sdl/gl_api.h"

namespace hollowfen {

namespace {

// Upload describes this layout to attributes 0 to 4 by offsetof, so a changed field needs its
// attrib call changed too.
struct Vertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
  glm::vec4 color;
  glm::vec3 outline;
};

// Hard-edged shapes repeat a corner once per face; the outline pushes every
// copy the same way (their averaged normal) so the outline has no cracks.
std::vector<glm::vec3> OutlineNormals(const Mesh& m, const std::vector<glm::vec3>& normals) {
  using Key = std::tuple<long, long, long>;
  // Rounds to 1/10000 of a unit so copies of a corner that differ by float noise usually share a
  // sum: x = 0.50001 and x = 0.5 both give 5000.
  auto key = [](const glm::vec3& p) {
    return Key(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
  };
  std::map<Key, glm::vec3> sums;
  for (size_t i = 0; i < m.vertices.size(); ++i) sums[key(m.vertices[i])] += normals[i];
  std::vector<glm::vec3> out(m.vertices.size());
  for (size_t i = 0; i < m.vertices.size(); ++i) {
    const glm::vec3 s = sums[key(m.vertices[i])];
    // Opposite normals, as on a two-sided sheet, cancel to about zero and have no direction to
    // normalize, so the vertex keeps its own.
    out[i] = glm::length(s) > 1e-6f ? glm::normalize(s) : normals[i];
  }
  return out;
}

std::vector<glm::vec3> NormalsOf(const Mesh& m) {
  if (m.normals.size() == m.vertices.size()) return m.normals;
  // The source mesh is const, so missing normals are worked out on a copy that holds just the
  // positions and triangles.
  Mesh copy;
  copy.vertices = m.vertices;
  copy.triangles = m.triangles;
  copy.RecalculateNormals();
  return copy.normals;
}

// Compares counts and bounds instead of vertex data to stay cheap on each Get; an edit that leaves
// all three alone keeps the earlier upload.
bool SameShape(const GpuMesh& gpu, const Mesh& m) {
  return gpu.vertex_count == m.vertices.size() && gpu.index_count == m.triangles.size() && gpu.bounds == m.bounds;
}

}  // namespace

GlMeshCache::GlMeshCache() { glGenBuffers(1, &instance_vbo_); }

GlMeshCache::~GlMeshCache() {
  for (auto& [mesh, entry] : meshes_) Free(entry.gpu);
  glDeleteBuffers(1, &instance_vbo_);
}

void GlMeshCache::Free(GpuMesh& gpu) {
  glDeleteVertexArrays(1, &gpu.vao);
  glDeleteBuffers(1, &gpu.vbo);
  glDeleteBuffers(1, &gpu.ibo);
  // Zeroed names make the next Upload generate new objects instead of using deleted ones.
  gpu = GpuMesh{};
}

const GpuMesh* GlMeshCache::Get(const std::shared_ptr<Mesh>& mesh) {
  if (!mesh || mesh->vertices.empty() || mesh->triangles.empty()) return nullptr;
  auto it = meshes_.find(mesh.get());
  // The address alone does not prove identity, since memory is reused. A dead mesh's weak_ptr
  // locks to null, which cannot equal the non-null mesh asked for.
  if (it != meshes_.end() && it->second.source.lock() == mesh) {
    if (!SameShape(it->second.gpu, *mesh)) Upload(*mesh, it->second.gpu);
    return &it->second.gpu;
  }
  if (it != meshes_.end()) Free(it->second.gpu);  // a new mesh at a freed one's address
  // Rehashing an unordered_map leaves its elements in place, so returned pointers survive later
  // insertions, until Collect erases the entry.
  Entry& e = meshes_[mesh.get()];
  e.source = mesh;
  Upload(*mesh, e.gpu);
  return &e.gpu;
}

void GlMeshCache::Collect() {
  // Sweeps on every 120th call, about every two seconds at 60 frames a second.
  if (++frames_ % 120 != 0) return;
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.source.expired()) {
      Free(it->second.gpu);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

void GlMeshCache::Upload(const Mesh& m, GpuMesh& gpu) {
  // A zero vao means nothing is allocated yet; a changed mesh refills its existing objects.
  if (!gpu.vao) {
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ibo);
  }
  const std::vector<glm::vec3> normals = NormalsOf(m);
  const std::vector<glm::vec3> outline = OutlineNormals(m, normals);
  std::vector<Vertex> vertices(m.vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    // Vertices without a uv get (0, 0), and those without a color get white, which leaves a
    // multiplied tint unchanged.
    vertices[i] = {m.vertices[i], normals[i], i < m.uv.size() ? m.uv[i] : glm::vec2(0.0f),
                   i < m.colors.size() ? m.colors[i] : glm::vec4(1.0f), outline[i]};
  }
  // Bound before the index buffer and attributes, because the vertex array records both.
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.triangles.size() * sizeof(uint32_t)),
               m.triangles.data(), GL_STATIC_DRAW);
  auto attrib = [](GLuint loc, int size, size_t offset) {
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, size, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offset));
  };
  attrib(0, 3, offsetof(Vertex, position));
  attrib(1, 3, offsetof(Vertex, normal));
  attrib(2, 2, offsetof(Vertex, uv));
  attrib(3, 4, offsetof(Vertex, color));
  attrib(4, 3, offsetof(Vertex, outline));
  // Locations 5 to 8 take the model matrix's columns and 9 to 11 the normal matrix's, advancing
  // once per instance. Their pointers are left to Bind.
  for (GLuint loc = 5; loc <= 11; ++loc) {
    glEnableVertexAttribArray(loc);
    glVertexAttribDivisor(loc, 1);
  }
  glBindVertexArray(0);

  gpu.submeshes.clear();
  gpu.tails.clear();
  for (int i = 0; i < m.subMeshCount(); ++i) {
    gpu.submeshes.push_back(m.GetSubMesh(i));
    gpu.tails.push_back(FlatTailOf(m, gpu.submeshes.back()));
  }
  // Recorded for SameShape to compare on the next Get.
  gpu.vertex_count = m.vertices.size();
  gpu.index_count = m.triangles.size();
  gpu.bounds = m.bounds;
}

void GlMeshCache::UploadInstances(const std::vector<InstanceData>& instances) {
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  const size_t bytes = instances.size() * sizeof(InstanceData);
  // The capacity never shrinks and starts at 256 instances: after a frame of 300, a frame of 10
  // still allocates room for 300.
  instance_capacity_ = std::max({bytes, instance_capacity_, sizeof(InstanceData) * 256});
  // A fresh store each frame, so the driver need not wait for last frame's draws.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instance_capacity_), nullptr, GL_STREAM_DRAW);
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
}

void GlMeshCache::Bind(const GpuMesh& mesh, uint32_t first_instance) const {
  glBindVertexArray(mesh.vao);
  // glVertexAttribPointer captures the buffer bound here, so this must come before the loops.
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  // The first instance goes into the attribute offsets because OpenGL 3.3 and ES 3.0 have no
  // base-instance draw. With a 100-byte InstanceData, instance 3 starts at byte 300.
  const size_t base = static_cast<size_t>(first_instance) * sizeof(InstanceData);
  const auto stride = static_cast<GLsizei>(sizeof(InstanceData));
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttribPointer(5 + c, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(InstanceData, model) + c * sizeof(glm::vec4)));
  for (GLuint c = 0; c < 3; ++c)
    glVertexAttribPointer(9 + c, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(InstanceData, normal) + c * sizeof(glm::vec3)));
}

}  // namespace hollowfen
