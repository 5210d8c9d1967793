#pragma once
// Small scenery effects: sprites that take shadows, effects that remove
// themselves, and a chest lid that opens while its storage is shown.
#include <glm/gtc/quaternion.hpp>

#include "platform/component.h"
#include "platform/ref.h"

namespace hollowfen {

class GameObject;
class Selectable;

class SpriteShadow : public Component {
 public:
  HF_COMPONENT_TYPE(SpriteShadow)
  void Start() override;
};

class SpawnFX : public Component {
 public:
  HF_COMPONENT_TYPE(SpawnFX)
  float lifetime = 5;
  void Start() override;
};

class ChestAnim : public Component {
 public:
  HF_COMPONENT_TYPE(ChestAnim)

  Ref<GameObject> chest_lid;
  Ref<GameObject> chest_lid_outline;
  glm::quat start_rot{1.0f, 0.0f, 0.0f, 0.0f};
  Ref<Selectable> select;

  void Start() override;
  void Update() override;
  // The storage window is up and shows this chest's box.
  bool IsOpen() const;
};

}  // namespace hollowfen
