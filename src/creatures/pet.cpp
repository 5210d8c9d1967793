/*
 * Runs a tame creature as a small state machine and turns each state into orders for the Character
 * on the same object. Awake wires up the listeners, and Update advances a shared timer, then acts
 * on the current state. An idle pet picks up a nearby player and follows; while following, it
 * looks for something to attack or dig. StopAction is the common way out of a task: it returns to
 * idle but keeps the player, so following resumes after the idle wait. Changing state restarts the
 * timer, which the time limits depend on.
 */
#include "creatures/pet.h"

#include "core/the_game.h"
#include "creatures/character.h"
#include "creatures/creature_links.h"
#include "platform/animation/animator.h"
#include "platform/mathf.h"
#include "platform/random.h"
#include "platform/time.h"
#include "world/destructible.h"
#include "world/dig_spot.h"
#include "world/selectable.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(Pet, 0, HF_FIELD(follow_range), HF_FIELD(detect_range), HF_FIELD(action_duration),
                      HF_FIELD(can_attack), HF_FIELD(can_dig))

namespace {
constexpr float kIdleWait = 2;
constexpr float kDigReach = 1;
constexpr float kDigGiveUp = 10;
constexpr float kTooHigh = 10;
constexpr float kPetDuration = 2;
}  // namespace

