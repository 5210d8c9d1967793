/*
 * Decides what a creature does and leaves the moving, fleeing and attacking to its Character.
 * FixedUpdate sets is_active, which Update needs before it runs the state machine: Wander turns to
 * Alerted when a threat is noticed, then to Attack or Escape by behavior, and back to Wander.
 * Damage can start a reaction without the alerted wait, and the order methods force a state from
 * outside. State changes other than death go through ChangeState, whose timer reset the durations
 * in Update rely on.
 */
#include "creatures/animal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/the_game.h"
#include "creatures/character.h"
#include "creatures/creature_links.h"
#include "platform/mathf.h"
#include "platform/random.h"
#include "platform/time.h"
#include "platform/transform.h"
#include "world/content_warning.h"
#include "world/destructible.h"
#include "world/lure.h"
#include "world/selectable.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(Animal, 0, HF_FIELD(wander_speed), HF_FIELD(run_speed), HF_FIELD(wander_range),
                      HF_FIELD(wander_interval), HF_FIELD(detect_range), HF_FIELD(detect_angle),
                      HF_FIELD(detect_360_range), HF_FIELD(alerted_duration), HF_FIELD(action_duration),
                      HF_FIELD(behavior))

namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr float kPi = 3.14159265358979f;

// A scene without a TheGame counts as running.
bool GamePaused() {
  const TheGame* game = TheGame::Get();
  return game && game->paused;
}

// PassiveEscape and PassiveDefense are absent on purpose of the state machine: they look for a
// threat only when damaged, through OnTakeDamage.
bool LooksForThreats(AnimalBehavior b) {
  return b == AnimalBehavior::Escape || b == AnimalBehavior::Aggressive || b == AnimalBehavior::VeryAggressive;
}

bool Attacks(AnimalBehavior b) {
  return b == AnimalBehavior::PassiveDefense || b == AnimalBehavior::Aggressive || b == AnimalBehavior::VeryAggressive;
}

bool Flees(AnimalBehavior b) { return b == AnimalBehavior::Escape || b == AnimalBehavior::PassiveEscape; }

bool MayBeThreat(const Destructible* d) {
  return d && (d->attack_group == AttackGroup::Enemy || d->attack_group == AttackGroup::Ally);
}

// Only enemies and allies can be threats: most of the active world (trees,
// rocks, plants) is left out once a frame instead of by every animal. The list
// keeps the active list's order, so ties still go to the earlier entry, and is
// drawn again whenever the active list changes. Each entry keeps its object's
// transform at hand, so the distance test reads only that.
struct Candidate {
  Selectable* selectable;
  const Transform* transform;
};

const std::vector<Candidate>& ThreatCandidates() {
  struct Cache {
    long frame = -1;
    uint64_t version = 0;
    std::vector<Candidate> list;
  };
  static Cache cache;
  // The list holds raw pointers, so a change to the active objects within a frame must redraw it
  // too; the frame number alone would not catch that.
  if (cache.frame != Time::frameCount() || cache.version != Selectable::active_version) {
    cache.frame = Time::frameCount();
    cache.version = Selectable::active_version;
    cache.list.clear();
    for (Selectable* s : Selectable::GetAllActive())
      if (MayBeThreat(s->GetDestructible())) cache.list.push_back({s, &s->GetTransform()});
  }
  return cache.list;
}

}  // namespace

void Animal::Awake() {
  character = GetComponent<Character>();
  destruct = GetComponent<Destructible>();
  // The centre of later wandering, and the point from which Update measures how far an attack has
  // strayed.
  start_pos = transform().position();
  if (!character) {
    // Without a body to drive there is nothing to decide for.
    WarnOnce("Animal \"" + gameObject().name + "\" has no Character: it stays still");
    SetEnabled(false);
    return;
  }
  character->onAttack.AddListener(this, [this] { onAttack.Invoke(); });
  if (Destructible* d = destruct.get()) {
    d->onDamaged.AddListener(this, [this] { OnTakeDamage(); });
    d->onDeath.AddListener(this, [this] { OnKill(); });
  }
  // Starts the timer high, so with a wander_interval below 99 the first active Update picks a
  // target at once.
  state_timer = 99;
  transform().SetRotation(mathf::AngleAxis(Random::Range(0.0f, 360.0f), kUp));
  character->facing = transform().forward();
}

// Far from the player a wandering animal rests: the frame step is skipped.
void Animal::FixedUpdate() {
  if (GamePaused()) return;
  const PlayerBody* player = CreatureLinks::Player();
  // Only a wandering animal may rest. One that is alerted, fleeing, attacking or under a move
  // order stays active at any distance.
  if (state != AnimalState::Wander && state != AnimalState::Dead) {
    is_active = true;
    return;
  }
  // Without a player the distance is infinite, so a wandering animal rests.
  const float d = player ? glm::distance(player->transform().position(), transform().position()) : INFINITY;
  // The limit is never below 20: a detect_range of 5 gives 20, one of 15 gives 30.
  is_active = d < std::max(2.0f * detect_range, 20.0f);
  Character* c = character.get();
  // Update is skipped while resting, so a walk already under way has to be ended here.
  if (!is_active && c && c->is_moving) c->Stop();
}

