/*
 * Turns a triangle soup into Detour tile data. BakeNavTiles checks the settings, collects the
 * usable triangles and their bounds, lays a grid over the x/z bounds and lists the triangles that
 * touch each tile. BuildTiles then runs a TileBaker per worker, which takes a tile through
 * Recast's steps from voxels to polygons and packs the result for Detour. The geometry, grid and
 * lists must be complete before the workers start, since they read them without locks. Results are
 * gathered in grid order afterwards, and a failed step is logged with its tile.
 */
#include "platform/navigation/nav_bake.h"

#include <sched.h>

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "platform/log.h"

namespace hollowfen {

// The block comes from Detour's allocator, both here and in the cache, so it must go back through
// dtFree and not delete or free.
NavTileData::~NavTileData() { dtFree(data_); }

// The source is left with a null pointer, so the block has one owner and is freed once.
NavTileData::NavTileData(NavTileData&& other) noexcept
    : tile_x(other.tile_x),
      tile_z(other.tile_z),
      polygons(other.polygons),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

NavTileData& NavTileData::operator=(NavTileData&& other) noexcept {
  // Without this check a self-move would free the block and then keep a pointer to it.
  if (this == &other) return *this;
  dtFree(data_);
  tile_x = other.tile_x;
  tile_z = other.tile_z;
  polygons = other.polygons;
  data_ = std::exchange(other.data_, nullptr);
  size_ = std::exchange(other.size_, 0);
  return *this;
}

unsigned char* NavTileData::Release() {
  size_ = 0;
  return std::exchange(data_, nullptr);
}

namespace {

static_assert(sizeof(glm::vec3) == 3 * sizeof(float), "vertices are handed to Recast as float triples");

// One deleter with an overload per Recast type, so RecastPtr picks the matching free function from
// the pointer type.
struct RecastFree {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <typename T> using RecastPtr = std::unique_ptr<T, RecastFree>;

// The soup after checks: the triangles worth baking, each with its Recast area
// (RC_NULL_AREA for obstacles, area id + 1 for walkable ground).
struct Geometry {
  const float* vertices = nullptr;
  int vertex_count = 0;
  std::vector<int> triangles;
  std::vector<unsigned char> areas;
  float bmin[3] = {0, 0, 0};
  float bmax[3] = {0, 0, 0};
};

struct Grid {
  int tiles_x = 0;
  int tiles_z = 0;
  float tile_width = 0;
  // Row by row: tile (x, z) is at z * tiles_x + x, the same order BuildTiles and the final list
  // use.
  std::vector<std::vector<int>> triangles;  // per tile, the triangles that reach into it
};

bool SettingsUsable(const SceneSettings& s) {
  return s.nav_cell_size > 0 && s.nav_cell_height > 0 && s.nav_tile_size >= 8 && s.agent_radius >= 0 &&
         s.agent_height > 0 && s.agent_climb >= 0;
}

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Input area ids become Recast's, which reserves 0 for "not walkable".
unsigned char RecastArea(const NavBakeInput& input, size_t triangle) {
  // Without an area list all triangles have area 0, which is stored as 1.
  if (input.areas.empty()) return 1;
  const int area = input.areas[triangle];
  // An id outside the range makes the triangle an obstacle: it is still rasterized, but cannot be
  // walked on.
  if (area < 0 || area >= NavMesh::kMaxAreas) return RC_NULL_AREA;
  return static_cast<unsigned char>(area + 1);
}

Geometry CollectGeometry(const NavBakeInput& input, float slope) {
  Geometry geo;
  geo.vertices = input.vertices.empty() ? nullptr : &input.vertices[0].x;
  geo.vertex_count = static_cast<int>(input.vertices.size());
  // Integer division drops one or two leftover indices at the end.
  const size_t count = input.triangles.size() / 3;
  const bool areas_match = input.areas.empty() || input.areas.size() == count;
  if (!areas_match) Log::Warning("Navigation bake: area list does not match the triangles; using area 0");
  bool first = true;
  for (size_t t = 0; t < count; ++t) {
    const int* tri = &input.triangles[t * 3];
    // The index range is tested before the vertex is read, so a bad index never reaches
    // input.vertices. One bad corner drops the whole triangle.
    bool usable = true;
    for (int k = 0; k < 3; ++k)
      usable = usable && tri[k] >= 0 && tri[k] < geo.vertex_count && Finite(input.vertices[size_t(tri[k])]);
    if (!usable) continue;
    geo.triangles.insert(geo.triangles.end(), tri, tri + 3);
    geo.areas.push_back(areas_match ? RecastArea(input, t) : 1);
    for (int k = 0; k < 3; ++k) {
      const float* v = geo.vertices + tri[k] * 3;
      for (int a = 0; a < 3; ++a) {
        // Bounds grow from kept triangles only, so a vertex that none of them uses cannot stretch
        // the grid.
        geo.bmin[a] = first ? v[a] : std::min(geo.bmin[a], v[a]);
        geo.bmax[a] = first ? v[a] : std::max(geo.bmax[a], v[a]);
      }
      first = false;
    }
  }
  // Slopes too steep to stand on are obstacles whatever their area.
  const int kept = static_cast<int>(geo.areas.size());
  // Recast only marks gentle triangles and leaves the others untouched, so the array starts as all
  // obstacles. It is kept apart from geo.areas because Recast would write its own walkable id over
  // ours.
  std::vector<unsigned char> walkable(geo.areas.size(), RC_NULL_AREA);
  rcContext ctx(false);
  rcMarkWalkableTriangles(&ctx, slope, geo.vertices, geo.vertex_count, geo.triangles.data(), kept, walkable.data());
  for (size_t t = 0; t < walkable.size(); ++t)
    if (walkable[t] == RC_NULL_AREA) geo.areas[t] = RC_NULL_AREA;
  return geo;
}

// Tiles cover the geometry's x/z bounds.
Grid MakeGrid(const Geometry& geo, const SceneSettings& s) {
  Grid grid;
  // A collider far out makes more cells than an int holds; such a grid is
  // refused by the tile bound, without converting the count.
  constexpr double kMaxCells = 1e8;
  const double cs = s.nav_cell_size;
  if ((double(geo.bmax[0]) - geo.bmin[0]) / cs > kMaxCells || (double(geo.bmax[2]) - geo.bmin[2]) / cs > kMaxCells) {
    // 65536 by 65536 tiles is far over the limit in BakeNavTiles, which stops there before the
    // tile_width of 0 left here is divided by.
    grid.tiles_x = grid.tiles_z = 1 << 16;
    return grid;
  }
  int cells_x = 0, cells_z = 0;
  rcCalcGridSize(geo.bmin, geo.bmax, s.nav_cell_size, &cells_x, &cells_z);
  const int ts = s.nav_tile_size;
  // Rounds up so a partly filled last tile still counts: 130 cells in tiles of 64 give (130 + 63)
  // / 64 = 3. Geometry with no extent along an axis has 0 cells there and still gets one tile.
  grid.tiles_x = std::max(1, (cells_x + ts - 1) / ts);
  grid.tiles_z = std::max(1, (cells_z + ts - 1) / ts);
  grid.tile_width = static_cast<float>(ts) * s.nav_cell_size;
  return grid;
}

// A tile's triangles include those within the border around it, which still
// shape its edges.
void FillTileLists(const Geometry& geo, float border_width, Grid& grid) {
  grid.triangles.assign(size_t(grid.tiles_x) * size_t(grid.tiles_z), {});
  auto tile_of = [&](float v, float origin, int tiles) {
    const int t = static_cast<int>(std::floor((v - origin) / grid.tile_width));
    // Widening by the border can reach past the outer tiles, and geometry on the maximum edge can
    // land one tile too far; both are pulled back to the nearest real tile.
    return std::clamp(t, 0, tiles - 1);
  };
  const int count = static_cast<int>(geo.areas.size());
  for (int t = 0; t < count; ++t) {
    float lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
      const float* v = geo.vertices + geo.triangles[size_t(t) * 3 + size_t(k)] * 3;
      for (int a = 0; a < 3; ++a) {
        lo[a] = k == 0 ? v[a] : std::min(lo[a], v[a]);
        hi[a] = k == 0 ? v[a] : std::max(hi[a], v[a]);
      }
    }
    // The border is added on both sides. With tiles 16 wide and a border of 1.5, a triangle from
    // 15 to 15.5 is widened to 13.5..17 and goes to tiles 0 and 1.
    const int x0 = tile_of(lo[0] - border_width, geo.bmin[0], grid.tiles_x);
    const int x1 = tile_of(hi[0] + border_width, geo.bmin[0], grid.tiles_x);
    const int z0 = tile_of(lo[2] - border_width, geo.bmin[2], grid.tiles_z);
    const int z1 = tile_of(hi[2] + border_width, geo.bmin[2], grid.tiles_z);
    // Triangles are visited in ascending order, so each list is sorted and a tile rasterizes its
    // triangles in the same order on each bake. The box test may list a triangle that misses the
    // tile, which costs time but does not change the result.
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) grid.triangles[size_t(z) * size_t(grid.tiles_x) + size_t(x)].push_back(t);
  }
}

rcConfig BaseConfig(const SceneSettings& s) {
  rcConfig cfg{};
  cfg.cs = s.nav_cell_size;
  cfg.ch = s.nav_cell_height;
  cfg.walkableSlopeAngle = s.agent_slope;
  // Height and radius round up and climb rounds down, so the voxel agent is never smaller or more
  // able than the real one. At a cell size and height of 0.25, a radius of 0.6 becomes 3 cells and
  // a climb of 0.6 becomes 2.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agent_height / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agent_climb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agent_radius / cfg.cs));
  // From here on lengths are in cells: 12 world units at a cell size of 0.25 are 48 cells. The
  // region areas below are counts of cells.
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  // Detour's polygons have a fixed number of corners, so Recast must not merge beyond it.
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.tileSize = s.nav_tile_size;
  // The border has to cover the erosion radius, or the tile's edge would be eroded as if the world
  // ended there; three more cells leave a margin. A radius of 3 gives a border of 6, and a tile of
  // 64 cells is then voxelized as 76 by 76.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.width;
  cfg.detailSampleDist = cfg.cs * 6;
  cfg.detailSampleMaxError = cfg.ch;
  return cfg;
}

struct TileResult {
  NavTileData tile;
  // Null also for a tile that is merely empty; that is how BakeNavTiles tells no ground from an
  // error. Points at a string literal, so it outlives the baker.
  const char* failed_step = nullptr;
};

// Builds tiles one after another; one per worker thread, with its own scratch.
class TileBaker {
 public:
  // Geometry, grid and settings are held by reference and must outlive the baker; BuildTiles joins
  // its threads before they can go away.
  TileBaker(const Geometry& geo, const Grid& grid, const rcConfig& base, const SceneSettings& s)
      : geo_(geo), grid_(grid), base_(base), settings_(s) {}

