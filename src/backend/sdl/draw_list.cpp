#include "backend/sdl/draw_list.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

#include "backend/sdl/frustum.h"
#include "platform/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/renderer_list.h"
#include "platform/scene.h"
#include "platform/transform.h"

namespace hollowfen {

namespace {

constexpr size_t kMaterialBuckets = 1024;

size_t HashOf(const Material& m) {
  size_t h = std::hash<std::string>()(m.texture);
  auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
  for (int i = 0; i < 4; ++i) mix(std::hash<float>()(m.color[i]));
  mix(static_cast<size_t>(m.blend_mode));
  mix(static_cast<size_t>(m.render_queue + 1));
  mix(std::hash<float>()(m.cutoff));
  return h;
}

InstanceData InstanceOf(const glm::mat4& model) { return {model, glm::transpose(glm::inverse(glm::mat3(model)))}; }

bool CastsInto(const Material& m) {
  if (m.IsTransparent()) return false;
  // Without a picture, a cutout material is either wholly drawn or wholly cut.
  return m.blend_mode != BlendMode::Cutout || m.color.w >= m.cutoff;
}

// The middle extent: a round shape's radius however it is turned (a lying log's
// length and a disc's flatness are the other two).
float RoundRadius(const glm::vec3& e) { return std::max(std::min(e.x, e.y), std::min(std::max(e.x, e.y), e.z)); }

}  // namespace

void DrawList::Clear() {
  materials.clear();
  instances.clear();
  opaque.clear();
  transparent.clear();
  casters.clear();
  outlines.clear();
  scratch_.clear();
  opaque_items_.clear();
  transparent_items_.clear();
  caster_items_.clear();
  material_buckets_.resize(kMaterialBuckets);
  for (auto& bucket : material_buckets_) bucket.clear();
  recent_.fill(UINT32_MAX);
  recent_next_ = 0;
  recent_meshes_.fill({nullptr, nullptr});
  recent_mesh_next_ = 0;
  renderers = 0;
  coarse = 0;
}

const GpuMesh* DrawList::GpuFor(const std::shared_ptr<Mesh>& mesh, MeshSource& meshes) {
  // Nothing edits a mesh while the list is built, so one look-up a frame per
  // mesh serves every copy of it.
  for (const auto& [source, gpu] : recent_meshes_)
    if (source == mesh.get() && source) return gpu;
  const GpuMesh* gpu = meshes.Get(mesh);
  recent_meshes_[recent_mesh_next_] = {mesh.get(), gpu};
  recent_mesh_next_ = (recent_mesh_next_ + 1) % recent_meshes_.size();
  return gpu;
}

uint32_t DrawList::Intern(const Material& m) {
  // Neighbours in the list mostly repeat a handful of materials (a tree's bark
  // and leaves): comparing those few is cheaper than hashing.
  for (uint32_t id : recent_)
    if (id < materials.size() && materials[id] == m) return id;
  const uint32_t id = Lookup(m);
  recent_[recent_next_] = id;
  recent_next_ = (recent_next_ + 1) % recent_.size();
  return id;
}

uint32_t DrawList::Lookup(const Material& m) {
  auto& bucket = material_buckets_[HashOf(m) % kMaterialBuckets];
  for (uint32_t id : bucket)
    if (materials[id] == m) return id;
  const auto id = static_cast<uint32_t>(materials.size());
  materials.push_back(m);
  bucket.push_back(id);
  return id;
}

void DrawList::Build(const Scene& scene, const Frustum& view, const glm::vec3& eye, const Frustum* shadow_box,
                     MeshSource& meshes, float focal_pixels) {
  Clear();
  const RendererList* list = scene.FindService<RendererList>();
  if (!list) return;
  renderers = list->renderers().size();
  // Each cell is judged once; the renderers are then visited in the list's
  // order, which follows memory better than a walk cell by cell.
  using Side = Frustum::Side;
  const std::vector<RendererList::Cell>& cells = list->Cells();
  verdicts_.resize(cells.size());
  for (size_t c = 0; c < cells.size(); ++c) {
    const RendererList::Cell& cell = cells[c];
    Side in_view = Side::Outside, in_sun = Side::Outside;
    if (!cell.members.empty()) {
      in_view = cell.loose ? Side::Crossing : view.Classify(cell.bounds);
      if (shadow_box) in_sun = cell.loose ? Side::Crossing : shadow_box->Classify(cell.bounds);
    }
    verdicts_[c] = {in_view, in_sun};
  }
  // The cells are read from a compact array: most renderers lie in cells out
  // of both and are never touched.
  const std::vector<int32_t>& cell_of = list->CellsOfRenderers();
  const std::vector<MeshRenderer*>& all = list->renderers();
  for (size_t i = 0; i < all.size(); ++i) {
    const auto [in_view, in_sun] = verdicts_[static_cast<size_t>(cell_of[i])];
    if (in_view == Side::Outside && in_sun == Side::Outside) continue;
    MeshRenderer* r = all[i];
    const Bounds& world = RendererList::FiledBounds(*r);
    const bool seen = in_view == Side::Inside || (in_view == Side::Crossing && view.Intersects(world));
    const bool casts =
        r->cast_shadows && (in_sun == Side::Inside || (in_sun == Side::Crossing && shadow_box->Intersects(world)));
    if (seen || casts) Gather(*r, world, seen, casts, eye, meshes, focal_pixels);
  }

  // Opaque: group equal draws, then the groups front to back within a queue.
  std::sort(opaque_items_.begin(), opaque_items_.end(), [](const Item& a, const Item& b) {
    return std::tie(a.group, a.mesh, a.depth) < std::tie(b.group, b.mesh, b.depth);
  });
  AddBatches(opaque_items_, opaque, true);
  std::stable_sort(opaque.begin(), opaque.end(), [](const DrawBatch& a, const DrawBatch& b) {
    return std::tie(a.queue, a.depth) < std::tie(b.queue, b.depth);
  });

  // Blended: strictly back to front; only neighbours that match share a draw.
  std::sort(transparent_items_.begin(), transparent_items_.end(), [](const Item& a, const Item& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    return a.depth > b.depth;
  });
  AddBatches(transparent_items_, transparent, false);

  std::sort(caster_items_.begin(), caster_items_.end(),
            [](const Item& a, const Item& b) { return std::tie(a.mesh, a.group) < std::tie(b.mesh, b.group); });
  AddBatches(caster_items_, casters, true);

  for (DrawBatch& o : outlines) {
    const uint32_t scratch = o.first;
    o.first = static_cast<uint32_t>(instances.size());
    instances.push_back(scratch_[scratch]);
  }
}

void DrawList::Gather(MeshRenderer& r, const Bounds& world, bool seen, bool casts, const glm::vec3& eye,
                      MeshSource& meshes, float focal_pixels) {
  MeshFilter* filter = r.filter();
  if (!filter) return;
  const float depth = glm::length(world.center - eye);
  const GpuMesh* gpu = nullptr;
  if (focal_pixels > 0 && depth > kCoarseNearest && !r.outline) {
    if (const auto& coarse_mesh = filter->coarseMesh()) {
      const float share = std::max(filter->coarseError() / kCoarseErrorPixels, 1.0f / kCoarseRadiusPixels);
      if (depth > focal_pixels * share * RoundRadius(world.extents)) gpu = GpuFor(coarse_mesh, meshes);
      if (gpu) ++coarse;
    }
  }
  if (!gpu) gpu = GpuFor(filter->mesh(), meshes);
  if (!gpu) return;
  const glm::mat4& model = r.transform().localToWorldMatrix();

  const auto instance = static_cast<uint32_t>(scratch_.size());
  scratch_.push_back(InstanceOf(model));
  if (r.outline) {
    // A hover outline is only the line around the mesh, never the mesh itself.
    // `first` holds the scratch index until the outlines get their copies below.
    if (seen) outlines.push_back({gpu, -1, 0, false, 0, depth, instance, 1, r.outline_color});
    return;
  }
  for (int s = 0; s < static_cast<int>(gpu->submeshes.size()); ++s) {
    const Material& m = r.MaterialFor(s);
    if (seen) {
      Item item{gpu, s, Intern(m), r.receive_shadows, m.renderQueue(), depth, instance};
      if (focal_pixels > 0 && static_cast<size_t>(s) < gpu->tails.size())
        item.trim = Behind(gpu->tails[static_cast<size_t>(s)], scratch_.back(), eye);
      item.group = GroupOf(item);
      (m.IsTransparent() ? transparent_items_ : opaque_items_).push_back(item);
    }
    if (casts && CastsInto(m)) {
      Item item{gpu, s, 0, false, 0, depth, instance};
      item.group = GroupOf(item);
      caster_items_.push_back(item);
    }
  }
}

uint32_t DrawList::Behind(const FlatTail& tail, const InstanceData& copy, const glm::vec3& eye) {
  if (tail.index_count == 0) return 0;
  // A mirrored copy turns its winding over: culling then keeps the other side.
  if (glm::determinant(glm::mat3(copy.model)) <= 0) return 0;
  const glm::vec3 at = glm::vec3(copy.model * glm::vec4(tail.normal * tail.offset, 1.0f));
  const glm::vec3 facing = copy.normal * tail.normal;
  const float length = glm::length(facing);
  if (!(length > 0)) return 0;
  const glm::vec3 to_eye = eye - at;
  // Only clearly behind: near the plane the rasteriser's own rounding decides.
  return glm::dot(to_eye, facing / length) < -1e-3f * (1.0f + glm::length(to_eye)) ? tail.index_count : 0;
}

float CoarseFocalPixels(ShadowQuality quality, const Camera& camera, int height_pixels) {
  if (quality != ShadowQuality::Low || camera.orthographic || camera.fov <= 0 || height_pixels <= 0) return 0;
  return static_cast<float>(height_pixels) / (2.0f * std::tan(glm::radians(camera.fov) * 0.5f));
}

uint64_t DrawList::GroupOf(const Item& i) {
  // Queue first, so the opaque sort keeps the queues in order.
  return static_cast<uint64_t>(static_cast<uint16_t>(i.queue + 0x8000)) << 48 |
         static_cast<uint64_t>(i.material & 0xFFFFFFu) << 24 | static_cast<uint64_t>(i.submesh & 0x3FFFFF) << 2 |
         (i.trim ? 2u : 0u) | (i.receive_shadows ? 1u : 0u);
}

bool DrawList::SameBatch(const Item& a, const Item& b) {
  return a.mesh == b.mesh && a.submesh == b.submesh && a.material == b.material &&
         a.receive_shadows == b.receive_shadows && a.queue == b.queue && a.trim == b.trim;
}

void DrawList::AddBatches(std::vector<Item>& items, std::vector<DrawBatch>& out, bool nearest_depth) {
  for (size_t i = 0; i < items.size();) {
    size_t j = i + 1;
    while (j < items.size() && SameBatch(items[i], items[j])) ++j;
    DrawBatch b{items[i].mesh,
                items[i].submesh,
                items[i].material,
                items[i].receive_shadows,
                items[i].queue,
                items[i].depth,
                static_cast<uint32_t>(instances.size()),
                static_cast<uint32_t>(j - i),
                glm::vec4(1.0f),
                items[i].trim};
    for (size_t k = i; k < j; ++k) {
      instances.push_back(scratch_[items[k].instance]);
      b.depth = std::min(b.depth, items[k].depth);
    }
    if (!nearest_depth) b.depth = items[i].depth;  // blended: the sort order stands
    out.push_back(b);
    i = j;
  }
}

}  // namespace hollowfen