void Animal::Update() {
  if (GamePaused() || state == AnimalState::Dead || !is_active || behavior == AnimalBehavior::None) return;
  Character* c = character.get();
  if (!c) return;
  state_timer += Time::deltaTime();
  // In MoveTo the flag keeps the value MoveToTarget was given; elsewhere the state decides it.
  if (state != AnimalState::MoveTo) is_running = state == AnimalState::Escape || state == AnimalState::Attack;
  c->move_speed = is_running ? run_speed : wander_speed;

  if (state == AnimalState::Wander) {
    if (state_timer > wander_interval) {
      // The random start spreads the next choice: with an interval of 10 it comes after 9 to 11
      // seconds.
      state_timer = Random::Range(-1.0f, 1.0f);
      FindWanderTarget();
      c->MoveTo(wander_target);
    }
    if (LooksForThreats(behavior)) {
      DetectThreat();
      if (GetTarget()) {
        c->Stop();
        ChangeState(AnimalState::Alerted);
      }
    }
  }

  if (state == AnimalState::Alerted) {
    GameObject* threat = GetTarget();
    if (!threat) {
      c->Stop();
      ChangeState(AnimalState::Wander);
      return;
    }
    c->FaceTorward(threat->transform().position());
    // ChangeState zeroed the timer on entering Alerted, so this counts from the moment of
    // noticing.
    if (state_timer > alerted_duration) ReactToThreat();
  }

  if (state == AnimalState::Escape) {
    GameObject* threat = GetTarget();
    if (!threat) {
      StopAction();
      return;
    }
    glm::vec3 v = threat->transform().position() - transform().position();
    v.y = 0.0f;
    // The threat is kept: a looking animal sees it again and flees anew.
    if (!force_action && state_timer > action_duration && glm::length(v) > detect_range) {
      ChangeState(AnimalState::Wander);
      c->Stop();
    }
  }

  if (state == AnimalState::Attack) {
    GameObject* threat = GetTarget();
    if (!threat) {
      StopAction();
      return;
    }
    // VeryAggressive and forced attacks do not give up here. Others stop once the time is over and
    // either the target or start_pos is out of range: with detect_range 10, an animal 11 away from
    // start_pos stops even beside its target.
    if (!force_action && behavior != AnimalBehavior::VeryAggressive && state_timer > action_duration) {
      const glm::vec3 pos = transform().position();
      if (glm::distance(threat->transform().position(), pos) > detect_range ||
          glm::distance(pos, start_pos) > detect_range)
        StopAction();
    }
  }

  if (state == AnimalState::MoveTo && c->HasReachedMoveTarget(0.11f)) StopAction();
}

bool Animal::SeesPlayerAt(const glm::vec3& v) const {
  const float dist = glm::length(v);
  if (dist >= detect_range) return false;
  // A full circle sees straight behind too.
  return detect_angle >= 360.0f || mathf::Angle(transform().forward(), v) < detect_angle * 0.5f ||
         dist < detect_360_range;
}

// Only ever sets a threat. An object must be nearer than the player to count.
void Animal::DetectThreat() {
  const glm::vec3 pos = transform().position();
  PlayerBody* player = CreatureLinks::Player();
  float best = INFINITY;
  if (player && !player->gameObject().IsDestroyed()) {
    const glm::vec3 v = player->transform().position() - pos;
    // Set even when the player is not seen, which is what holds objects to being nearer than the
    // player.
    best = glm::length(v);
    if (SeesPlayerAt(v)) {
      player_target = player;
      attack_target = nullptr;
    }
  }
  const Destructible* own = destruct.get();
  const float reach2 = detect_range * detect_range;
  const Transform* own_transform = &transform();
  for (const Candidate& c : ThreatCandidates()) {
    if (c.transform == own_transform) continue;
    // Most candidates are out of reach: squared distances first.
    const glm::vec3 off = c.transform->position() - pos;
    const float w2 = glm::dot(off, off);
    if (!(w2 < reach2 && w2 < best * best)) continue;
    const float w = std::sqrt(w2);
    // Repeats the test on the plain distance, since rounding can make the squared one differ at
    // the edge.
    if (!(w < detect_range && w < best)) continue;
    Destructible* d = c.selectable->GetDestructible();
    // The list may have been drawn earlier in the frame, so the group is checked again.
    if (!MayBeThreat(d)) continue;
    // Enemies of the animal's own team are no threat. An animal without a Destructible compares as
    // having no team, so it ignores teamless enemies. Allies count whatever their team.
    const bool enemy = d->attack_group == AttackGroup::Enemy && d->team_group != (own ? own->team_group : nullptr);
    if (enemy || d->attack_group == AttackGroup::Ally) {
      attack_target = d;
      player_target = nullptr;
      best = w;
    }
  }
}

