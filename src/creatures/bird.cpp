/*
 * Runs the bird as a state machine stepped by Update: a sitting bird becomes alerted when it
 * notices the player, or takes off directly once its sitting time is up, and a flight ends in a
 * descent and a landing. The states share state_timer, so each change of state sets it anew. The
 * bird only picks goals; the Character beside it does the travelling and reports when a goal is
 * reached. Death arrives through the Destructible's event and ends the cycle, since Update then
 * returns at once.
 */
#include "creatures/bird.h"

#include "core/the_game.h"
#include "creatures/character.h"
#include "creatures/creature_links.h"
#include "platform/animation/animator.h"
#include "platform/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/random.h"
#include "platform/time.h"
#include "world/destructible.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(Bird, 0, HF_FIELD(wander_radius), HF_FIELD(fly_duration), HF_FIELD(sit_duration),
                      HF_FIELD(detect_range), HF_FIELD(detect_angle), HF_FIELD(detect_360_range),
                      HF_FIELD(alerted_duration), HF_FIELD(sit_model), HF_FIELD(fly_model))

namespace {
// Equals the distance at which Character::Update stops a creature without a target. Stop makes the
// creature's own position the goal, so the arrival test stays true afterwards.
constexpr float kArrived = 0.11f;
}

void Bird::Awake() {
  character = GetComponent<Character>();
  destruct = GetComponent<Destructible>();
  colliders.clear();
  for (Collider* c : gameObject().GetComponentsInChildren<Collider>(true)) colliders.emplace_back(c);
  start_pos = target_pos = transform().position();
  if (Destructible* d = destruct.get()) d->onDeath.AddListener(this, [this] { OnDeath(); });
  // Already past the default sit_duration of 20, so with default settings the first unpaused
  // Update sends the bird off, or alerts it if the player is close.
  state_timer = 99;
  transform().SetRotation(mathf::AngleAxis(Random::Range(0.0f, 360.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
  // Character's Awake also takes facing from the transform and may have run before this random
  // turn, so it is written again.
  if (Character* c = character.get()) c->facing = transform().forward();
}

void Bird::Update() {
  const TheGame* game = TheGame::Get();
  if ((game && game->paused) || state == BirdState::Dead) return;
  Character* c = character.get();
  if (!c) return;
  state_timer += Time::deltaTime();

  if (state == BirdState::Sit) {
    DetectThreat();
    if (state == BirdState::Sit && state_timer > sit_duration) FlyAway();
  }
  if (state == BirdState::Alerted && state_timer > alerted_duration) FlyAway();
  if (state == BirdState::Fly) {
    // Out of sight while away.
    if (Animator* fly = fly_model.get(); fly && fly->gameObject().activeSelf() && c->HasReachedMoveTarget(kArrived))
      fly->gameObject().SetActive(false);
    if (state_timer > fly_duration) StopFly();
  }
  if (state == BirdState::FlyDown && c->HasReachedMoveTarget(kArrived)) Land();
}

void Bird::DetectThreat() {
  const PlayerBody* player = CreatureLinks::Player();
  if (!player) return;
  const glm::vec3 v = player->transform().position() - transform().position();
  const float dist = glm::length(v);
  // A full circle sees straight behind too.
  const bool in_cone = detect_angle >= 360.0f || mathf::Angle(transform().forward(), v) < detect_angle * 0.5f;
  // The cone is split evenly about the forward direction: a detect_angle of 90 sees 45 degrees to
  // either side. Outside it the player is still noticed within detect_360_range.
  if (dist < detect_range && (in_cone || dist < detect_360_range)) {
    state = BirdState::Alerted;
    StopMoving();
  }
}

void Bird::StopMoving() {
  target_pos = transform().position();
  state_timer = 0.0f;
  if (Character* c = character.get()) c->Stop();
}

void Bird::FlyAway() {
  state_timer = 0.0f;
  // The flight goal is taken around the present position, while StopFly searches around start_pos,
  // so repeated flights do not carry the bird ever further from home.
  FindFlyPosition(transform().position(), wander_radius, target_pos);
  state = BirdState::Fly;
  ShowModels(false, true);
  if (Character* c = character.get()) c->MoveTo(target_pos);
  SetCollidersEnabled(false);
}

// Without a landing point the bird stays away for another flight.
void Bird::StopFly() {
  state_timer = 0.0f;
  glm::vec3 ground;
  if (!FindGroundPosition(start_pos, wander_radius, ground)) return;
  state = BirdState::FlyDown;
  target_pos = ground;
  ShowModels(false, true);
  if (Character* c = character.get()) c->MoveTo(target_pos);
}

void Bird::Land() {
  // The random offset keeps birds from taking off in step: with a sit_duration of 20, a bird
  // landing at -1 sits about 21 seconds and one at 1 about 19.
  state_timer = Random::Range(-1.0f, 1.0f);
  state = BirdState::Sit;
  ShowModels(true, false);
  SetCollidersEnabled(true);
}

bool Bird::FindFlyPosition(const glm::vec3& pos, float radius, glm::vec3& fly_pos) const {
  const float dx = Random::Range(-radius, radius);
  const float dz = Random::Range(-radius, radius);
  fly_pos = glm::vec3(pos.x + dx, pos.y + kFlyHeight, pos.z + dz);
  return true;
}

bool Bird::FindGroundPosition(const glm::vec3& pos, float radius, glm::vec3& ground_pos) const {
  const float dx = Random::Range(-radius, radius);
  const float dz = Random::Range(-radius, radius);
  const glm::vec3 origin(pos.x + dx, pos.y + kFlyHeight, pos.z + dz);
  RaycastHit hit;
  // The ray starts 20 above the start height and is 50 long, so it finds ground down to 30 below
  // it. It tests every layer on purpose: whatever it meets first must be on the ground layer, or
  // the spot is refused.
  if (!Physics::Raycast(origin, glm::vec3(0.0f, -1.0f, 0.0f), hit, kLandRayLength, LayerMask::kEverything, true))
    return false;
  const Character* c = character.get();
  const int mask = c ? c->ground_layer : LayerMask::kEverything;
  if (!hit.collider || !LayerMask::Contains(mask, hit.collider->gameObject().layer)) return false;
  ground_pos = hit.point;
  return true;
}

void Bird::OnDeath() {
  StopMoving();
  state = BirdState::Dead;
  state_timer = 0.0f;
  // A bird can die in flight, so the perched model, which gets the death trigger, is shown first.
  ShowModels(true, false);
  if (Animator* sit = sit_model.get()) sit->SetTrigger("Death");
}

void Bird::ShowModels(bool sitting, bool flying) {
  if (Animator* sit = sit_model.get()) sit->gameObject().SetActive(sitting);
  if (Animator* fly = fly_model.get()) fly->gameObject().SetActive(flying);
}

void Bird::SetCollidersEnabled(bool enabled) {
  for (const Ref<Collider>& ref : colliders)
    if (Collider* c = ref.get()) c->SetEnabled(enabled);
}

}  // namespace hollowfen
