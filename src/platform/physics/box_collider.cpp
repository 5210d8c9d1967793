/*
 * Registers the box collider with its size field and describes it as a Box shape.
 */
#include "platform/physics/box_collider.h"

namespace hollowfen {

HF_REGISTER_DERIVED_COMPONENT(BoxCollider, Collider, 0, HF_FIELD(size))

ColliderShape BoxCollider::shape() const {
  ColliderShape s;
  s.kind = ShapeKind::Box;
  s.center = center;
  s.size = size;
  return s;
}

}  // namespace hollowfen
