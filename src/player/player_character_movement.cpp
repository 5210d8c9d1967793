// Movement: the orders that start and stop walks, and the parts of the
// physics step that turn input or an automatic walk into the body's velocity
// and rotation, keep it on the ground and notice when it is stuck.
#include "player/player_character.h"

#include <cmath>

#include "platform/log.h"
#include "platform/mathf.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"  // the_camera.h needs Camera complete
#include "platform/transform.h"
#include "player/player_controls.h"
#include "player/player_controls_mouse.h"
#include "player/the_camera.h"
#include "world/destructible.h"
#include "world/nav_mesh_tool.h"
#include "world/selectable.h"

namespace hollowfen {

namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 kDown{0.0f, -1.0f, 0.0f};
constexpr int kNavAreaMask = 1;
constexpr float kFollowDistance = 1.0f;  // a followed object must move this far to re-plan
constexpr float kCornerReached = 0.2f;
constexpr float kStuckDisplacement = 0.02f;
constexpr float kStuckAfter = 1.0f;
constexpr float kAutoMoveDelay = 0.02f;

float HorizontalLength(const glm::vec3& v) { return glm::length(glm::vec2(v.x, v.z)); }

// How far below the lowest solid thing a fall counts as out of the world.
constexpr float kFallMargin = 2.0f;

// The bottom of every still, solid collider (the ground, walls, rocks); the
// character's own body does not count.
float LowestSolidPoint(Scene& scene, const Collider* own) {
  float lowest = 0.0f;
  bool any = false;
  for (const Collider* c : Collider::All(scene)) {
    if (c == own || c->is_trigger || c->attachedRigidbody()) continue;
    const float y = c->bounds().min().y;
    if (!any || y < lowest) lowest = y;
    any = true;
  }
  return lowest;
}

// The on-screen joystick of touch play, when it is engaged.
const PlayerControlsMouse* ActiveJoystick() {
  const PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
  return mouse && mouse->IsJoystickActive() ? mouse : nullptr;
}

}  // namespace

// ---- Orders ----

void PlayerCharacter::StartAutoMove(const glm::vec3& target) {
  auto_move = true;
  auto_move_target = auto_move_target_next = target;
  auto_move_timer = 0.0f;
  clicked_build = false;
  calculating_path = false;
  path_found = false;
  auto_move_drop = auto_move_drop_equip = -1;
}

void PlayerCharacter::MoveTo(const glm::vec3& pos) {
  UpdateMoveTo(pos);
  auto_move_timer = 0.0f;
  CalculateNavmesh();
}

void PlayerCharacter::UpdateMoveTo(const glm::vec3& pos) {
  auto_move_target = auto_move_target_next = pos;
  auto_move_select = nullptr;
  auto_move_attack = nullptr;
  auto_move = true;
  auto_move_drop = auto_move_drop_equip = -1;
  calculating_path = false;
  path_found = false;
}

void PlayerCharacter::StopMove() { auto_move = false; }

void PlayerCharacter::StopAction() {
  auto_move = false;
  auto_move_select = nullptr;
  auto_move_attack = nullptr;
}

void PlayerCharacter::FaceTorward(const glm::vec3& pos) {
  glm::vec3 d = pos - transform().position();
  d.y = 0.0f;
  if (glm::length(d) > 0.01f) facing = glm::normalize(d);
}

void PlayerCharacter::Jump() {
  if (jump_timer > 0.0f || !is_grounded) return;
  jump_vect = kUp * jump_power;
  jump_timer = jump_duration;
  onJump.Invoke();
}

void PlayerCharacter::EnableControls() { controls_enabled = true; }

void PlayerCharacter::DisableControls() {
  controls_enabled = false;
  StopAction();
}

void PlayerCharacter::CalculateNavmesh() {
  if (!auto_move || !use_navmesh || calculating_path) return;
  path_index = 0;
  calculating_path = true;
  path_found = false;
  auto_move_target_next = auto_move_target;
  Ref<PlayerCharacter> self(this);
  NavMeshTool::CalculatePath(transform().position(), auto_move_target, kNavAreaMask, [self](NavMeshToolPath& path) {
    if (PlayerCharacter* c = self.get()) c->FinishCalculateNavmesh(path);
  });
}

