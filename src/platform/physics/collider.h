#pragma once
// Base of the colliders: the shape a scene object shows to physics.
//
// An enabled collider of an active object is in its scene's physics world. It
// belongs to the body of the nearest Rigidbody on its object or a parent; with
// none it is static. A trigger volume blocks nothing; bodies entering it (or it
// entering them) call OnTriggerEnter on both objects.
//
// Shape fields (and is_trigger) of a collider that is already in the world are
// picked up after ShapeChanged(): the world rebuilds the shape before the next
// physics step or query. A new collider (enabled since the last step) is read again
// before any query and step, so fields set right after AddComponent need no
// call; a mesh collider showing its MeshFilter's mesh notices a new mesh by
// itself. Moved transforms are picked up by their change counter before the
// next step, or at once with Physics::SyncTransforms. Nothing is compared for
// colliders that did not change.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/bounds.h"
#include "platform/component.h"

namespace hollowfen {

class Mesh;
class Rigidbody;
class Scene;
class PhysicsWorld;
namespace physics_detail {
struct ColliderEntry;
}

enum class ShapeKind { None, Box, Sphere, Capsule, ConvexMesh, TriangleMesh };

// What a collider stands for, in its object's space before scale.
struct ColliderShape {
  ShapeKind kind = ShapeKind::None;
  glm::vec3 center{0.0f};
  glm::vec3 size{0.0f};              // box: full size
  float radius = 0.0f;               // sphere, capsule
  float height = 0.0f;               // capsule: whole length, caps included
  int axis = 1;                      // capsule: 0 x, 1 y, 2 z
  std::shared_ptr<const Mesh> mesh;  // meshes
  unsigned mesh_revision = 0;        // bumped to rebuild from the same mesh

  bool operator==(const ColliderShape&) const = default;
};

class Collider : public Component {
 public:
  HF_COMPONENT_TYPE(Collider)

  bool is_trigger = false;
  glm::vec3 center{0.0f};  // in the object's space

  // World-space box around the shape; an empty box at the object's position
  // while the collider is not in the world (disabled or inactive).
  Bounds bounds() const;
  // The body this collider moves with: the nearest running Rigidbody on this
  // object or a parent; null for a static collider.
  Rigidbody* attachedRigidbody() const;

  virtual ColliderShape shape() const = 0;
  // Call after editing shape fields or is_trigger of an enabled collider.
  void ShapeChanged();
  // Whether the shape can change without ShapeChanged (a mesh taken from
  // another component): the world then compares it every step.
  virtual bool WatchShape() const { return false; }

  // Appends the shape's world-space triangles (faces outward, Mesh winding):
  // boxes as 12 triangles, meshes as their triangles (convex ones as their
  // hull), spheres and capsules as a coarse hull. `triangles` indexes into
  // `vertices`, counting the vertices already there.
  virtual void AppendNavGeometry(std::vector<glm::vec3>& vertices, std::vector<int>& triangles) const;

  // The colliders in the scene's physics world (enabled, on active objects),
  // in the order they were enabled.
  static std::vector<Collider*> All(Scene& scene);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  physics_detail::ColliderEntry* entry_ = nullptr;
};

}  // namespace hollowfen
