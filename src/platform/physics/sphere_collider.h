#pragma once
// A sphere around `center`. Scaled by the largest axis of the object's scale.
#include "platform/physics/collider.h"

namespace hollowfen {

class SphereCollider : public Collider {
 public:
  HF_COMPONENT_TYPE(SphereCollider)

  float radius = 0.5f;

  ColliderShape shape() const override;
};

}  // namespace hollowfen