void Pet::Awake() {
  character = GetComponent<Character>();
  destruct = GetComponent<Destructible>();
  animator = GetComponentInChildren<Animator>();
  start_pos = transform().position();
  if (Character* c = character.get())
    c->onAttack.AddListener(this, [this] {
      Trigger("Attack");
      onAttack.Invoke();
    });
  if (Destructible* d = destruct.get()) {
    d->onDamaged.AddListener(this, [this] {
      if (!IsDead()) onDamaged.Invoke();
    });
    d->onDeath.AddListener(this, [this] {
      // Update returns at once in this state, so a dead pet takes no further steps by itself.
      state = PetState::Dead;
      Trigger("Death");
      onDeath.Invoke();
    });
  }
  // Being petted is how the player meets a pet; only the player uses things,
  // so the user is the scene's player.
  if (Selectable* s = GetComponent<Selectable>())
    s->onUse.AddListener(this, [this](PlayerCharacter* user) { PetPet(user ? CreatureLinks::Player() : nullptr); });
  transform().SetRotation(mathf::AngleAxis(Random::Range(0.0f, 360.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
  // The physics step turns the body toward the heading, so without this it would undo the random
  // rotation.
  if (Character* c = character.get()) c->facing = transform().forward();
}

void Pet::Update() {
  const TheGame* game = TheGame::Get();
  if ((game && game->paused) || state == PetState::Dead) return;
  Character* c = character.get();
  if (!c) return;
  state_timer += Time::deltaTime();
  PlayerBody* player = CreatureLinks::Player();

  if (state == PetState::Idle && state_timer > kIdleWait) {
    if (HasFollowTarget()) {
      ChangeState(PetState::Follow);
    } else if (player && glm::distance(player->transform().position(), transform().position()) < detect_range) {
      StopAction();
      player_target = player;
      ChangeState(PetState::Follow);
    }
  }

  if (state == PetState::Follow) {
    // The order is renewed only when the pet stands still and the player is beyond follow_range,
    // so a walking pet is not given it every frame.
    if (PlayerBody* p = player_target.get(); p && !c->IsMoving() && PlayerIsFar(follow_range))
      c->Follow(&p->gameObject());
    // This may switch to attack or dig, whose blocks below then run in the same frame.
    DetectAction();
  }

  if (state == PetState::Dig) {
    GameObject* spot = action_target.get();
    if (!spot) {
      StopAction();
      return;
    }
    if (!digging_ && glm::distance(spot->transform().position(), transform().position()) < kDigReach) {
      c->Stop();
      c->FaceTorward(spot->transform().position());
      Trigger("Dig");
      digging_ = true;
      StartRoutine(DigRoutine());
    }
    if (state_timer > kDigGiveUp) StopAction();
  }

  if (state == PetState::Attack) {
    Destructible* t = attack_target.get();
    if (!t || t->IsDead()) {
      StopAction();
      return;
    }
    const glm::vec3 v = t->transform().position() - transform().position();
    // With the defaults, a pet that chose its own target gives up after 10 seconds if the target
    // is over 5 units away or the player over 10. An ordered attack ignores this limit.
    if (!force_action && state_timer > action_duration &&
        (glm::length(v) > detect_range || PlayerIsFar(2.0f * detect_range)))
      StopAction();
    // A target more than 10 units above ends even an ordered attack.
    if (v.y > kTooHigh) StopAction();
  }

  if (state == PetState::MoveTo && c->HasReachedMoveTarget(0.11f)) StopAction();

  if (state == PetState::Pet && state_timer > kPetDuration)
    ChangeState(HasFollowTarget() ? PetState::Follow : PetState::Idle);

  if (Animator* anim = animator.get()) anim->SetBool("Move", c->IsMoving());
}

// The first qualifying object in list order wins, not the nearest.
void Pet::DetectAction() {
  // PlayerIsFar is false when there is no player, so the missing player needs its own test.
  if (PlayerIsFar(detect_range) || !player_target) return;
  Character* c = character.get();
  const glm::vec3 pos = transform().position();
  for (Selectable* s : Selectable::GetAllActive()) {
    if (&s->gameObject() == &gameObject()) continue;
    if (!(glm::distance(s->GetPosition(), pos) < detect_range)) continue;
    Destructible* d = s->GetDestructible();
    if (can_attack && d && d->attack_group == AttackGroup::Enemy && !d->required_item) {
      attack_target = d;
      action_target = nullptr;
      c->Attack(d);
      ChangeState(PetState::Attack);
      return;
    }
    if (can_dig && s->GetComponent<DigSpot>()) {
      attack_target = nullptr;
      action_target = &s->gameObject();
      ChangeState(PetState::Dig);
      c->MoveTo(s->GetPosition());
      return;
    }
  }
}

Routine Pet::DigRoutine() {
  co_await Wait(1.0f);
  // The target is read again after the wait, since it may have been cleared or destroyed
  // meanwhile.
  if (GameObject* spot = action_target.get())
    if (DigSpot* dig = spot->GetComponent<DigSpot>()) dig->Dig();
  digging_ = false;
  StopAction();
}

// An order skips the can_attack and group tests of DetectAction, and force_action keeps the time
// limit from ending it.
void Pet::AttackTarget(Destructible* target) {
  if (!target) return;
  attack_target = target;
  action_target = nullptr;
  force_action = true;
  if (Character* c = character.get()) c->Attack(target);
  ChangeState(PetState::Attack);
}

void Pet::MoveToTarget(const glm::vec3& pos) {
  force_action = true;
  attack_target = nullptr;
  action_target = nullptr;
  ChangeState(PetState::MoveTo);
  if (Character* c = character.get()) c->MoveTo(pos);
}

// StopAction must come first because it sets the idle state and ends the current task. A null
// player makes the pet forget whom it followed, so it goes idle afterwards.
void Pet::PetPet(PlayerBody* player) {
  StopAction();
  player_target = player;
  ChangeState(PetState::Pet);
  Trigger("Pet");
}

void Pet::StopAction() {
  if (Character* c = character.get()) c->Stop();
  state = PetState::Idle;
  attack_target = nullptr;
  action_target = nullptr;
  state_timer = 0.0f;
  force_action = false;
}

void Pet::ChangeState(PetState next) {
  state = next;
  state_timer = 0.0f;
}

bool Pet::HasFollowTarget() const { return player_target.get() != nullptr; }

bool Pet::PlayerIsFar(float distance) const {
  const PlayerBody* p = player_target.get();
  return p && glm::distance(p->transform().position(), transform().position()) > distance;
}

bool Pet::IsDead() const {
  const Character* c = character.get();
  return c && c->IsDead();
}

bool Pet::IsMoving() const {
  const Character* c = character.get();
  return c && c->IsMoving();
}

std::string Pet::GetUID() const {
  const Character* c = character.get();
  return c ? c->GetUID() : std::string();
}

void Pet::Trigger(const char* name) {
  if (Animator* anim = animator.get()) anim->SetTrigger(name);
}

}  // namespace hollowfen
