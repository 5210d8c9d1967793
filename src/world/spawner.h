#pragma once
// Keeps a few creatures (or anything else) alive around itself: while fewer
// than `spawn_max` of its spawns live, it makes a new one every
// `spawn_interval` game hours. Spawns are not saved; they last until the
// scene is left.
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"

namespace hollowfen {

class Template;

class Spawner : public Component {
 public:
  HF_COMPONENT_TYPE(Spawner)

  float spawn_interval = 8;  // game hours
  float spawn_radius = 1;
  int32_t spawn_max = 1;
  std::vector<const Template*> templates;
  float spawn_timer = 0;  // game hours
  std::vector<Ref<GameObject>> spawn_list;

  GameObject* Spawn();
  bool IsFull() const;

  void Start() override;
  void Update() override;
};

}  // namespace hollowfen
