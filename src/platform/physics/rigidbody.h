#pragma once
// A simulated body. The colliders on its object and its children (down to the
// next Rigidbody) are its shape; without a Rigidbody they would be static.
//
// Each physics step the world pushes `velocity` (and `angular_velocity`) into
// the simulation after every FixedUpdate, steps, then writes the body's pose
// to the transform and what the step left of the velocities back here. A
// kinematic body follows its transform instead and pushes dynamic bodies out
// of its way. Gravity only acts when `use_gravity` is set: the game's movers
// compute falling themselves. A body left at rest for two seconds sleeps (see
// PhysicsWorld): its transform and velocity then stay as they are.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/component.h"

namespace hollowfen {

class PhysicsWorld;
class Collider;
namespace physics_detail {
struct BodyEntry;
}

class Rigidbody : public Component {
 public:
  HF_COMPONENT_TYPE(Rigidbody)

  float mass = 1.0f;
  bool is_kinematic = false;
  bool use_gravity = false;
  // Rotation locks about the world axes.
  bool freeze_rotation_x = false;
  bool freeze_rotation_y = false;
  bool freeze_rotation_z = false;

  glm::vec3 velocity{0.0f};
  glm::vec3 angular_velocity{0.0f};  // radians per second about world axes

  glm::vec3 position() const;
  glm::quat rotation() const;
  // The pose the body takes at the start of the next physics step.
  void MovePosition(const glm::vec3& position);
  void MoveRotation(const glm::quat& rotation);
  // Whether the last physics step left the body at rest, skipped until
  // something moves it, sets a velocity on it or changes what it touches.
  bool IsSleeping() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  friend class Collider;
  physics_detail::BodyEntry* entry_ = nullptr;
  bool move_position_pending_ = false;
  bool move_rotation_pending_ = false;
  glm::vec3 move_position_{0.0f};
  glm::quat move_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace hollowfen
