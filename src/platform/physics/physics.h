#pragma once
// Queries on the physics world of the current scene (Scene::Current()). With
// no scene or no colliders they find nothing.
//
// Every query takes a layer mask (bit n: GameObject::layer n) and may skip
// trigger volumes. Rays are half lines of the given length along the
// normalised direction; a ray that starts inside a collider does not hit it
// (a triangle mesh is hit from the front side of its triangles only).
// Queries see each collider as of the last physics step or SyncTransforms; a
// collider enabled since then is seen as it is now.
#include <cmath>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/layer_mask.h"
#include "platform/physics/ray_batch.h"
#include "platform/physics/raycast_hit.h"
#include "platform/ray.h"

namespace hollowfen {

class Collider;
class Transform;

class Physics {
 public:
  // The nearest hit within max_distance.
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                      float max_distance = INFINITY, int layer_mask = LayerMask::kDefaultRaycastLayers,
                      bool ignore_triggers = false);
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float max_distance = INFINITY,
                      int layer_mask = LayerMask::kDefaultRaycastLayers, bool ignore_triggers = false);
  static bool Raycast(const Ray& ray, RaycastHit& hit, float max_distance = INFINITY,
                      int layer_mask = LayerMask::kDefaultRaycastLayers, bool ignore_triggers = false);
  // For each ray the nearest hit on anything but `self`: colliders on its
  // object and below it are passed through (a creature's rays start inside
  // its own body). For rays near one another (a creature's ground or front
  // rays): one search of the world serves them all. hits[i].collider is null
  // where ray i met nothing.
  static void RaycastPast(const Transform& self, std::span<const Ray> rays, float max_distance, int layer_mask,
                          bool ignore_triggers, std::span<RaycastHit> hits);
  // Several groups of rays near one another, each with its own length and
  // filter, past `self` with one search of the world: a creature's ground and
  // front rays. Each group's hits are what RaycastPast gives it alone.
  static void RaycastPast(const Transform& self, std::span<const RayBatch> batches);
  // One hit per collider met, nearest first.
  static std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float max_distance = INFINITY,
                                            int layer_mask = LayerMask::kDefaultRaycastLayers,
                                            bool ignore_triggers = false);
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float max_distance = INFINITY,
                                            int layer_mask = LayerMask::kDefaultRaycastLayers,
                                            bool ignore_triggers = false);

  // Colliders touching or inside the sphere / the axis-aligned box (centre and
  // half extents), in the order they were enabled.
  static std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius,
                                              int layer_mask = LayerMask::kEverything, bool ignore_triggers = false);
  static std::vector<Collider*> OverlapBox(const glm::vec3& center, const glm::vec3& half_extents,
                                           int layer_mask = LayerMask::kEverything, bool ignore_triggers = false);

  // Pushes every moved transform and changed shape to the world now, instead
  // of before the next physics step.
  static void SyncTransforms();
};

}  // namespace hollowfen
