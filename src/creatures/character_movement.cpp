// The creature's physics step: ground and front rays, path corners, turning,
// the body's velocity, falling and climbing, and the avoidance angle.
#include <algorithm>
#include <cmath>

#include "core/the_game.h"
#include "creatures/character.h"
#include "platform/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/time.h"
#include "world/destructible.h"

namespace hollowfen {

namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 kDown{0.0f, -1.0f, 0.0f};
constexpr float kCornerReached = 0.2f;
constexpr float kReplanDot = 0.7f;

float HorizontalLength(const glm::vec3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

glm::vec3 SafeNormalize(const glm::vec3& v) {
  const float len = glm::length(v);
  return len > 1e-6f ? v / len : glm::vec3(0.0f);
}

}  // namespace

void Character::FixedUpdate() {
  const TheGame* game = TheGame::Get();
  if (game && game->paused) return;
  const float dt = Time::deltaTime();
  DetectGroundAndFront();
  if (!move_enabled) return;

  const glm::vec3 pos = transform().position();
  glm::vec3 move(0.0f);
  if (!IsDead()) {
    current_move_target_next = current_move_target;
    if (use_navmesh && follow_path && is_moving) {
      // A corner already reached is passed at once: the first corner is where
      // the creature stands, and a path asked for again every frame would
      // otherwise hold it there.
      const int corners = static_cast<int>(nav_paths.size());
      while (path_index < corners &&
             HorizontalLength(nav_paths[static_cast<size_t>(path_index)] - pos) < kCornerReached)
        ++path_index;
      if (path_index < corners) current_move_target_next = nav_paths[static_cast<size_t>(path_index)];
    }
    if (use_navmesh && is_moving &&
        glm::dot(SafeNormalize(path_destination - pos), SafeNormalize(current_move_target - pos)) < kReplanDot)
      CalculateNavmesh();

    if (Rigidbody* body = rigid.get()) {
      // The heading changes far less often than every step.
      if (facing != facing_rotation_of_) {
        facing_rotation_of_ = facing;
        facing_rotation_ = mathf::LookRotation(facing, kUp);
      }
      const glm::quat& wanted = facing_rotation_;
      body->MoveRotation(mathf::RotateTowards(body->rotation(), wanted, rotate_speed * dt));
    }

    if (is_moving) {
      // Full speed until the last unit before the target.
      const float dist = std::min(glm::length(current_move_target - pos), 1.0f);
      const glm::vec3 dir = SafeNormalize(current_move_target_next - pos);
      move = dir * dist * move_speed;
      if (dist > 0.1f) {
        const glm::vec3 flat(move.x, 0.0f, move.z);
        if (glm::length(flat) > 1e-6f) facing = glm::normalize(flat);
      }
    }
  }

  if (!is_grounded && fall_speed > 0.01f) move += kDown * fall_speed;
  if (is_grounded) {
    move.y = std::max(move.y, 0.0f);
    grounded_dist_average = mathf::MoveTowards(grounded_dist_average, grounded_dist, 5.0f * dt);
    // Sunk into the ground: climb out at one unit a second.
    if (grounded_dist_average > 0.01f)
      transform().SetPosition(mathf::MoveTowards(pos, pos + kUp * grounded_dist, 1.0f * dt));
  }

  moving += (move - moving) * mathf::Clamp01(10.0f * dt);
  SetVelocity(moving);

  if (avoid_obstacles) UpdateAvoidance(dt);
}

void Character::UpdateAvoidance(float dt) {
  if (is_fronted_left && !is_fronted_right) avoid_side = 1.0f;
  else if (is_fronted_right && !is_fronted_left) avoid_side = -1.0f;
  else if (is_fronted_left && is_fronted_right && is_fronted_center) {
    if (const GameObject* t = target.get()) {
      glm::vec3 d = SafeNormalize(t->transform().position() - transform().position());
      if (is_escaping) d = -d;
      const float s = glm::dot(d, transform().right());
      if (std::fabs(s) > 0.5f) avoid_side = s >= 0.0f ? 1.0f : -1.0f;
    }
  }
  const float goal = is_fronted ? avoid_side * 90.0f : 0.0f;
  float f = 1.0f;
  if (is_fronted) {
    const Destructible* d = destruct.get();
    const float hit_range = d ? d->hit_range : 1.0f;
    f = hit_range > 0.0f ? 1.0f - front_dist / hit_range : 1.0f;
  }
  const float rate = 50.0f + 150.0f * f;
  avoid_angle = mathf::MoveTowards(avoid_angle, goal, rate * dt);
}

// Rays pass the creature's own body (its colliders are on its object and
// below it, with its Rigidbody) and skip triggers.

namespace {

// Three rays ahead along the way to the next point: centre, 45 degrees left
// and right.
struct FrontRays {
  Ray rays[3];
  float length = 0.0f;
  bool any = false;  // false: no way ahead, nothing to cast
};

FrontRays FrontRaysOf(const glm::vec3& position, const glm::vec3& next, const Destructible* d) {
  FrontRays f;
  const glm::vec3 dir = SafeNormalize(next - position);
  if (glm::length(dir) <= 0.0f) return f;
  const glm::vec3 origin = d ? d->GetCenter() : position + glm::vec3(0.0f, 0.1f, 0.0f);
  f.length = 2.0f * (d ? d->hit_range : 1.0f);
  f.rays[0] = {origin, dir};
  static const glm::quat left = mathf::AngleAxis(-45.0f, kUp), right = mathf::AngleAxis(45.0f, kUp);
  f.rays[1] = {origin, left * dir};
  f.rays[2] = {origin, right * dir};
  f.any = true;
  return f;
}

}  // namespace

// The five ground rays and the three front rays go out together: one search
// of the world for all eight.
void Character::DetectGroundAndFront() {
  const glm::vec3 pos = transform().position();
  // Five rays down from the top of the body.
  const glm::vec3 center = pos + glm::vec3(bounds_center_offset.x, 0.0f, bounds_center_offset.z);
  const float start_y = pos.y + bounds_extent.y;
  const float radius = (bounds_extent.x + bounds_extent.z) * 0.5f;
  const float length = bounds_extent.y + ground_detect_dist;
  const glm::vec3 offsets[] = {{0, 0, 0}, {-radius, 0, 0}, {radius, 0, 0}, {0, 0, radius}, {0, 0, -radius}};
  Ray rays[5];
  for (int i = 0; i < 5; ++i) rays[i] = {glm::vec3(center.x + offsets[i].x, start_y, center.z + offsets[i].z), kDown};
  RaycastHit ground[5];
  const FrontRays front = FrontRaysOf(pos, current_move_target_next, destruct.get());
  RaycastHit ahead[3];
  const RayBatch batches[] = {{rays, length, ground_layer, true, ground},
                              {front.rays, front.length, LayerMask::kDefaultRaycastLayers, true, ahead}};
  Physics::RaycastPast(transform(), std::span(batches).first(front.any ? 2 : 1));
  is_grounded = DetectGrounded(pos, ground);
  is_fronted = DetectFronted(front.any, ahead);
}

// The ground height is the mean of what the five rays met, with the
// position's own height as a sixth sample.
bool Character::DetectGrounded(const glm::vec3& pos, const RaycastHit* hits) {
  bool any = false;
  float sum = pos.y;
  for (int i = 0; i < 5; ++i) {
    float height = pos.y;
    if (hits[i].collider) {
      height = hits[i].point.y;
      any = true;
    }
    sum += height;
  }
  if (!any) return false;
  grounded_dist = sum / 6.0f - pos.y;
  return true;
}

// What is being followed or attacked does not block.
bool Character::DetectFronted(bool cast, const RaycastHit* found) {
  is_fronted_center = is_fronted_left = is_fronted_right = false;
  front_dist = 0.0f;
  if (!cast) return false;
  const GameObject* t = target.get();
  bool* flags[] = {&is_fronted_center, &is_fronted_left, &is_fronted_right};
  float total = 0.0f;
  int hits = 0;
  for (int i = 0; i < 3; ++i) {
    const RaycastHit& hit = found[i];
    if (!hit.collider) continue;
    total += hit.distance;
    ++hits;
    const bool is_target = t && hit.collider->transform().IsChildOf(&t->transform());
    *flags[i] = !is_target;
  }
  if (hits > 0) front_dist = total / static_cast<float>(hits);
  return is_fronted_center || is_fronted_left || is_fronted_right;
}

}  // namespace hollowfen
