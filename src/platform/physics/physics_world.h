#pragma once
// The physics of one scene, on Bullet: made on first use by an enabled
// collider or body (scene.Service<PhysicsWorld>()), destroyed with the scene.
//
// Each physics step, after every FixedUpdate:
//   BeforeSimulate  pending MovePosition/MoveRotation, then every moved
//                   transform (by its change counter) and every shape marked
//                   changed is pushed (statics and kinematic bodies follow
//                   their transforms), body settings and velocities are
//                   applied; colliders that did not change cost next to nothing;
//   Simulate        one Bullet step (in parts when a body would move more than
//                   a few centimetres in one: no tunnelling into floors);
//                   dynamic bodies' poses are written to their transforms and
//                   their velocities back to their Rigidbody;
//   AfterSimulate   OnTriggerEnter for every trigger contact that is new since
//                   the previous step, on both objects (and on the object of
//                   each side's Rigidbody when that is another one).
// Dynamic bodies at rest sleep: Bullet skips them (and their write-back) until
// a velocity above a millimetre a second is set on them, they are moved, a
// moving body touches them, or a collider near them appears, moves, changes or
// goes. Kinematic bodies never sleep.
// Trigger contacts need a body on at least one side. Colliders and bodies may
// be enabled, disabled or removed at any time, OnTriggerEnter included.
// Runs are deterministic: the same scene built in the same order gives the
// same results.
//
// Queries see colliders at their pose of the last sync (the last step, the
// last SyncTransforms, or their enabling if newer).
#include <memory>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/ray_batch.h"
#include "platform/physics/raycast_hit.h"
#include "platform/ray.h"
#include "platform/scene.h"

namespace hollowfen {

class Collider;
class Rigidbody;
class Transform;

class PhysicsWorld : public SceneService, public FixedStepSystem {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Scene& scene() const { return scene_; }

  // Acceleration of bodies with use_gravity.
  void SetGravity(const glm::vec3& gravity);
  glm::vec3 gravity() const;

  // Components call these as they start and stop running.
  void Add(Collider& collider);
  void Remove(Collider& collider);
  void Add(Rigidbody& body);
  void Remove(Rigidbody& body);

  // A collider's shape fields changed (Collider::ShapeChanged).
  void Revised(Collider& collider);

  // Colliders in the world, in the order they were enabled.
  const std::vector<Collider*>& colliders() const;

  void SyncTransforms();

  // See Physics: the same queries on this world. `direction` need not be unit.
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float max_distance, int layer_mask,
               bool ignore_triggers, RaycastHit* hit);
  // Each ray as Raycast, past the colliders on `ignore` and below it: one
  // search of the trees over the box around all the rays, then each ray
  // against what that found. hits[i].collider is null where ray i met nothing.
  void RaycastMany(std::span<const Ray> rays, float max_distance, int layer_mask, bool ignore_triggers,
                   const Transform* ignore, std::span<RaycastHit> hits);
  // Several such groups of rays, each with its own length and filter, from
  // one search of the trees; each hit as that group cast on its own.
  void RaycastMany(std::span<const RayBatch> batches, const Transform* ignore);
  void RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float max_distance, int layer_mask,
                  bool ignore_triggers, std::vector<RaycastHit>& out);
  void OverlapSphere(const glm::vec3& center, float radius, int layer_mask, bool ignore_triggers,
                     std::vector<Collider*>& out);
  void OverlapBox(const glm::vec3& center, const glm::vec3& half_extents, int layer_mask, bool ignore_triggers,
                  std::vector<Collider*>& out);

  void BeforeSimulate(Scene& scene) override;
  void Simulate(Scene& scene, float dt) override;
  void AfterSimulate(Scene& scene) override;

  struct Impl;

 private:
  Scene& scene_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace hollowfen
