#pragma once
// A bird: it sits near where it started, flies off 20 units up when it sees
// the player or has sat long enough, is gone from sight while away, and comes
// down again on the ground somewhere near its start. It swaps a perched and a
// flying model, each with its own animation, and has no colliders in the air.
//
// The object also carries a Character, a Destructible and a Selectable.
#include <vector>

#include <glm/glm.hpp>

#include "platform/component.h"
#include "platform/enum_info.h"
#include "platform/ref.h"

namespace hollowfen {

class Animator;
class Character;
class Collider;
class Destructible;

enum class BirdState : int32_t { Sit = 0, Fly = 2, FlyDown = 4, Alerted = 5, Dead = 10 };

HF_ENUM_NAMES(BirdState, {"Sit", BirdState::Sit}, {"Fly", BirdState::Fly}, {"FlyDown", BirdState::FlyDown},
              {"Alerted", BirdState::Alerted}, {"Dead", BirdState::Dead})

class Bird : public Component {
 public:
  HF_COMPONENT_TYPE(Bird)

  static constexpr float kFlyHeight = 20;
  static constexpr float kLandRayLength = 50;

  float wander_radius = 10;
  float fly_duration = 20;
  float sit_duration = 20;
  float detect_range = 5;
  float detect_angle = 360;
  float detect_360_range = 1;
  float alerted_duration = 0.5f;
  Ref<Animator> sit_model;
  Ref<Animator> fly_model;

  Ref<Character> character;
  Ref<Destructible> destruct;
  std::vector<Ref<Collider>> colliders;
  BirdState state = BirdState::Sit;
  float state_timer = 99;
  glm::vec3 start_pos{0.0f};
  glm::vec3 target_pos{0.0f};

  void FlyAway();
  void StopFly();
  void Land();
  void StopMoving();
  void DetectThreat();
  bool FindFlyPosition(const glm::vec3& pos, float radius, glm::vec3& fly_pos) const;
  bool FindGroundPosition(const glm::vec3& pos, float radius, glm::vec3& ground_pos) const;

  void Awake() override;
  void Update() override;

 private:
  void OnDeath();
  void ShowModels(bool sitting, bool flying);
  void SetCollidersEnabled(bool enabled);
};

}  // namespace hollowfen
