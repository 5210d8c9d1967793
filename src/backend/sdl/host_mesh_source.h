#pragma once
// Mesh layouts kept on the host, with no GL context: what the draw list needs
// of a mesh (its sub-meshes and index count), so that the list can be built,
// measured and checked without a window.
#include <memory>
#include <unordered_map>

#include "backend/sdl/gl_mesh_cache.h"

namespace hollowfen {

class HostMeshSource : public MeshSource {
 public:
  const GpuMesh* Get(const std::shared_ptr<Mesh>& mesh) override {
    if (!mesh || mesh->vertices.empty()) return nullptr;
    GpuMesh& g = meshes_[mesh.get()];
    if (g.submeshes.empty()) {
      for (int i = 0; i < mesh->subMeshCount(); ++i) {
        g.submeshes.push_back(mesh->GetSubMesh(i));
        g.tails.push_back(FlatTailOf(*mesh, g.submeshes.back()));
      }
      g.index_count = mesh->triangles.size();
    }
    return &g;
  }

 private:
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
};

}  // namespace hollowfen
