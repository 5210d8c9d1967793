#pragma once
// Scenery that stands between the camera and the player turns half see-through,
// so the player is never lost behind a tree.
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/render/material.h"

namespace hollowfen {

class MeshRenderer;
class Selectable;

class TransparentBehindFX : public Component {
 public:
  HF_COMPONENT_TYPE(TransparentBehindFX)

  float distance = 5;
  float refresh_rate = 0.25f;
  Ref<Selectable> select;
  std::vector<Ref<MeshRenderer>> renders;
  float timer = 0;
  std::vector<Material> materials;
  std::vector<Material> materials_transparent;

  static const std::vector<TransparentBehindFX*>& GetAll() { return see_list; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void SetMaterial(bool transparent);
  bool IsTransparent() const { return transparent_; }

 private:
  void Check();

  bool transparent_ = false;
  static inline std::vector<TransparentBehindFX*> see_list;
};

}  // namespace hollowfen