  TileResult Build(int tx, int tz) {
    // The baker is reused for many tiles, so an earlier failure must not be reported for this one.
    failed_ = nullptr;
    TileResult result;
    result.tile = BuildTile(tx, tz);
    result.failed_step = failed_;
    return result;
  }

 private:
  NavTileData BuildTile(int tx, int tz) {
    const auto& list = grid_.triangles[size_t(tz) * size_t(grid_.tiles_x) + size_t(tx)];
    if (list.empty()) return NavTileData();
    const rcConfig cfg = TileConfig(tx, tz);
    GatherTriangles(list);
    RecastPtr<rcCompactHeightfield> chf = Voxelize(cfg);
    if (!chf) return NavTileData();
    RecastPtr<rcPolyMesh> pmesh;
    RecastPtr<rcPolyMeshDetail> dmesh;
    if (!BuildPolygons(cfg, *chf, pmesh, dmesh)) return NavTileData();
    // The detail mesh was the last step to read the voxels; freeing them here lowers the peak
    // memory of each worker.
    chf.reset();
    return CreateTileData(tx, tz, *pmesh, *dmesh);
  }

  // Remembers the first step of the tile that failed.
  bool Check(bool ok, const char* step) {
    if (!ok && !failed_) failed_ = step;
    return ok;
  }

