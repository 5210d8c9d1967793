#pragma once
// Draws the mesh of the object's MeshFilter: sub-mesh i with material slot i
// (the last slot serves any sub-meshes beyond the slots).
#include <vector>

#include <glm/glm.hpp>

#include "platform/bounds.h"
#include "platform/component.h"
#include "platform/render/material.h"

namespace hollowfen {

class MeshFilter;

class MeshRenderer : public Component {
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
  // the object's position when it has no mesh.
  Bounds bounds() const;
};

}  // namespace hollowfen
