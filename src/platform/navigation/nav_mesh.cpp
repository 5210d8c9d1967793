/*
 * Builds a Detour mesh and path query from baked tiles and can list the mesh's surface as
 * triangles. Bake first tries the disk cache, then bakes afresh, and both routes end in Assemble,
 * which hands the tile memory over to Detour. The mesh and query are stored in Impl only once both
 * are ready, so baked() stays false after a failure. NavBakeInput::Append gathers the geometry
 * beforehand.
 */
#include "platform/navigation/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <optional>

#include "platform/log.h"
#include "platform/navigation/nav_bake.h"
#include "platform/navigation/nav_cache.h"
#include "platform/navigation/nav_mesh_impl.h"

namespace hollowfen {

namespace {
// Search nodes per query: enough for a walk across a large generated world.
constexpr int kQueryNodes = 16384;
}  // namespace

void NavMesh::Impl::Free::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
void NavMesh::Impl::Free::operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }

void NavBakeInput::Append(const std::vector<glm::vec3>& more_vertices, const std::vector<int>& more_triangles,
                          int area) {
  // The new indices count from the start of more_vertices, so they are shifted by the number of
  // vertices already here.
  const int base = static_cast<int>(vertices.size());
  // The area list stays empty while all geometry has area 0. After 10 triangles of area 0,
  // appending 4 of area 2 first fills in 10 zeros, then adds four 2s, keeping one entry per
  // triangle.
  const bool list_areas = area != 0 || !areas.empty();
  if (list_areas) areas.resize(triangles.size() / 3, 0);
  vertices.insert(vertices.end(), more_vertices.begin(), more_vertices.end());
  for (int index : more_triangles) triangles.push_back(base + index);
  if (list_areas) areas.resize(triangles.size() / 3, area);
}

NavMesh::NavMesh(Scene& scene) : scene_(scene), impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;

NavMesh* NavMesh::Current() {
  Scene* scene = Scene::Current();
  if (!scene) return nullptr;
  NavMesh* nav = scene->FindService<NavMesh>();
  return nav && nav->baked() ? nav : nullptr;
}

void NavMesh::Clear() {
  // A fresh Impl drops the mesh, the query and the counts together.
  impl_ = std::make_unique<Impl>();
  from_cache_ = false;
}

bool NavMesh::baked() const { return impl_->mesh != nullptr; }
int NavMesh::tileCount() const { return impl_->tile_count; }
int NavMesh::polygonCount() const { return impl_->polygon_count; }

bool NavMesh::Bake(const NavBakeInput& input, const SceneSettings& settings, int threads) {
  Clear();
  // 0 stands for no cache. An input that happened to hash to 0 would simply be baked each time.
  const uint64_t key = NavCache::folder().empty() ? 0 : NavBakeKey(input, settings);
  if (key) {
    if (std::optional<NavBakedTiles> cached = NavCache::Load(key)) {
      // Quiet because a kept bake that fails to assemble is not fatal: a warning is logged and the
      // bake runs.
      if (Assemble(*cached, settings, /*quiet=*/true)) {
        from_cache_ = true;
        return true;
      }
      Log::Warning("Navigation cache: a kept bake does not fit this build; baking again");
      Clear();
    }
  }
  NavBakedTiles baked = BakeNavTiles(input, settings, threads);
  if (!baked.ok || baked.tiles.empty()) return false;
  // Must come before Assemble, which gives the tile memory away and leaves the tiles empty.
  if (key) NavCache::Store(key, baked);
  return Assemble(baked, settings, false);
}