  rcConfig TileConfig(int tx, int tz) const {
    rcConfig cfg = base_;
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    // Bounds include the border: with tiles 16 wide and a border of 1.5, tile 1 runs from 14.5 to
    // 33.5 past the origin. The y bounds are those of the whole geometry, so heights are quantized
    // from the same base in all tiles and neighbouring edges line up.
    cfg.bmin[0] = geo_.bmin[0] + static_cast<float>(tx) * grid_.tile_width - border;
    cfg.bmin[1] = geo_.bmin[1];
    cfg.bmin[2] = geo_.bmin[2] + static_cast<float>(tz) * grid_.tile_width - border;
    cfg.bmax[0] = geo_.bmin[0] + static_cast<float>(tx + 1) * grid_.tile_width + border;
    cfg.bmax[1] = geo_.bmax[1];
    cfg.bmax[2] = geo_.bmin[2] + static_cast<float>(tz + 1) * grid_.tile_width + border;
    return cfg;
  }

  void GatherTriangles(const std::vector<int>& list) {
    // Clearing keeps the capacity, so later tiles rarely allocate. The copied indices still refer
    // to the shared vertex array, which is why Voxelize passes the full vertex count.
    triangles_.clear();
    areas_.clear();
    for (int t : list) {
      const int* tri = &geo_.triangles[size_t(t) * 3];
      triangles_.insert(triangles_.end(), tri, tri + 3);
      areas_.push_back(geo_.areas[size_t(t)]);
    }
  }

