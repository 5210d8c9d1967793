#pragma once
// Draws the mesh of the object's MeshFilter: sub-mesh i with material slot i
// (the last slot serves any sub-meshes beyond the slots).
#include <vector>

#include <glm/glm.hpp>

#include "platform/bounds.h"
#include "platform/component.h"
#include "platform/ref.h"
#include "platform/render/material.h"

namespace hollowfen {

class MeshFilter;

class MeshRenderer final : public Component {
 public:
  HF_COMPONENT_TYPE(MeshRenderer)

  std::vector<Material> materials;
  bool cast_shadows = true;
  bool receive_shadows = true;
  // A hover outline: the window draws only a line of this colour around the
  // mesh, not the mesh itself.
  bool outline = false;
  glm::vec4 outline_color{1.0f, 0.85f, 0.3f, 1.0f};

  // The first slot; one default slot is added when there is none.
  Material& material();
  // The material sub-mesh `index` is drawn with (a default one when there are
  // no slots).
  const Material& MaterialFor(int submesh) const;

  MeshFilter* filter() const;
  // World-space box of the mesh under the object's transform; a zero box at
  // the object's position when it has no mesh. Kept until the transform or the
  // mesh changes.
  Bounds bounds() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RendererList;
  int list_index_ = -1;
  // Where the list's grid filed it, and the world box it was filed with.
  int grid_cell_ = -1;
  int grid_slot_ = -1;
  int pending_slot_ = -1;  // in the list's renderers to refile
  Bounds grid_bounds_;
  mutable Ref<MeshFilter> filter_;
  mutable Bounds world_bounds_;
  mutable Bounds bounds_source_;  // the mesh's own box the cache was made from
  mutable const void* bounds_mesh_ = nullptr;
  mutable uint32_t bounds_change_ = 0;
  mutable bool bounds_valid_ = false;
};

}  // namespace hollowfen
