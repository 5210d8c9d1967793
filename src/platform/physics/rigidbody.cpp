/*
 * Connects a body component to the scene's PhysicsWorld: enabling adds it, and disabling or
 * destroying takes it out. MovePosition and MoveRotation only store a target and raise its pending
 * flag, leaving the transform untouched here.
 */
#include "platform/physics/rigidbody.h"

#include "platform/physics/physics_world.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/scene.h"
#include "platform/transform.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(Rigidbody, 0, HF_FIELD(mass), HF_FIELD(is_kinematic), HF_FIELD(use_gravity),
                      HF_FIELD(freeze_rotation_x), HF_FIELD(freeze_rotation_y), HF_FIELD(freeze_rotation_z))

glm::vec3 Rigidbody::position() const { return transform().position(); }
glm::quat Rigidbody::rotation() const { return transform().rotation(); }

void Rigidbody::MovePosition(const glm::vec3& p) {
  move_position_ = p;
  move_position_pending_ = true;
}

void Rigidbody::MoveRotation(const glm::quat& q) {
  move_rotation_ = q;
  move_rotation_pending_ = true;
}

bool Rigidbody::IsSleeping() const { return entry_ && entry_->asleep; }

void Rigidbody::OnEnable() { scene().Service<PhysicsWorld>().Add(*this); }

void Rigidbody::OnDisable() {
  // OnDestroy comes through here too, so a body holding no entry returns before the world is
  // looked up.
  if (!entry_) return;
  if (PhysicsWorld* world = scene().FindService<PhysicsWorld>()) world->Remove(*this);
}

void Rigidbody::OnDestroy() { OnDisable(); }

}  // namespace hollowfen
