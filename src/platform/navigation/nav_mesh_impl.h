#pragma once
// What a baked NavMesh holds. Shared by the files of navigation only; the
// Detour types stay declared, not included.
#include <memory>
#include <mutex>

#include <glm/glm.hpp>

#include "platform/navigation/nav_mesh.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace hollowfen {

struct NavMesh::Impl {
  struct Free {
    void operator()(dtNavMesh* mesh) const;
    void operator()(dtNavMeshQuery* query) const;
  };

  std::unique_ptr<dtNavMesh, Free> mesh;
  // One query object serves every caller in turn: Detour's is not reentrant.
  std::unique_ptr<dtNavMeshQuery, Free> query;
  mutable std::mutex query_mutex;
  glm::vec3 search_extents{1.0f};  // how far off the mesh a path's ends may lie
  int tiles_x = 0;
  int tiles_z = 0;
  int tile_count = 0;
  int polygon_count = 0;
};

}  // namespace hollowfen
