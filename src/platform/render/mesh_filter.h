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

class MeshFilter : public Component {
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
  // copy one before editing it, then SetMesh the copy.
  const std::shared_ptr<Mesh>& mesh();
  void SetMesh(std::shared_ptr<Mesh> mesh);
  // Drops the built primitive so that changed shape fields take effect.
  void Rebuild();

  // The mesh a primitive description stands for (shared, cached while used).
  static std::shared_ptr<Mesh> PrimitiveMesh(PrimitiveType type, const glm::vec3& size, float radius, float height,
                                             int segments);

 private:
  std::shared_ptr<Mesh> mesh_;
  bool from_code_ = false;
};

}  // namespace hollowfen
