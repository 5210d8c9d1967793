#include "platform/render/mesh_renderer.h"

#include <algorithm>

#include "platform/render/mesh_filter.h"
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
  const size_t i = static_cast<size_t>(std::clamp(submesh, 0, static_cast<int>(materials.size()) - 1));
  return materials[i];
}

MeshFilter* MeshRenderer::filter() const { return GetComponent<MeshFilter>(); }

Bounds MeshRenderer::bounds() const {
  MeshFilter* f = filter();
  const auto& mesh = f ? f->mesh() : nullptr;
  if (!mesh) return Bounds(transform().position(), glm::vec3(0.0f));
  return mesh->bounds.Transformed(transform().localToWorldMatrix());
}

}  // namespace hollowfen