bool NavMesh::Assemble(NavBakedTiles& baked, const SceneSettings& settings, bool quiet) {
  auto fail = [quiet](const char* what) {
    if (!quiet) Log::Error(what);
    return false;
  };

  // Tile references are 32 bits: tile and polygon counts are sized to what
  // the bake produced so that large worlds still fit.
  dtNavMeshParams params{};
  params.orig[0] = baked.origin.x;
  params.orig[1] = baked.origin.y;
  params.orig[2] = baked.origin.z;
  params.tileWidth = baked.tile_width;
  params.tileHeight = baked.tile_width;
  // Detour rounds both counts up to powers of two and splits the reference bits between them; init
  // fails if too few are left for its check on stale references.
  params.maxTiles = static_cast<int>(baked.tiles.size());
  params.maxPolys = baked.max_polygons;
  std::unique_ptr<dtNavMesh, Impl::Free> mesh(dtAllocNavMesh());
  if (!mesh || dtStatusFailed(mesh->init(&params)))
    return fail("Navigation bake: too many tiles or polygons per tile; use larger tiles or cells");
  for (NavTileData& tile : baked.tiles) {
    // With DT_TILE_FREE_DATA the mesh frees the block itself, but only once the tile has been
    // added; on failure the NavTileData still owns it.
    if (dtStatusFailed(mesh->addTile(tile.data(), tile.size(), DT_TILE_FREE_DATA, 0, nullptr)))
      return fail("Navigation bake: could not add a tile");
    // The returned pointer is dropped on purpose: the mesh owns the block now, and keeping it here
    // would free it twice.
    tile.Release();
    impl_->polygon_count += tile.polygons;
  }
  std::unique_ptr<dtNavMeshQuery, Impl::Free> query(dtAllocNavMeshQuery());
  if (!query || dtStatusFailed(query->init(mesh.get(), kQueryNodes))) {
    impl_->polygon_count = 0;
    return fail("Navigation bake: could not make the path query");
  }
  // The query holds a plain pointer to the mesh. Moving the unique_ptr does not move the mesh
  // itself, so that pointer stays valid.
  impl_->mesh = std::move(mesh);
  impl_->query = std::move(query);
  impl_->search_extents = glm::vec3(settings.agent_radius * 4, settings.agent_height, settings.agent_radius * 4);
  // At least one cell along each axis, since an agent radius of 0 would otherwise leave no width
  // to search.
  impl_->search_extents = glm::max(impl_->search_extents,
                                   glm::vec3(settings.nav_cell_size, settings.nav_cell_height, settings.nav_cell_size));
  impl_->tiles_x = baked.tiles_x;
  impl_->tiles_z = baked.tiles_z;
  impl_->tile_count = static_cast<int>(baked.tiles.size());
  return true;
}

namespace {

// A polygon's surface triangles: indices below vertCount are the polygon's
// own corners, the others its detail vertices.
void AppendPolygon(const dtMeshTile& tile, int poly_index, int base, NavTriangulation& out) {
  const dtPoly& poly = tile.polys[poly_index];
  // Off-mesh links have no surface to draw.
  if (poly.getType() != DT_POLYTYPE_GROUND) return;
  const dtPolyDetail& detail = tile.detailMeshes[poly_index];
  // AppendTile puts the tile's corner vertices at base and the detail vertices right after them;
  // vertBase is where this polygon's own detail vertices begin.
  const int detail_base = base + tile.header->vertCount + static_cast<int>(detail.vertBase);
  for (int t = 0; t < detail.triCount; ++t) {
    // Four bytes per triangle: three corner numbers and a byte of edge flags, which is not used
    // here.
    const unsigned char* tri = &tile.detailTris[(detail.triBase + unsigned(t)) * 4];
    for (int k = 0; k < 3; ++k) {
      const int v = tri[k];
      // In a polygon with 4 corners, 2 means its own third corner, and 5 means its second detail
      // vertex, detail_base + 1.
      out.indices.push_back(v < poly.vertCount ? base + poly.verts[v] : detail_base + v - poly.vertCount);
    }
    out.areas.push_back(poly.getArea());
  }
}

void AppendTile(const dtMeshTile& tile, NavTriangulation& out) {
  // Taken before the vertices are added, so this tile's indices start after those of earlier
  // tiles.
  const int base = static_cast<int>(out.vertices.size());
  const dtMeshHeader& header = *tile.header;
  for (int i = 0; i < header.vertCount; ++i)
    out.vertices.emplace_back(tile.verts[i * 3], tile.verts[i * 3 + 1], tile.verts[i * 3 + 2]);
  for (int i = 0; i < header.detailVertCount; ++i)
    out.vertices.emplace_back(tile.detailVerts[i * 3], tile.detailVerts[i * 3 + 1], tile.detailVerts[i * 3 + 2]);
  for (int p = 0; p < header.polyCount; ++p) AppendPolygon(tile, p, base, out);
}

}  // namespace

NavTriangulation NavMesh::CalculateTriangulation() const {
  NavTriangulation out;
  if (!impl_->mesh) return out;
  const dtNavMesh& mesh = *impl_->mesh;
  // Walks the grid by z, then x, so the output order does not depend on how Detour stores its
  // tiles. Cells that baked to nothing have no tile and are passed over.
  for (int z = 0; z < impl_->tiles_z; ++z)
    for (int x = 0; x < impl_->tiles_x; ++x)
      if (const dtMeshTile* tile = mesh.getTileAt(x, z, 0); tile && tile->header) AppendTile(*tile, out);
  return out;
}

}  // namespace hollowfen
