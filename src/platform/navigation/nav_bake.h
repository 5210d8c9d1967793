#pragma once
// The tile bake behind NavMesh::Bake. Each tile is built whole, from the
// triangles that reach into it, by one worker thread; tiles share nothing, so
// their data does not depend on which thread built them or when.
#include <vector>

#include <glm/glm.hpp>

#include "platform/navigation/nav_mesh.h"
#include "platform/scene_desc.h"

namespace hollowfen {

// One tile's navigation data, owned here until the mesh takes it.
class NavTileData {
 public:
  NavTileData() = default;
  NavTileData(unsigned char* data, int size) : data_(data), size_(size) {}
  ~NavTileData();
  NavTileData(NavTileData&& other) noexcept;
  NavTileData& operator=(NavTileData&& other) noexcept;
  NavTileData(const NavTileData&) = delete;
  NavTileData& operator=(const NavTileData&) = delete;

  unsigned char* data() const { return data_; }
  int size() const { return size_; }
  bool empty() const { return data_ == nullptr; }
  unsigned char* Release();  // the caller frees it from now on

  int tile_x = 0;
  int tile_z = 0;
  int polygons = 0;

 private:
  unsigned char* data_ = nullptr;
  int size_ = 0;
};

struct NavBakedTiles {
  bool ok = false;
  glm::vec3 origin{0.0f};  // minimum corner of the tile grid
  float tile_width = 0;    // world units per tile side
  int tiles_x = 0;
  int tiles_z = 0;
  int max_polygons = 0;            // most polygons in one tile
  std::vector<NavTileData> tiles;  // non-empty tiles only, by z then x
};

// threads <= 0: one per core this process may use.
NavBakedTiles BakeNavTiles(const NavBakeInput& input, const SceneSettings& settings, int threads);

}  // namespace hollowfen
