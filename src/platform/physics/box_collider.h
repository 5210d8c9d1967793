#pragma once
// A box around `center`, `size` long on each local axis.
#include <glm/glm.hpp>

#include "platform/physics/collider.h"

namespace hollowfen {

class BoxCollider : public Collider {
 public:
  HF_COMPONENT_TYPE(BoxCollider)

  glm::vec3 size{1.0f};

  ColliderShape shape() const override;
};

}  // namespace hollowfen
