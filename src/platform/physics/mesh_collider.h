#pragma once
// A mesh as a collider: its convex hull when `convex`, else its triangles
// (hit from their front side only; meant for static scenery). Without a mesh
// of its own it takes the mesh of the object's MeshFilter.
//
// The world copies the mesh when it builds the shape; a mesh edited in place
// is picked up when its vertex or triangle count or its bounds change, or at
// once with SetMesh.
#include <memory>

#include "platform/physics/collider.h"
#include "platform/ref.h"

namespace hollowfen {

class Mesh;
class MeshFilter;

class MeshCollider : public Collider {
 public:
  HF_COMPONENT_TYPE(MeshCollider)

  bool convex = false;

  // The mesh in use: the one set here, else the MeshFilter's (may be null).
  std::shared_ptr<const Mesh> sharedMesh() const;
  void SetMesh(std::shared_ptr<const Mesh> mesh);

  ColliderShape shape() const override;
  bool WatchShape() const override { return !mesh_; }

 private:
  std::shared_ptr<const Mesh> mesh_;
  unsigned revision_ = 0;           // bumped by SetMesh so the same mesh is rebuilt too
  mutable Ref<MeshFilter> filter_;  // the world asks every physics step
};

}  // namespace hollowfen
