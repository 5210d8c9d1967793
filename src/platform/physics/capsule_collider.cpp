/*
 * Registers the capsule collider's own fields and describes its shape, with the direction as an
 * axis index: Y becomes 1.
 */
#include "platform/physics/capsule_collider.h"

namespace hollowfen {

HF_REGISTER_DERIVED_COMPONENT(CapsuleCollider, Collider, 0, HF_FIELD(radius), HF_FIELD(height), HF_FIELD(direction))

ColliderShape CapsuleCollider::shape() const {
  ColliderShape s;
  s.kind = ShapeKind::Capsule;
  s.center = center;
  s.radius = radius;
  s.height = height;
  s.axis = static_cast<int>(direction);
  return s;
}

}  // namespace hollowfen
