#pragma once
// A way out of the map: a trigger volume naming the next scene and the entry
// to arrive at there. It is also the arrival point of entries with its
// entry_index. A fresh zone waits a second, so a player who arrives standing
// in it does not bounce straight back.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/component.h"

namespace hollowfen {

class ExitZone : public Component {
 public:
  HF_COMPONENT_TYPE(ExitZone)

  std::string scene;
  int go_to_index = 0;
  int entry_index = 1;
  glm::vec3 entry_offset{0.0f};
  float timer = 0;
  bool transition = false;

  static ExitZone* GetIndex(int index);
  static const std::vector<ExitZone*>& GetAll() { return exit_list; }

  void Awake() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void OnDestroy() override;

 private:
  Routine Depart();

  static inline std::vector<ExitZone*> exit_list;
};

}  // namespace hollowfen
