/*
 * Describes a mesh to the physics world, preferring one set here over the MeshFilter's, and counts
 * SetMesh calls so that setting the same mesh again still makes shape() compare unequal.
 */
#include "platform/physics/mesh_collider.h"

#include "platform/game_object.h"
#include "platform/render/mesh_filter.h"

namespace hollowfen {

HF_REGISTER_DERIVED_COMPONENT(MeshCollider, Collider, 0, HF_FIELD(convex))

std::shared_ptr<const Mesh> MeshCollider::sharedMesh() const {
  if (mesh_) return mesh_;
  MeshFilter* filter = filter_.get();
  if (!filter) {
    // Only a found filter saves the next search; while there is none, each call looks again, so
    // one added later is picked up.
    filter = gameObject().GetComponent<MeshFilter>();
    filter_ = filter;
  }
  return filter ? filter->mesh() : nullptr;
}

void MeshCollider::SetMesh(std::shared_ptr<const Mesh> mesh) {
  mesh_ = std::move(mesh);
  ++revision_;
  ShapeChanged();
}

ColliderShape MeshCollider::shape() const {
  ColliderShape s;
  s.kind = convex ? ShapeKind::ConvexMesh : ShapeKind::TriangleMesh;
  s.center = center;
  s.mesh = sharedMesh();
  s.mesh_revision = revision_;
  return s;
}

}  // namespace hollowfen