  // Triangles to a filtered, eroded compact heightfield with regions.
  RecastPtr<rcCompactHeightfield> Voxelize(const rcConfig& cfg) {
    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!Check(solid && rcCreateHeightfield(&ctx_, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch),
               "heightfield"))
      return nullptr;
    const int count = static_cast<int>(areas_.size());
    if (!Check(rcRasterizeTriangles(&ctx_, geo_.vertices, geo_.vertex_count, triangles_.data(), areas_.data(), count,
                                    *solid, cfg.walkableClimb),
               "rasterize"))
      return nullptr;
    // The order matters: this filter can make spans walkable (a low step beside ground), while the
    // next two only take walkability away. Run later, it could give back spans they had removed.
    rcFilterLowHangingWalkableObstacles(&ctx_, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx_, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx_, cfg.walkableHeight, *solid);
    RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!Check(chf && rcBuildCompactHeightfield(&ctx_, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf),
               "compact heightfield"))
      return nullptr;
    solid.reset();
    // Eroding by the agent radius leaves the ground where its centre may stand, so it must come
    // before the regions are formed.
    if (!Check(rcErodeWalkableArea(&ctx_, cfg.walkableRadius, *chf), "erode")) return nullptr;
    // Watershed regions: the best polygons for open ground, and a pure
    // function of the tile's heightfield.
    if (!Check(rcBuildDistanceField(&ctx_, *chf), "distance field")) return nullptr;
    // Needs the distance field from the step above. The border cells become regions of their own
    // that yield no polygons, so the finished tile ends at its true edge.
    if (!Check(rcBuildRegions(&ctx_, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea), "regions"))
      return nullptr;
    return chf;
  }

  bool BuildPolygons(const rcConfig& cfg, rcCompactHeightfield& chf, RecastPtr<rcPolyMesh>& pmesh,
                     RecastPtr<rcPolyMeshDetail>& dmesh) {
    RecastPtr<rcContourSet> cset(rcAllocContourSet());
    if (!Check(cset && rcBuildContours(&ctx_, chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset), "contours"))
      return false;
    // No contours means no walkable ground, not an error, so Check is not called and the tile just
    // stays empty.
    if (cset->nconts == 0) return false;
    pmesh.reset(rcAllocPolyMesh());
    if (!Check(pmesh && rcBuildPolyMesh(&ctx_, *cset, cfg.maxVertsPerPoly, *pmesh), "polygons")) return false;
    dmesh.reset(rcAllocPolyMeshDetail());
    if (!Check(
            dmesh && rcBuildPolyMeshDetail(&ctx_, *pmesh, chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh),
            "detail mesh"))
      return false;
    return pmesh->npolys > 0;
  }

  // Detour keeps our area ids as they are; the polygon flags carry one bit
  // per area so that a query's area mask is its include filter.
  NavTileData CreateTileData(int tx, int tz, rcPolyMesh& pmesh, rcPolyMeshDetail& dmesh) {
    // Polygons store 16-bit vertex indices with 0xffff reserved, so Detour would refuse such a
    // tile; testing here gives the log a clearer step name.
    if (!Check(pmesh.nverts < 0xffff, "tile vertex limit")) return NavTileData();
    for (int i = 0; i < pmesh.npolys; ++i) {
      // Undoes the shift made in RecastArea. Input area 3 was baked as 4, becomes 3 again here and
      // gets the flag 1 << 3 = 8.
      const int area = std::clamp(int(pmesh.areas[i]) - 1, 0, NavMesh::kMaxAreas - 1);
      pmesh.areas[i] = static_cast<unsigned char>(area);
      pmesh.flags[i] = static_cast<unsigned short>(1u << area);
    }
    dtNavMeshCreateParams params{};
    params.verts = pmesh.verts;
    params.vertCount = pmesh.nverts;
    params.polys = pmesh.polys;
    params.polyAreas = pmesh.areas;
    params.polyFlags = pmesh.flags;
    params.polyCount = pmesh.npolys;
    params.nvp = pmesh.nvp;
    params.detailMeshes = dmesh.meshes;
    params.detailVerts = dmesh.verts;
    params.detailVertsCount = dmesh.nverts;
    params.detailTris = dmesh.tris;
    params.detailTriCount = dmesh.ntris;
    // Detour wants the agent in world units here, unlike the cell counts in the Recast config.
    params.walkableHeight = settings_.agent_height;
    params.walkableRadius = settings_.agent_radius;
    params.walkableClimb = settings_.agent_climb;
    params.tileX = tx;
    params.tileY = tz;
    params.tileLayer = 0;
    // Recast has already taken the border off these bounds when it built the contours.
    rcVcopy(params.bmin, pmesh.bmin);
    rcVcopy(params.bmax, pmesh.bmax);
    params.cs = base_.cs;
    params.ch = base_.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!Check(dtCreateNavMeshData(&params, &data, &size), "tile data")) return NavTileData();
    // Takes ownership at once, so the block is freed if the tile is dropped.
    NavTileData tile(data, size);
    tile.tile_x = tx;
    tile.tile_z = tz;
    tile.polygons = pmesh.npolys;
    return tile;
  }

  const Geometry& geo_;
  const Grid& grid_;
  const rcConfig base_;
  const SceneSettings& settings_;
  rcContext ctx_{false};
  const char* failed_ = nullptr;
  std::vector<int> triangles_;
  std::vector<unsigned char> areas_;
};

