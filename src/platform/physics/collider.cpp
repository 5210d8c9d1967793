/*
 * Links a component's enable, disable and destroy calls to the scene's physics world, which tracks
 * the collider through entry_. That pointer is null while the collider is outside the world, and
 * the methods here test it before relying on the world. Bounds and navigation triangles are worked
 * out anew from the current fields and transform, so they can be ahead of the shape the world last
 * built.
 */
#include "platform/physics/collider.h"

#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world_shape.h"
#include "platform/scene.h"
#include "platform/transform.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(Collider, 0, HF_FIELD(is_trigger), HF_FIELD(center))

Bounds Collider::bounds() const {
  if (!entry_) return Bounds(transform().position(), glm::vec3(0.0f));
  return ShapeBounds(shape(), transform());
}

// Walks from the object up to the root. A Rigidbody without an entry_ is passed over, so a running
// one higher up can still own the collider.
Rigidbody* Collider::attachedRigidbody() const {
  for (const Transform* t = &transform(); t; t = t->parent())
    for (const auto& c : t->gameObject().components())
      if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->entry_) return rb;
  return nullptr;
}

void Collider::AppendNavGeometry(std::vector<glm::vec3>& vertices, std::vector<int>& triangles) const {
  PlaceShape(shape(), transform()).AppendTriangles(vertices, triangles);
}

std::vector<Collider*> Collider::All(Scene& scene) {
  if (PhysicsWorld* world = scene.FindService<PhysicsWorld>()) return world->colliders();
  return {};
}

void Collider::ShapeChanged() {
  if (!entry_) return;
  if (PhysicsWorld* world = scene().FindService<PhysicsWorld>()) world->Revised(*this);
}

void Collider::OnEnable() { scene().Service<PhysicsWorld>().Add(*this); }

void Collider::OnDisable() {
  if (!entry_) return;
  if (PhysicsWorld* world = scene().FindService<PhysicsWorld>()) world->Remove(*this);
}

// Harmless after an earlier OnDisable: Remove nulls entry_, so the second call returns at once.
void Collider::OnDestroy() { OnDisable(); }

}  // namespace hollowfen