void Animal::ReactToThreat() {
  GameObject* threat = GetTarget();
  Character* c = character.get();
  if (!threat || !c) return;
  // A behavior in neither group leaves the state as it is.
  if (Attacks(behavior)) {
    ChangeState(AnimalState::Attack);
    if (PlayerBody* p = player_target.get()) c->Attack(p);
    else c->Attack(attack_target.get());
  } else if (Flees(behavior)) {
    ChangeState(AnimalState::Escape);
    c->Escape(threat);
  }
}

// Inside a lure's reach the targets close in on it, then the cycle restarts.
void Animal::FindWanderTarget() {
  const float r = Random::Range(0.0f, wander_range);
  const float a = Random::Range(0.0f, 360.0f) * kPi / 180.0f;
  const glm::vec3 u(std::cos(a), 0.0f, std::sin(a));
  wander_target = start_pos + u * r;
  const glm::vec3 pos = transform().position();
  const Lure* lure = Lure::GetNearestInRange(pos);
  if (!lure) return;
  const glm::vec3 lpos = lure->transform().position();
  const glm::vec3 center =
      lure_interest < 4.0f ? lpos : glm::vec3((pos.x + lpos.x) * 0.5f, pos.y, (pos.z + lpos.z) * 0.5f);
  // From 8, successive calls use 8, 4, 2, 1, 0.5 and 0.25, after which the next half, 0.125,
  // resets to 8. The first two aim around the midpoint between animal and lure, the rest around
  // the lure itself. The clamp keeps the radius at 1 for the last three and within wander_range
  // for the first ones.
  wander_target = center + u * mathf::Clamp(lure_interest, 1.0f, wander_range);
  lure_interest = lure_interest * 0.5f;
  if (lure_interest <= 0.2f) lure_interest = 8.0f;
}

void Animal::OnTakeDamage() {
  if (IsDead()) return;
  // During a recent attack, escape or move order a hit does not change the plan; after
  // action_duration it may. The damage event carries no source here, so DetectThreat chooses whom
  // to react to.
  if (state == AnimalState::Wander || state == AnimalState::Alerted || state_timer > action_duration) {
    DetectThreat();
    ReactToThreat();
  }
  onDamaged.Invoke();
}

void Animal::OnKill() {
  state = AnimalState::Dead;
  onDeath.Invoke();
}

// ---- Orders ----

void Animal::AttackTarget(PlayerBody* target) {
  if (!target || !character) return;
  // Turns off the timed endings in Update until StopAction clears it.
  force_action = true;
  ChangeState(AnimalState::Attack);
  // Setting one target always clears the other, because GetTarget asks for the player first and a
  // leftover one would hide the object.
  player_target = target;
  attack_target = nullptr;
  character->Attack(target);
}

void Animal::AttackTarget(Destructible* target) {
  if (!target || !character) return;
  force_action = true;
  ChangeState(AnimalState::Attack);
  attack_target = target;
  player_target = nullptr;
  character->Attack(target);
}

void Animal::EscapeTarget(PlayerBody* target) {
  if (!target || !character) return;
  force_action = true;
  ChangeState(AnimalState::Escape);
  player_target = target;
  attack_target = nullptr;
  character->Escape(&target->gameObject());
}

void Animal::EscapeTarget(Destructible* target) {
  if (!target || !character) return;
  force_action = true;
  ChangeState(AnimalState::Escape);
  attack_target = target;
  player_target = nullptr;
  character->Escape(&target->gameObject());
}

void Animal::MoveToTarget(const glm::vec3& pos, bool run) {
  if (!character) return;
  force_action = true;
  is_running = run;
  ChangeState(AnimalState::MoveTo);
  character->MoveTo(pos);
}

void Animal::StopAction() {
  if (Character* c = character.get()) c->Stop();
  is_running = false;
  force_action = false;
  ChangeState(AnimalState::Wander);
  // Forgetting the targets makes a looking animal detect afresh; otherwise the old one would alert
  // it again at once.
  player_target = nullptr;
  attack_target = nullptr;
}

void Animal::ChangeState(AnimalState next) {
  state = next;
  state_timer = 0.0f;
  // Each new state restarts the lure approach from its widest circle.
  lure_interest = 8.0f;
}

// ---- Queries ----

GameObject* Animal::GetTarget() const {
  if (PlayerBody* p = player_target.get()) return &p->gameObject();
  if (Destructible* d = attack_target.get()) return &d->gameObject();
  return nullptr;
}

bool Animal::IsDead() const {
  const Character* c = character.get();
  return c && c->IsDead();
}

bool Animal::IsMoving() const {
  const Character* c = character.get();
  return c && c->IsMoving();
}

// The flag alone only selects the speed and can be set while the animal stands still.
bool Animal::IsRunning() const { return IsMoving() && is_running; }

std::string Animal::GetUID() const {
  const Character* c = character.get();
  return c ? c->GetUID() : std::string();
}

}  // namespace hollowfen
