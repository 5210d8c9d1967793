#pragma once
// One frame's draws, gathered from the scene's mesh renderers and sorted the
// way the render queues ask: opaque and cutout batches front to back, then
// blended draws back to front. Copies of one mesh with one material become a
// single instanced batch, so a forest of identical trees is a handful of
// draws. Shadow casters are batched by mesh alone.
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "backend/sdl/frustum.h"
#include "backend/sdl/gl_mesh_cache.h"
#include "platform/render/material.h"
#include "platform/render/shadow_quality.h"

namespace hollowfen {

class Camera;
class MeshRenderer;
class Scene;

struct DrawBatch {
  const GpuMesh* mesh = nullptr;
  int submesh = 0;        // -1: every sub-mesh (outlines)
  uint32_t material = 0;  // into DrawList::materials
  bool receive_shadows = true;
  int queue = 0;
  float depth = 0;     // distance from the camera, for sorting
  uint32_t first = 0;  // into DrawList::instances
  uint32_t count = 0;
  glm::vec4 color{1.0f};  // outlines
  uint32_t trim = 0;      // indices left off the sub-mesh's end (its flat tail, facing away)
};

class DrawList {
 public:
  // A copy takes its filter's coarse mesh, in the view and in the shadow,
  // once its outline would move by under this many pixels...
  static constexpr float kCoarseErrorPixels = 1.0f;
  // ...and it is at most this many pixels in radius, so that a near trunk
  // does not visibly lose facets.
  static constexpr float kCoarseRadiusPixels = 10.0f;
  // Never around the player, however small the part (a hand, a leg).
  static constexpr float kCoarseNearest = 30.0f;

  // `shadow_box` null: no shadow casters this frame. `focal_pixels`: the
  // lens's pixels per unit of size at unit distance, for the coarse meshes;
  // 0 draws every copy with its own mesh. Where it is set (a perspective lens
  // at the low setting) copies seen from behind their flat tail leave it off.
  void Build(const Scene& scene, const Frustum& view, const glm::vec3& eye, const Frustum* shadow_box,
             MeshSource& meshes, float focal_pixels = 0.0f);

  std::vector<Material> materials;
  std::vector<InstanceData> instances;
  std::vector<DrawBatch> opaque;       // opaque and cutout, in drawing order
  std::vector<DrawBatch> transparent;  // fade and transparent, in drawing order
  std::vector<DrawBatch> casters;
  std::vector<DrawBatch> outlines;
  size_t renderers = 0;  // seen this frame (before culling)
  size_t coarse = 0;     // copies drawn with their coarse mesh

 private:
  struct Item {
    const GpuMesh* mesh;
    int submesh;
    uint32_t material;
    bool receive_shadows;
    int queue;
    float depth;
    uint32_t instance;  // into scratch_
    uint32_t trim = 0;
    uint64_t group = 0;  // queue, material, sub-mesh, trim and shadows packed for sorting
  };
  void Clear();
  void Gather(MeshRenderer& r, const Bounds& world, bool seen, bool casts, const glm::vec3& eye, MeshSource& meshes,
              float focal_pixels);
  const GpuMesh* GpuFor(const std::shared_ptr<Mesh>& mesh, MeshSource& meshes);
  uint32_t Intern(const Material& m);
  uint32_t Lookup(const Material& m);
  static uint64_t GroupOf(const Item& i);
  // The indices to leave off: the tail's when the eye is behind it.
  static uint32_t Behind(const FlatTail& tail, const InstanceData& copy, const glm::vec3& eye);
  static bool SameBatch(const Item& a, const Item& b);
  void AddBatches(std::vector<Item>& items, std::vector<DrawBatch>& out, bool nearest_depth);

  std::vector<std::pair<Frustum::Side, Frustum::Side>> verdicts_;  // per grid cell: view, sun
  std::vector<InstanceData> scratch_;
  std::vector<Item> opaque_items_, transparent_items_, caster_items_;
  std::vector<std::vector<uint32_t>> material_buckets_;  // hash -> materials, open hashing
  std::array<uint32_t, 4> recent_{};                     // materials interned last
  size_t recent_next_ = 0;
  std::array<std::pair<const Mesh*, const GpuMesh*>, 8> recent_meshes_{};  // this frame's look-ups
  size_t recent_mesh_next_ = 0;
};

// The `focal_pixels` for DrawList::Build: coarse meshes only where the player
// chose cheap frames (the low setting, a perspective lens); 0 otherwise, so the
// high setting draws every copy as authored.
float CoarseFocalPixels(ShadowQuality quality, const Camera& camera, int height_pixels);

}  // namespace hollowfen
