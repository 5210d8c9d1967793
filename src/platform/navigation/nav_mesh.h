#pragma once
// The walkable surface of a scene and the path queries over it.
//
// The mesh is baked from triangles (usually the scene's static, non-trigger
// colliders) for one agent size. The world's x/z plane is cut into square
// tiles that bake independently on worker threads; tiles are then joined in
// tile order, so the result is the same whatever the number of threads.
// A query only touches the tiles near its path.
//
// Areas: every walkable triangle carries an area id from 0 to kMaxAreas - 1
// (0 is plain ground). Queries take an area mask: bit i allows area i.
//
// Baking and queries belong to the main thread; CalculatePath and
// SamplePosition are also safe to call from other threads while no bake runs.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene.h"

namespace hollowfen {

struct NavBakedTiles;

enum class NavPathStatus {
  Complete,  // reaches the end point
  Partial,   // ends on the mesh as close to the end point as the mesh allows
  Invalid,   // no path: start or end off the mesh, or nothing walkable allowed
};

struct NavPath {
  NavPathStatus status = NavPathStatus::Invalid;
  // Corners of the straight path in walking order, start and end included,
  // on the mesh surface. Empty when Invalid.
  std::vector<glm::vec3> corners;
};

// A triangle soup to bake, in world space.
struct NavBakeInput {
  static constexpr int kNotWalkable = -1;  // blocks agents, never walked on

  std::vector<glm::vec3> vertices;
  // Three vertex indices per triangle, facing where cross(b - a, c - a)
  // points (the winding of Mesh): only faces turned up can be walked on.
  std::vector<int> triangles;
  // One area id per triangle, or kNotWalkable; empty means area 0 everywhere.
  // Triangles steeper than the agent's slope are never walkable.
  std::vector<int> areas;

  void Append(const std::vector<glm::vec3>& more_vertices, const std::vector<int>& more_triangles, int area = 0);
};

// The baked surface as triangles, e.g. to draw or to compare two bakes.
// Per tile in tile order: the tile's vertices, then its triangles, which
// follow the surface height closely.
struct NavTriangulation {
  std::vector<glm::vec3> vertices;
  std::vector<int> indices;  // three per triangle
  std::vector<int> areas;    // per triangle
};

class NavMesh : public SceneService {
 public:
  static constexpr int kMaxAreas = 16;
  static constexpr int kAllAreas = -1;

  explicit NavMesh(Scene& scene);
  ~NavMesh() override;
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // The current scene's mesh; null when that scene has none baked.
  static NavMesh* Current();

  // Replaces the mesh with one baked from `input` for the agent and cell
  // sizes of `settings`. threads <= 0: one per usable core. False (and no mesh) when
  // nothing walkable came out or the bake failed; failures are logged.
  bool Bake(const NavBakeInput& input, const SceneSettings& settings, int threads = 0);
  // Bakes the scene's static (no rigid body), non-trigger, active colliders
  // with the scene's own settings.
  bool BakeFromScene(int threads = 0);
  void Clear();

  bool baked() const;
  // The last bake came from the kept copy of an identical bake (nav_cache.h).
  bool fromCache() const { return from_cache_; }
  int tileCount() const;  // tiles holding at least one polygon
  int polygonCount() const;

  // Path from `from` to `to` over the areas of `area_mask`. Both points are
  // first moved to the nearest mesh point within four agent radii sideways
  // and one agent height up or down. True unless Invalid.
  bool CalculatePath(const glm::vec3& from, const glm::vec3& to, int area_mask, NavPath& out) const;
  // The nearest mesh point within `max_distance` of `point`.
  bool SamplePosition(const glm::vec3& point, float max_distance, glm::vec3& out, int area_mask = kAllAreas) const;

  NavTriangulation CalculateTriangulation() const;

  struct Impl;

 private:
  bool Assemble(NavBakedTiles& baked, const SceneSettings& settings, bool quiet);

  Scene& scene_;
  std::unique_ptr<Impl> impl_;
  bool from_cache_ = false;
};

}  // namespace hollowfen
