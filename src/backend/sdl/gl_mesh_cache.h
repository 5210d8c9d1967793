#pragma once
// Meshes on the GPU. Each engine Mesh is uploaded once, on first draw, and
// again only when its size or bounds change (an edited mesh); a mesh nobody
// holds any more is freed. Instance data (one model and normal matrix per
// drawn copy) lives in one buffer per frame, shared by every mesh.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "backend/sdl/flat_tail.h"
#include "platform/bounds.h"
#include "platform/render/mesh.h"

namespace hollowfen {

struct GpuMesh {
  unsigned vao = 0;
  unsigned vbo = 0;
  unsigned ibo = 0;
  std::vector<SubMesh> submeshes;  // always at least one
  std::vector<FlatTail> tails;     // one per sub-mesh
  size_t vertex_count = 0;
  size_t index_count = 0;
  Bounds bounds;
};

// What each drawn copy of a mesh carries.
struct InstanceData {
  glm::mat4 model;
  glm::mat3 normal;  // inverse transpose of the model's 3x3
};

// Where a draw list gets a mesh's GPU copy (the cache, or a stand-in that
// needs no OpenGL, for measuring the list alone).
class MeshSource {
 public:
  virtual ~MeshSource() = default;
  // Null for an empty mesh.
  virtual const GpuMesh* Get(const std::shared_ptr<Mesh>& mesh) = 0;
};

class GlMeshCache : public MeshSource {
 public:
  GlMeshCache();
  ~GlMeshCache() override;
  GlMeshCache(const GlMeshCache&) = delete;
  GlMeshCache& operator=(const GlMeshCache&) = delete;

  const GpuMesh* Get(const std::shared_ptr<Mesh>& mesh) override;
  // Frees meshes that are gone; call once a frame.
  void Collect();

  // Uploads this frame's instances; draws point into them by index.
  void UploadInstances(const std::vector<InstanceData>& instances);
  // Binds the mesh with its instance attributes starting at `first_instance`.
  void Bind(const GpuMesh& mesh, uint32_t first_instance) const;
  size_t size() const { return meshes_.size(); }

 private:
  struct Entry {
    std::weak_ptr<Mesh> source;
    GpuMesh gpu;
  };
  void Upload(const Mesh& mesh, GpuMesh& gpu);
  static void Free(GpuMesh& gpu);

  std::unordered_map<const Mesh*, Entry> meshes_;
  unsigned instance_vbo_ = 0;
  size_t instance_capacity_ = 0;
  int frames_ = 0;
};

}  // namespace hollowfen
