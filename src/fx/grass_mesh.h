#pragma once
// Procedural grass ground: a flat grid (GrassMesh) or disc (GrassCircle) for
// the grass material to sway by vertex position. Built once at creation into
// the object's MeshFilter.
#include <memory>

#include "platform/component.h"
#include "platform/ref.h"

namespace hollowfen {

class Mesh;
class MeshFilter;
class MeshRenderer;

class GrassMesh : public Component {
 public:
  HF_COMPONENT_TYPE(GrassMesh)

  float width = 1;
  float height = 1;
  float spacing = 1;
  Ref<MeshRenderer> render;
  Ref<MeshFilter> mesh;

  void Awake() override;
  void RefreshMesh();
  std::shared_ptr<Mesh> CreateMesh() const;
};

class GrassCircle : public Component {
 public:
  HF_COMPONENT_TYPE(GrassCircle)

  float radius = 1;
  float spacing = 1;
  int precision = 10;
  Ref<MeshRenderer> render;
  Ref<MeshFilter> mesh;

  void Awake() override;
  void RefreshMesh();
  std::shared_ptr<Mesh> CreateMesh() const;
};

}  // namespace hollowfen
