#pragma once
// A tame creature, usually one the player crafted. Once the player has come
// near, it follows the player for good, attacks enemies that come close,
// digs up dig spots, and can be petted. It moves through the Character
// beside it and drives its own animation.
//
// The object also carries a Character, a Destructible and a Selectable.
#include <glm/glm.hpp>

#include "platform/callback_list.h"
#include "platform/component.h"
#include "platform/enum_info.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace hollowfen {

class Animator;
class Character;
class Destructible;
class PlayerBody;

enum class PetState : int32_t { Idle = 0, Follow = 2, Attack = 5, Dig = 8, Pet = 10, MoveTo = 15, Dead = 20 };

HF_ENUM_NAMES(PetState, {"Idle", PetState::Idle}, {"Follow", PetState::Follow}, {"Attack", PetState::Attack},
              {"Dig", PetState::Dig}, {"Pet", PetState::Pet}, {"MoveTo", PetState::MoveTo}, {"Dead", PetState::Dead})

class Pet : public Component {
 public:
  HF_COMPONENT_TYPE(Pet)

  float follow_range = 3;
  float detect_range = 5;
  float action_duration = 10;
  bool can_attack = false;
  bool can_dig = false;

  CallbackList<> onAttack;
  CallbackList<> onDamaged;
  CallbackList<> onDeath;
  CallbackList<> onPet;  // for listeners; never invoked here

  Ref<Character> character;
  Ref<Destructible> destruct;
  PetState state = PetState::Idle;
  glm::vec3 start_pos{0.0f};
  Ref<Animator> animator;
  Ref<PlayerBody> player_target;
  Ref<Destructible> attack_target;
  Ref<GameObject> action_target;
  float state_timer = 0;
  bool force_action = false;

  void AttackTarget(Destructible* target);
  void MoveToTarget(const glm::vec3& pos);
  void PetPet(PlayerBody* player);
  void StopAction();
  void ChangeState(PetState next);
  bool HasFollowTarget() const;
  bool PlayerIsFar(float distance) const;
  bool IsDead() const;
  bool IsMoving() const;
  std::string GetUID() const;

  void Awake() override;
  void Update() override;

 private:
  void DetectAction();
  Routine DigRoutine();
  void Trigger(const char* name);
  bool digging_ = false;  // the dig routine runs: the spot is dug once
};

}  // namespace hollowfen