// The cores this process may run on, not the machine's: under taskset or a
// container's CPU limit more workers would only take turns.
int UsableCores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  // hardware_concurrency may return 0 when the count is unknown.
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

int WorkerCount(int threads, int tiles) {
  if (threads <= 0) threads = UsableCores();
  // More workers than tiles would have nothing to do. The inner max keeps the upper bound from
  // falling below 1.
  return std::clamp(threads, 1, std::max(1, tiles));
}

// Workers take the next unbuilt tile until none is left; each result lands in
// its tile's own slot.
std::vector<TileResult> BuildTiles(const Geometry& geo, const Grid& grid, const rcConfig& base, const SceneSettings& s,
                                   int threads) {
  const int count = grid.tiles_x * grid.tiles_z;
  // Sized before the threads start and never resized, so workers write to separate elements
  // without a lock; the atomic counter is the one thing they all change.
  std::vector<TileResult> results(static_cast<size_t>(count));
  std::atomic<int> next{0};
  auto work = [&] {
    TileBaker baker(geo, grid, base, s);
    // The counter hands out each index once. With 5 tiles per row, index 7 is tile x 2, z 1.
    for (int i = next++; i < count; i = next++) results[size_t(i)] = baker.Build(i % grid.tiles_x, i / grid.tiles_x);
  };
  std::vector<std::thread> workers;
  // Starts at 1 because the calling thread works too: 4 workers mean 3 new threads.
  for (int t = 1; t < WorkerCount(threads, count); ++t) workers.emplace_back(work);
  work();
  for (std::thread& w : workers) w.join();
  return results;
}

}  // namespace

NavBakedTiles BakeNavTiles(const NavBakeInput& input, const SceneSettings& s, int threads) {
  NavBakedTiles out;
  if (!SettingsUsable(s)) {
    Log::Error("Navigation bake: cell sizes, tile size or agent size out of range");
    return out;
  }
  const Geometry geo = CollectGeometry(input, s.agent_slope);
  // No usable triangle is not logged; the caller sees ok still false.
  if (geo.areas.empty()) return out;
  const rcConfig base = BaseConfig(s);
  const float border_width = static_cast<float>(base.borderSize) * base.cs;
  Grid grid = MakeGrid(geo, s);
  constexpr long kMaxTiles = 1L << 20;
  // Has to come before FillTileLists, which allocates a list for each tile.
  if (long(grid.tiles_x) * long(grid.tiles_z) > kMaxTiles) {
    Log::Error("Navigation bake: the geometry spans too many tiles; is a collider far away from the world?");
    return out;
  }
  FillTileLists(geo, border_width, grid);
  std::vector<TileResult> results = BuildTiles(geo, grid, base, s, threads);

  out.ok = true;
  // The same corner TileConfig measures from, so Detour's tile coordinates match the baked ones.
  out.origin = glm::vec3(geo.bmin[0], geo.bmin[1], geo.bmin[2]);
  out.tile_width = grid.tile_width;
  out.tiles_x = grid.tiles_x;
  out.tiles_z = grid.tiles_z;
  for (size_t i = 0; i < results.size(); ++i) {
    TileResult& r = results[i];
    if (r.failed_step) {
      Log::Error("Navigation bake: tile " + std::to_string(int(i) % grid.tiles_x) + "," +
                 std::to_string(int(i) / grid.tiles_x) + " failed at " + r.failed_step);
      // One failed tile fails the whole bake, but the loop goes on so that the other failures are
      // logged as well.
      out.ok = false;
    }
    if (r.tile.empty()) continue;
    out.max_polygons = std::max(out.max_polygons, r.tile.polygons);
    out.tiles.push_back(std::move(r.tile));
  }
  return out;
}

}  // namespace hollowfen
