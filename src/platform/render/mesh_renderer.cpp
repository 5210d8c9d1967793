/*
 * Puts an object's mesh and materials on the scene's renderer list while enabled. It caches the
 * filter beside it and the mesh's world box, which is worked out afresh only when a check against
 * its sources fails.
 */
#include "platform/render/mesh_renderer.h"

#include <algorithm>

#include "platform/render/mesh_filter.h"
#include "platform/render/renderer_list.h"
#include "platform/scene.h"
#include "platform/transform.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(MeshRenderer, 0, HF_FIELD(materials), HF_FIELD(cast_shadows), HF_FIELD(receive_shadows))

Material& MeshRenderer::material() {
  if (materials.empty()) materials.emplace_back();
  return materials.front();
}

const Material& MeshRenderer::MaterialFor(int submesh) const {
  static const Material kDefault;
  if (materials.empty()) return kDefault;
  // With three slots, sub-mesh 5 takes slot 2 and a negative index takes slot 0.
  const size_t i = static_cast<size_t>(std::clamp(submesh, 0, static_cast<int>(materials.size()) - 1));
  return materials[i];
}

void MeshRenderer::OnEnable() { scene().Service<RendererList>().Add(this); }
void MeshRenderer::OnDisable() {
  if (RendererList* list = scene().FindService<RendererList>()) list->Remove(this);
}

MeshFilter* MeshRenderer::filter() const {
  if (MeshFilter* f = filter_.get()) return f;
  // A miss is not remembered, so a filter added later is still found.
  MeshFilter* f = GetComponent<MeshFilter>();
  filter_ = f;
  return f;
}

Bounds MeshRenderer::bounds() const {
  MeshFilter* f = filter();
  const auto& mesh = f ? f->mesh() : nullptr;
  if (!mesh) return Bounds(transform().position(), glm::vec3(0.0f));
  const Transform& t = transform();
  // The address alone would miss a box recalculated within the same mesh, or a new mesh allocated
  // where a freed one lay, so the source box is compared as well.
  if (bounds_valid_ && bounds_mesh_ == mesh.get() && bounds_change_ == t.change_count() &&
      bounds_source_.center == mesh->bounds.center && bounds_source_.extents == mesh->bounds.extents)
    return world_bounds_;
  world_bounds_ = mesh->bounds.Transformed(t.localToWorldMatrix());
  bounds_source_ = mesh->bounds;
  bounds_mesh_ = mesh.get();
  bounds_change_ = t.change_count();
  bounds_valid_ = true;
  return world_bounds_;
}

}  // namespace hollowfen
