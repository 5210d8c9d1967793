#pragma once
// Gives its object a mesh: either a primitive described by the content fields,
// or a mesh set by code (procedural models). The renderer on the same object
// draws it; colliders may read it.
#include <memory>

#include <glm/glm.hpp>

#include "platform/component.h"
#include "platform/render/mesh.h"
#include "platform/render/primitives.h"

namespace hollowfen {

class MeshFilter final : public Component {
 public:
  HF_COMPONENT_TYPE(MeshFilter)

  // Shape from content. Box uses size; Plane uses size.x by size.z; Sphere
  // uses radius; Cylinder, Cone and Capsule use radius and height; round
  // shapes use segments.
  PrimitiveType primitive = PrimitiveType::None;
  glm::vec3 size{1.0f};
  float radius = 0.5f;
  float height = 2.0f;
  int segments = 16;
  // Far more than a low-poly model needs; a sphere of this many has ~66k vertices.
  static constexpr int kMaxSegments = 256;

  // The mesh set by code, else the primitive (built on first use); null for
  // None. Primitive meshes are shared by every filter with the same shape:
  // copy one before editing it, then SetMesh the copy. A mesh edited in
  // place after it was set keeps its old box for culling until SetMesh again.
  const std::shared_ptr<Mesh>& mesh();
  void SetMesh(std::shared_ptr<Mesh> mesh);
  // Drops the built primitive so that changed shape fields take effect.
  void Rebuild();

  // The same primitive with fewer segments, for copies too far away for the
  // difference to show; null for meshes set by code and shapes already coarse.
  // Built on first use and shared like mesh().
  const std::shared_ptr<Mesh>& coarseMesh();
  // How far the coarse mesh's outline lies inside this one's, as a share of
  // the round radius (valid once coarseMesh() was called; 0 without one).
  float coarseError() const { return coarse_error_; }
  // The segments of that coarse shape, 0 when there is none.
  static int CoarseSegments(PrimitiveType type, int segments);

  // The mesh a primitive description stands for (shared, cached while used).
  static std::shared_ptr<Mesh> PrimitiveMesh(PrimitiveType type, const glm::vec3& size, float radius, float height,
                                             int segments);

  void Awake() override;
  void OnDestroy() override;

 private:
  void DropCoarse();
  void TellRenderers();

  std::shared_ptr<Mesh> mesh_;
  std::shared_ptr<Mesh> coarse_;
  float coarse_error_ = 0;
  bool coarse_built_ = false;
  bool from_code_ = false;
};

}  // namespace hollowfen
