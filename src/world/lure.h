#pragma once
// Bait that draws animals: an animal within a lure's range picks its wander
// targets closer and closer to it.
#include <vector>

#include <glm/glm.hpp>

#include "platform/component.h"
#include "platform/ref.h"

namespace hollowfen {

class Selectable;

class Lure : public Component {
 public:
  HF_COMPONENT_TYPE(Lure)

  float range = 10;
  Ref<Selectable> selectable;

  static std::vector<Lure*> lure_list;

  void Kill();

  // The nearest lure whose own range reaches `pos`.
  static Lure* GetNearestInRange(const glm::vec3& pos);
  static Lure* GetNearest(const glm::vec3& pos, float range = 999);
  static const std::vector<Lure*>& GetAll() { return lure_list; }

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace hollowfen
