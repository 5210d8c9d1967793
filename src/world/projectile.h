#pragma once
// An arrow or other shot of the player's ranged weapon. It flies along `dir`,
// which bends down with gravity, and hurts the first destructible it touches
// that ranged attacks can hurt; a melee-only one (a tree) it passes, and so
// anything without hit points. It is gone after `duration` seconds.
//
// Besides its trigger volume, the path flown each frame is swept with a ray,
// so a fast shot cannot skip over a thin target between two frames.
#include <glm/glm.hpp>

#include "platform/component.h"

namespace hollowfen {

class AudioClip;
class Destructible;

class Projectile : public Component {
 public:
  HF_COMPONENT_TYPE(Projectile)

  int32_t damage = 1;
  float speed = 10;
  float duration = 10;
  float gravity = 0.2f;
  const AudioClip* shoot_sound = nullptr;
  glm::vec3 dir{0.0f, 0.0f, 1.0f};
  float timer = 0;

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  // True when the shot ends on it.
  bool Hit(Destructible* target);
  bool spent_ = false;
};

}  // namespace hollowfen
