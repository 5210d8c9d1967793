#pragma once
// The scene's active area and day/night light. Every `refresh_rate` seconds
// it turns each selectable near the camera's point of interest on and every
// other one off, so far objects stop their per-frame logic and drop out of
// the nearest queries. Each frame it moves the ambient and sun light towards
// the day or night values and turns the sun with the clock.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/component.h"
#include "platform/ref.h"

namespace hollowfen {

class Light;

class TheRender : public Component {
 public:
  HF_COMPONENT_TYPE(TheRender)

  static constexpr float kLightChangeSpeed = 0.2f;  // intensity per second

  float refresh_rate = 0.5f;  // seconds between active area passes
  float distance_multiplier = 1;
  float active_area_facing_offset = 10;
  bool turn_off_objects = false;

  Ref<Light> dir_light;
  glm::quat start_rot{1.0f, 0.0f, 0.0f, 0.0f};
  float update_timer = 0;

  static TheRender* Get() { return _instance; }

  // One pass over every selectable (also run every refresh_rate seconds).
  void UpdateActiveArea();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  glm::quat SunRotation() const;
  static inline TheRender* _instance = nullptr;
};

}  // namespace hollowfen
