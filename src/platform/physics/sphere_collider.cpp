/*
 * Describes a sphere with unscaled centre and radius; scale is applied when PlaceShape places it.
 */
#include "platform/physics/sphere_collider.h"

namespace hollowfen {

HF_REGISTER_DERIVED_COMPONENT(SphereCollider, Collider, 0, HF_FIELD(radius))

ColliderShape SphereCollider::shape() const {
  ColliderShape s;
  s.kind = ShapeKind::Sphere;
  s.center = center;
  s.radius = radius;
  return s;
}

}  // namespace hollowfen
