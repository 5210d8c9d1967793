/*
 * Keeps the camera at an offset from a followed object, with zoom, turning, a mouse-driven free
 * look and shaking. A separate target object holds the wanted pose, and the camera eases towards
 * it in LateUpdate, after input and zoom have been read. Whether the cursor is locked decides each
 * frame between the normal follow and the free look. Both share rotated_offset, which gathers the
 * turns without zoom, and current_offset, the zoomed result that the position queries subtract
 * again.
 */
#include "player/the_camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/input/input.h"
#include "platform/mathf.h"
#include "platform/render/camera.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "player/player_character.h"
#include "player/player_controls.h"
#include "player/player_controls_mouse.h"
#include "world/world_links.h"

namespace hollowfen {

namespace {
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
// Free look stops before the view tips over: the view's up must keep this much height.
constexpr float kMinUpY = 0.2f;
constexpr float kShakeAmplitude = 0.02f;

// The same turn is applied to position and orientation, so `point` keeps its place in the view.
// Multiplying from the left makes `axis` a world-space axis.
void RotateAround(Transform& t, const glm::vec3& point, const glm::vec3& axis, float degrees) {
  const glm::quat q = mathf::AngleAxis(degrees, axis);
  t.SetPositionAndRotation(point + q * (t.position() - point), q * t.rotation());
}

// Drops the height and restores length 1: (3, 5, 4) becomes (0.6, 0, 0.8). A purely vertical
// vector gives zero instead of a division by zero.
glm::vec3 Flat(glm::vec3 v) {
  v.y = 0;
  const float len = glm::length(v);
  return len > 0 ? v / len : glm::vec3(0.0f);
}

// What the world objects ask of the camera.
void FillLinks() {
  // The point is worked out from the camera's smoothed position, so it trails a moving followed
  // object. Without a camera the answer is the origin.
  WorldLinks::Get().camera_target_pos = [] {
    const TheCamera* cam = TheCamera::Get();
    return cam ? cam->GetTargetPos() : glm::vec3(0.0f);
  };
  WorldLinks::Get().camera_target_pos_offset_face = [](float offset) {
    const TheCamera* cam = TheCamera::Get();
    return cam ? cam->GetTargetPosOffsetFace(offset) : glm::vec3(0.0f);
  };
}
}  // namespace

// Last of all frame steps: it reads where everything ended up this frame.
HF_REGISTER_COMPONENT(TheCamera, 1000, HF_FIELD(mode), HF_FIELD(move_speed), HF_FIELD(rotate_speed),
                      HF_FIELD(zoom_speed), HF_FIELD(zoom_speed_touch), HF_FIELD(zoom_in_max), HF_FIELD(zoom_out_max),
                      HF_FIELD(freelook_speed_x), HF_FIELD(freelook_speed_y), HF_FIELD(toggle_freelook),
                      HF_FIELD(follow_target), HF_FIELD(follow_offset))

void TheCamera::Awake() {
  _instance = this;
  cam = GetComponent<Camera>();
  rotated_offset = current_offset = follow_offset;
  GameObject* target = scene().CreateObject("CameraTarget");
  // Starting from the camera's own pose keeps the viewing angle set in the scene; later turns are
  // added to it.
  target->transform().SetPositionAndRotation(transform().position(), transform().rotation());
  target_transform = target;
  FillLinks();
}

void TheCamera::Start() {
  if (!follow_target) follow_target = FindPlayerObject();
  if (mode == CameraMode::ThirdPersonShooter) SetLockMode(true);
  // Added in every mode, because ToggleLock and SetLockMode check toggle_freelook and the mode
  // when the click comes.
  if (PlayerControlsMouse* mouse = PlayerControlsMouse::Get())
    mouse->onRightClick.AddListener(this, [this](glm::vec3) { ToggleLock(); });
}

void TheCamera::OnDestroy() {
  if (_instance != this) return;  // a newer scene's camera took over already
  _instance = nullptr;
  WorldLinks::Get().camera_target_pos = nullptr;
  WorldLinks::Get().camera_target_pos_offset_face = nullptr;
}

Camera* TheCamera::GetCamera() {
  if (_instance && _instance->cam) return _instance->cam.get();
  return Camera::main();
}

// ---- Each frame ----

void TheCamera::LateUpdate() {
  const float dt = Time::deltaTime();
  const PlayerControls* controls = PlayerControls::Get();
  current_rotate = controls ? controls->GetRotateCam() : 0.0f;
  if (mode == CameraMode::TopDown) current_rotate = -current_rotate;
  UpdateZoom();

  const PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
  // Without the toggle, free look lasts exactly as long as the right button is held off the UI;
  // this overrides the lock made in Start from the first frame on.
  if (mode == CameraMode::ThirdPersonShooter && !toggle_freelook) SetLockMode(mouse && mouse->IsMouseHoldRight());

  GameObject* followed = follow_target.get();
  if (followed && target_transform) {
    if (!IsLocked()) FollowNormal(followed->transform().position(), dt);
    else FollowShooter(followed->transform().position(), dt);
  }

  // The pointer must be free to work an open panel.
  if (toggle_freelook && IsLocked() && ControlsLinks::IsBlockingPanelOpened()) ToggleLock();
  // Comes after the follow, which would otherwise smooth part of this frame's shake away.
  UpdateShake(dt);
}

void TheCamera::UpdateZoom() {
  if (const PlayerControlsMouse* mouse = PlayerControlsMouse::Get()) {
    current_zoom += mouse->GetMouseScroll() * zoom_speed;
    current_zoom += mouse->GetTouchZoom() * zoom_speed_touch;
  }
  // The offset is scaled by 1 - current_zoom: 0.5 halves the distance and -0.5 makes it one and a
  // half times as long. zoom_in_max must stay below 1, or the offset shrinks to nothing or flips
  // to the other side.
  current_zoom = std::clamp(current_zoom, -zoom_out_max, zoom_in_max);
}

void TheCamera::FollowNormal(const glm::vec3& followed, float dt) {
  const float angle = rotate_speed * current_rotate * dt;
  rotated_offset = mathf::AngleAxis(angle, kUp) * rotated_offset;
  // Zoom goes into a separate copy; scaling rotated_offset itself would compound from frame to
  // frame.
  current_offset = rotated_offset * (1 - current_zoom);

  Transform& target = target_transform->transform();
  // Only the rotation from this call lasts, as the position is overwritten by SetPosition below.
  RotateAround(target, followed, kUp, angle);
  transform().SetRotation(mathf::Slerp(transform().rotation(), target.rotation(), move_speed * dt));

  const glm::vec3 wanted = followed + current_offset;
  target.SetPosition(wanted);
  // The smoothing time is the inverse of the speed, so a move_speed of 10 gives 0.1 s; it must not
  // be zero. current_vel carries the velocity over to the next frame.
  transform().SetPosition(mathf::SmoothDamp(transform().position(), wanted, current_vel, 1 / move_speed, dt));
}

// The offset tilts by half the angle the view tilts, so looking up lowers the
// camera without swinging it under the ground as fast.
void TheCamera::FollowShooter(const glm::vec3& followed, float dt) {
  const PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
  const glm::vec2 delta = mouse ? mouse->GetMouseDelta() : glm::vec2(0.0f);
  Transform& target = target_transform->transform();
  const glm::quat saved_rotation = target.rotation();
  const glm::vec3 saved_offset = rotated_offset;

  const float pitch = freelook_speed_y * -delta.y * dt;
  const float yaw = delta.x * freelook_speed_x * dt;
  // Read before the target turns, so that the offset and the target tilt about the same axis.
  const glm::vec3 right = target.right();
  rotated_offset = mathf::AngleAxis(pitch * 0.5f, right) * rotated_offset;
  rotated_offset = mathf::AngleAxis(yaw, kUp) * rotated_offset;
  current_offset = rotated_offset * (1 - current_zoom);

  RotateAround(target, followed, right, pitch);
  RotateAround(target, followed, kUp, yaw);
  // An up.y of 0.2 is a tilt of about 78 degrees. Rotation and offset go back together, this
  // frame's yaw included, so that the two do not drift apart.
  if (target.up().y < kMinUpY) {
    target.SetRotation(saved_rotation);
    rotated_offset = saved_offset;
  }

  const glm::vec3 wanted = followed + current_offset;
  target.SetPosition(wanted);
  // Capped so that a long frame lands on the wanted point instead of passing it: a speed of 10
  // over 0.2 s would give 2.
  const float t = std::clamp(move_speed * dt, 0.0f, 1.0f);
  transform().SetPosition(mathf::Lerp(transform().position(), wanted, t));
  transform().SetRotation(mathf::Slerp(transform().rotation(), target.rotation(), move_speed * dt));
}

// Added on top of the follow and never taken back: the next follow smooths
// from the shaken position.
void TheCamera::UpdateShake(float dt) {
  if (shake_timer <= 0) return;
  shake_timer -= dt;
  const float t = shake_timer;
  const float pi = std::numbers::pi_v<float>;
  // The two rates differ, 4 and 3.5 swings a second, so the path is not a straight line. At
  // intensity 1 each world axis moves by at most 0.02.
  shake_vector = glm::vec3(std::cos(8 * pi * t) * kShakeAmplitude, std::sin(7 * pi * t) * kShakeAmplitude, 0.0f);
  transform().SetPosition(transform().position() + shake_vector * shake_intensity);
}

// ---- Queries and orders ----

glm::vec3 TheCamera::GetTargetPos() const { return transform().position() - current_offset; }

glm::vec3 TheCamera::GetTargetPosOffsetFace(float dist) const { return GetTargetPos() + GetFacingFront() * dist; }

glm::vec3 TheCamera::GetFacingFront() const { return Flat(transform().forward()); }

glm::vec3 TheCamera::GetFacingRight() const { return Flat(transform().right()); }

// Keeps only the turn about the vertical axis; pitch and roll are dropped.
glm::quat TheCamera::GetRotation() const {
  return mathf::Euler(glm::vec3(0.0f, mathf::EulerAngles(transform().rotation()).y, 0.0f));
}

glm::quat TheCamera::GetFacingRotation() const { return mathf::LookRotation(GetFacingFront(), kUp); }

// Jumps without smoothing and leaves the rotation alone. GetTargetPos then returns `target`, but
// the next follow eases back towards the followed object.
void TheCamera::MoveToTarget(const glm::vec3& target) { transform().SetPosition(target + current_offset); }

// A new shake replaces the strength and remaining time of a running one; the two do not add up. A
// duration of zero ends it.
void TheCamera::Shake(float intensity, float duration) {
  shake_timer = duration;
  shake_intensity = intensity;
}

// Outside the third-person shooter mode this does nothing, so the cursor is neither locked nor
// released from here.
void TheCamera::SetLockMode(bool locked) {
  if (mode != CameraMode::ThirdPersonShooter) return;
  Input::SetCursorLockState(locked ? CursorLockMode::Locked : CursorLockMode::None);
  Input::SetCursorVisible(!locked);
}

// The platform's cursor state is the only record of the lock, so a change made elsewhere also
// switches the follow.
bool TheCamera::IsLocked() const { return Input::cursorLockState() == CursorLockMode::Locked; }

void TheCamera::ToggleLock() {
  if (toggle_freelook) SetLockMode(!IsLocked());
}

// Null without a player character; LateUpdate then skips the follow for as long as follow_target
// is empty.
GameObject* TheCamera::FindPlayerObject() const {
  PlayerCharacter* player = PlayerCharacter::Get();
  return player ? &player->gameObject() : nullptr;
}

}  // namespace hollowfen
