#pragma once
// A trap that snaps on the first animal or bird that walks into its trigger
// volume and hurts it. A freshly armed trap is harmless for two seconds; the
// player re-arms a sprung one.
#include "platform/component.h"
#include "platform/ref.h"

namespace hollowfen {

class Trap : public Component {
 public:
  HF_COMPONENT_TYPE(Trap)

  static constexpr float kArmingTime = 2;

  int32_t damage = 50;
  Ref<GameObject> active_model;
  Ref<GameObject> triggered_model;
  bool triggered = false;
  float trigger_timer = 0;

  void Activate();
  bool IsActive() const { return !triggered; }
  void Trigger(GameObject* triggerer);

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  void ShowModels();
};

}  // namespace hollowfen
