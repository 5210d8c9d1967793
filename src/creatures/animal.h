#pragma once
// The will of a wild creature. It wanders around where it started, notices
// the player or a hostile creature by range and angle, faces it, then flees
// or attacks by its behaviour kind, gives up after a while, and drifts toward
// lures. It moves through the Character beside it.
//
// The object also carries a Character, a Destructible and a Selectable.
#include <glm/glm.hpp>

#include "platform/callback_list.h"
#include "platform/component.h"
#include "platform/enum_info.h"
#include "platform/ref.h"

namespace hollowfen {

class Character;
class Destructible;
class GameObject;
class PlayerBody;

enum class AnimalState : int32_t { Wander = 0, Alerted = 2, Escape = 4, Attack = 6, MoveTo = 10, Dead = 20 };

enum class AnimalBehavior : int32_t {
  None = 0,
  Escape = 5,           // looks for threats, flees
  PassiveEscape = 10,   // flees once hurt
  PassiveDefense = 15,  // fights back once hurt
  Aggressive = 20,      // looks for threats, attacks, gives up by distance
  VeryAggressive = 25,  // looks for threats, attacks, never gives up
};

HF_ENUM_NAMES(AnimalState, {"Wander", AnimalState::Wander}, {"Alerted", AnimalState::Alerted},
              {"Escape", AnimalState::Escape}, {"Attack", AnimalState::Attack}, {"MoveTo", AnimalState::MoveTo},
              {"Dead", AnimalState::Dead})
HF_ENUM_NAMES(AnimalBehavior, {"None", AnimalBehavior::None}, {"Escape", AnimalBehavior::Escape},
              {"PassiveEscape", AnimalBehavior::PassiveEscape}, {"PassiveDefense", AnimalBehavior::PassiveDefense},
              {"Aggressive", AnimalBehavior::Aggressive}, {"VeryAggressive", AnimalBehavior::VeryAggressive})

class Animal : public Component {
 public:
  HF_COMPONENT_TYPE(Animal)

  // ---- Settings ----
  float wander_speed = 2;
  float run_speed = 5;
  float wander_range = 10;
  float wander_interval = 10;
  float detect_range = 5;
  float detect_angle = 360;
  float detect_360_range = 1;
  float alerted_duration = 0.5f;
  float action_duration = 10;
  AnimalBehavior behavior = AnimalBehavior::None;

  CallbackList<> onAttack;
  CallbackList<> onDamaged;
  CallbackList<> onDeath;

  // ---- Run-time state ----
  AnimalState state = AnimalState::Wander;
  Ref<Character> character;
  Ref<Destructible> destruct;
  glm::vec3 start_pos{0.0f};
  Ref<PlayerBody> player_target;
  Ref<Destructible> attack_target;
  glm::vec3 wander_target{0.0f};
  bool is_running = false;
  float state_timer = 99;
  bool is_active = false;
  float lure_interest = 8;
  bool force_action = false;

  // ---- Orders ----
  void AttackTarget(PlayerBody* target);
  void AttackTarget(Destructible* target);
  void EscapeTarget(PlayerBody* target);
  void EscapeTarget(Destructible* target);
  void MoveToTarget(const glm::vec3& pos, bool run);
  void StopAction();
  void ChangeState(AnimalState next);

  // ---- Queries ----
  GameObject* GetTarget() const;
  bool IsDead() const;
  bool IsActive() const { return is_active; }
  bool IsMoving() const;
  bool IsRunning() const;
  std::string GetUID() const;

  void DetectThreat();
  void ReactToThreat();
  void FindWanderTarget();

  void Awake() override;
  void FixedUpdate() override;
  void Update() override;

 private:
  void OnTakeDamage();
  void OnKill();
  bool SeesPlayerAt(const glm::vec3& v) const;
};

}  // namespace hollowfen