void PlayerCharacter::FinishCalculateNavmesh(NavMeshToolPath& path) {
  calculating_path = false;
  path_found = path.success;
  path_index = 0;
  nav_paths = path.path;
}

bool PlayerCharacter::IsMoving() const { return HorizontalLength(move) > move_speed * move_speed_mult * 0.25f; }

// ---- Physics step parts ----

void PlayerCharacter::FollowMovingTarget() {
  if (!auto_move) return;
  const GameObject* followed = nullptr;
  if (Destructible* target = auto_move_attack.get()) followed = &target->gameObject();
  else if (Selectable* select = auto_move_select.get(); select && !select->surface) followed = &select->gameObject();
  if (!followed) return;
  const glm::vec3 pos = followed->transform().position();
  if (mathf::Distance(pos, auto_move_target) <= kFollowDistance) return;
  auto_move_target = auto_move_target_next = pos;
  CalculateNavmesh();
}

void PlayerCharacter::FollowPathCorner() {
  if (!auto_move || !use_navmesh || !path_found || path_index >= static_cast<int>(nav_paths.size())) return;
  auto_move_target_next = nav_paths[static_cast<size_t>(path_index)];
  const glm::vec3 pos = transform().position();
  // The next corner is taken at the next step.
  if (glm::length(glm::vec2(auto_move_target_next.x - pos.x, auto_move_target_next.z - pos.z)) < kCornerReached)
    ++path_index;
}

glm::vec3 PlayerCharacter::WantedVelocity() const {
  if (is_action) return glm::vec3(0.0f);
  const float speed = move_speed * move_speed_mult;
  if (auto_move_timer > kAutoMoveDelay && auto_move) {
    const glm::vec3 pos = transform().position();
    const glm::vec3 total = auto_move_target - pos;
    const glm::vec3 next = auto_move_target_next - pos;
    const glm::vec3 n = glm::length(next) > 0.0f ? glm::normalize(next) : glm::vec3(0.0f);
    // Full speed toward the next corner, slowing over the last stretch.
    const float m = std::min(glm::length(total), 1.0f);
    const glm::vec3 h(n.x * m, 0.0f, n.z * m);
    const float hl = glm::length(h);
    if (hl <= 0.0f) return glm::vec3(0.0f);
    return h / hl * std::min(speed, hl * 10.0f);
  }
  if (!controls_enabled) return glm::vec3(0.0f);
  TheCamera* cam = TheCamera::Get();
  const glm::quat r = cam ? cam->GetRotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  glm::vec3 local(0.0f);
  if (const PlayerControlsMouse* joystick = ActiveJoystick()) {
    const glm::vec2 j = joystick->GetJoystickDir();
    local = glm::vec3(j.x, 0.0f, j.y);
  } else if (PlayerControls* controls = PlayerControls::Get()) {
    local = controls->GetMove();
  }
  return r * local * speed;
}

void PlayerCharacter::DetectGround() {
  const glm::vec3 c = CapsuleCentre();
  const float r = ScaledRadius();
  const float length = ground_detect_dist + ScaledHalfHeight();
  const glm::vec3 origins[] = {c, c + glm::vec3(-r, 0, 0), c + glm::vec3(r, 0, 0), c + glm::vec3(0, 0, r),
                               c + glm::vec3(0, 0, -r)};
  is_grounded = false;
  for (const glm::vec3& o : origins)
    if (CastFromBody(o, kDown, length, ground_layer)) {
      is_grounded = true;
      return;
    }
}

// Falling off the map would lose the character for good, and a save made
// then would reload into the void: once it is well below everything solid
// it is put back where it last stood on the ground.
void PlayerCharacter::RecoverFromFall() {
  const glm::vec3 pos = transform().position();
  if (is_grounded && std::isfinite(pos.x) && std::isfinite(pos.y) && std::isfinite(pos.z)) {
    last_ground_pos = pos;
    world_bottom_known_ = false;
    return;
  }
  const bool lost = !std::isfinite(pos.x) || !std::isfinite(pos.y) || !std::isfinite(pos.z);
  if (!lost && pos.y > last_ground_pos.y - kFallMargin) return;
  if (!lost && !world_bottom_known_) {
    world_bottom_ = LowestSolidPoint(scene(), collide.get());
    world_bottom_known_ = true;
  }
  if (!lost && pos.y > world_bottom_ - kFallMargin) return;
  Log::Info("The player fell below the world and is put back where it last stood");
  transform().SetPosition(last_ground_pos);
  prev_pos = last_ground_pos;
  move = glm::vec3(0.0f);
  jump_vect = kDown * fall_speed;
  jump_timer = 0.0f;
  auto_move = false;
  SetBodyVelocity(glm::vec3(0.0f));
  if (TheCamera* camera = TheCamera::Get()) camera->MoveToTarget(last_ground_pos);
}

