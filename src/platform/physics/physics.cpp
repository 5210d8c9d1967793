/*
 * Forwards static queries to the physics world of the current scene, which is looked up again at
 * each call, so no state is kept here between scenes. Without a world the answers are false, an
 * empty vector or cleared hits. The overloads taking a Ray unpack it and call the origin and
 * direction form, and a single group of rays is wrapped as one batch, so both RaycastPast forms
 * share the same search.
 */
#include "platform/physics/physics.h"

#include "platform/physics/physics_world.h"
#include "platform/scene.h"

namespace hollowfen {

namespace {
// Null when there is no current scene or the scene has no PhysicsWorld, so each caller has to test
// the result.
PhysicsWorld* CurrentWorld() {
  Scene* scene = Scene::Current();
  return scene ? scene->FindService<PhysicsWorld>() : nullptr;
}
}  // namespace

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float max_distance,
                      int layer_mask, bool ignore_triggers) {
  PhysicsWorld* world = CurrentWorld();
  // With no world the call stops before `hit` is written, so it keeps its old contents: read it
  // only when the result is true.
  return world && world->Raycast(origin, direction, max_distance, layer_mask, ignore_triggers, &hit);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float max_distance, int layer_mask,
                      bool ignore_triggers) {
  PhysicsWorld* world = CurrentWorld();
  // The null pointer asks for a yes or no only, with no hit details.
  return world && world->Raycast(origin, direction, max_distance, layer_mask, ignore_triggers, nullptr);
}

void Physics::RaycastPast(const Transform& self, std::span<const Ray> rays, float max_distance, int layer_mask,
                          bool ignore_triggers, std::span<RaycastHit> hits) {
  // The batch lives on this stack frame and is passed on as a span of one, so it is valid only
  // until the call returns.
  const RayBatch batch{rays, max_distance, layer_mask, ignore_triggers, hits};
  RaycastPast(self, std::span(&batch, 1));
}

void Physics::RaycastPast(const Transform& self, std::span<const RayBatch> batches) {
  if (PhysicsWorld* world = CurrentWorld()) {
    world->RaycastMany(batches, &self);
    return;
  }
  // Callers may reuse their hit buffers, so old results must be wiped or they would read as hits.
  // The shorter span sets the limit: with 5 rays and 3 hits, three are cleared; with 3 rays and 5
  // hits, the last two stay as they were.
  for (const RayBatch& b : batches)
    for (size_t i = 0; i < b.rays.size() && i < b.hits.size(); ++i) b.hits[i] = RaycastHit{};
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float max_distance, int layer_mask, bool ignore_triggers) {
  return Raycast(ray.origin, ray.direction, hit, max_distance, layer_mask, ignore_triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float max_distance,
                                            int layer_mask, bool ignore_triggers) {
  std::vector<RaycastHit> hits;
  if (PhysicsWorld* world = CurrentWorld())
    world->RaycastAll(origin, direction, max_distance, layer_mask, ignore_triggers, hits);
  return hits;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float max_distance, int layer_mask, bool ignore_triggers) {
  return RaycastAll(ray.origin, ray.direction, max_distance, layer_mask, ignore_triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& center, float radius, int layer_mask,
                                              bool ignore_triggers) {
  std::vector<Collider*> out;
  if (PhysicsWorld* world = CurrentWorld()) world->OverlapSphere(center, radius, layer_mask, ignore_triggers, out);
  return out;
}

// Half extents reach out both ways from the centre: (1, 2, 1) at the origin covers y from -2 to 2.
std::vector<Collider*> Physics::OverlapBox(const glm::vec3& center, const glm::vec3& half_extents, int layer_mask,
                                           bool ignore_triggers) {
  std::vector<Collider*> out;
  if (PhysicsWorld* world = CurrentWorld()) world->OverlapBox(center, half_extents, layer_mask, ignore_triggers, out);
  return out;
}

void Physics::SyncTransforms() {
  if (PhysicsWorld* world = CurrentWorld()) world->SyncTransforms();
}

}  // namespace hollowfen