void PlayerCharacter::ApplyJumpAndFall(glm::vec3& wanted, float dt) {
  // On the ground with no jump running nothing is added: no vertical velocity.
  if (is_grounded && jump_timer <= 0.0f) return;
  if (jump_timer <= 0.0f) jump_vect = mathf::MoveTowards(jump_vect, kDown * fall_speed, jump_gravity * dt);
  wanted += jump_vect;
}

void PlayerCharacter::TurnTowardFacing(float dt) {
  Rigidbody* body = rigid.get();
  if (!body) return;
  const glm::quat wanted = mathf::LookRotation(facing, kUp);
  body->MoveRotation(mathf::RotateTowards(body->rotation(), wanted, rotate_speed * dt));
}

void PlayerCharacter::DetectFront() {
  const glm::vec3 c = CapsuleCentre();
  const float h = ScaledHalfHeight() - 0.02f;
  const float length = ScaledRadius() + 0.5f;
  const glm::vec3 origins[] = {c, c + glm::vec3(0, h, 0), c - glm::vec3(0, h, 0)};
  is_fronted = false;
  for (const glm::vec3& o : origins)
    if (CastFromBody(o, facing, length, LayerMask::kDefaultRaycastLayers)) {
      is_fronted = true;
      return;
    }
}

void PlayerCharacter::DetectStuck(float dt) {
  const glm::vec3 pos = transform().position();
  move_average = mathf::MoveTowards(move_average, pos - prev_pos, dt);
  prev_pos = pos;
  // The walk gives up; its targets stay set.
  if (glm::length(move_average) < kStuckDisplacement && auto_move_timer > kStuckAfter) auto_move = false;
}

void PlayerCharacter::ApplyManualOverride() {
  PlayerControls* controls = PlayerControls::Get();
  if ((controls && controls->IsMoving()) || ActiveJoystick()) StopAction();
}

// ---- Body helpers ----

void PlayerCharacter::FindBodyParts() {
  rigid = GetComponent<Rigidbody>();
  collide = GetComponentInChildren<CapsuleCollider>();
}

glm::vec3 PlayerCharacter::CapsuleCentre() const {
  const CapsuleCollider* capsule = collide.get();
  if (!capsule) return transform().position();
  const glm::vec3 s = transform().lossyScale();
  return capsule->transform().position() + s * capsule->center;
}

float PlayerCharacter::ScaledHalfHeight() const {
  const CapsuleCollider* capsule = collide.get();
  return capsule ? transform().lossyScale().y * capsule->height * 0.5f : 0.0f;
}

float PlayerCharacter::ScaledRadius() const {
  const CapsuleCollider* capsule = collide.get();
  if (!capsule) return 0.0f;
  const glm::vec3 s = transform().lossyScale();
  return (s.x + s.y) * capsule->radius * 0.5f;
}

// A ray that meets anything but the character's own body. Rays starting on
// the capsule's rim may graze it, so its own colliders are skipped.
bool PlayerCharacter::CastFromBody(const glm::vec3& origin, const glm::vec3& dir, float length, int mask) const {
  for (const RaycastHit& hit : Physics::RaycastAll(origin, dir, length, mask)) {
    if (!hit.collider) continue;
    const bool own = hit.collider == collide.get() || (rigid && hit.collider->attachedRigidbody() == rigid.get());
    if (!own) return true;
  }
  return false;
}

void PlayerCharacter::SetBodyVelocity(const glm::vec3& v) {
  if (Rigidbody* body = rigid.get()) body->velocity = v;
}

}  // namespace hollowfen
