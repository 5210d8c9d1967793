/*
 * Turns the pointer's position and buttons into world events, a virtual stick and a pinch value.
 * Update reads the buttons first, so a press has reset the hold state before the hold step of the
 * same frame looks at it, and the pinch step comes last because it overrules the joystick. Each
 * reported event goes through PointAt, which fills raycast_list and floor_pos before the listeners
 * run. Awake also installs hooks in WorldLinks and HudLinks; they look the instance up at each
 * call, and OnDestroy clears them only while this object is still the current instance.
 */
#include "player/player_controls_mouse.h"

#include <algorithm>
#include <cmath>

#include "core/the_game.h"
#include "platform/canvas/event_system.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/time.h"
#include "player/hud_links.h"
#include "player/player_controls.h"
#include "player/the_camera.h"
#include "world/selectable.h"
#include "world/world_links.h"

namespace hollowfen {

namespace {
constexpr float kLongClickTime = 0.5f;
constexpr float kHoldTime = 0.2f;
constexpr float kStillPixels = 5.0f;
constexpr float kObjectRange = 99.0f;
constexpr float kFloorRange = 100.0f;
// Seconds for which using_mouse outlasts the last movement or held button.
constexpr float kUsingTime = 1.0f;

// What the world objects and the HUD bars ask of the pointer.
void FillLinks() {
  WorldLinks::Get().is_in_raycast = [](const GameObject& obj) {
    const PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
    return mouse && mouse->IsInRaycast(obj);
  };
  // An empty result means that the pointer has not been used within the last second and the
  // controls are not turning the camera either.
  WorldLinks::Get().build_aim = []() -> std::optional<WorldLinks::BuildAim> {
    PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
    const PlayerControls* controls = PlayerControls::Get();
    const bool pointing = mouse && mouse->using_mouse;
    const bool turning = controls && std::abs(controls->rotate_cam) > 0.1f;
    if (!mouse || !(pointing || turning)) return std::nullopt;
    // The pointer's floor point is otherwise only refreshed by clicks.
    if (pointing && !TheGame::IsMobile()) mouse->RefreshFloorPos();
    WorldLinks::BuildAim aim;
    aim.pos = mouse->floor_pos;
    if (const TheCamera* camera = TheCamera::Get()) aim.facing = camera->GetFacingRotation();
    return aim;
  };
  // A request made while no pointer controls exist is dropped, not queued. The floor point of the
  // event is discarded, as the handler takes no argument.
  HudLinks::Get().listen_world_right_click = [](Component* owner, std::function<void()> handler) {
    PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
    if (!mouse) return;
    mouse->onRightClick.AddListener(owner, [handler = std::move(handler)](glm::vec3) { handler(); });
  };
}
}  // namespace

HF_REGISTER_COMPONENT(PlayerControlsMouse, -200, HF_FIELD(selectable_layer), HF_FIELD(floor_layer),
                      HF_FIELD(mobile_joystick_sensitivity), HF_FIELD(mobile_joystick_threshold))

void PlayerControlsMouse::Awake() {
  _instance = this;
  // Starting from the real position keeps the first UpdateUsing from taking the distance to (0, 0)
  // for a movement.
  last_pos = Input::mousePosition();
  FillLinks();
}

void PlayerControlsMouse::OnDestroy() {
  if (_instance != this) return;  // a newer scene's controls took over already
  _instance = nullptr;
  WorldLinks::Get().is_in_raycast = nullptr;
  WorldLinks::Get().build_aim = nullptr;
  HudLinks::Get().listen_world_right_click = nullptr;
}

void PlayerControlsMouse::Update() {
  UpdateButtons();
  mouse_scroll = Input::mouseScrollDelta().y;
  mouse_delta = glm::vec2(Input::GetAxis("Mouse X"), Input::GetAxis("Mouse Y"));
  UpdateUsing();
  UpdateHold();
  UpdateJoystick();
  UpdatePinch();
}

void PlayerControlsMouse::UpdateButtons() {
  if (Input::GetMouseButtonDown(0)) {
    hold_start = Input::mousePosition();
    is_holding = true;
    can_long_click = true;
    hold_timer = 0;
    // The click fires on the press, not on the release, so a long click or a hold has already been
    // preceded by an ordinary click.
    Click();
  }
  if (Input::GetMouseButtonDown(1)) RightClick();
}

// Must run before UpdateHold, which relies on the mouse_hold_left set here. A button held over the
// UI counts as not held, so a press that began there loses is_holding in the same frame.
void PlayerControlsMouse::UpdateUsing() {
  const glm::vec2 pos = Input::mousePosition();
  if (glm::distance(pos, last_pos) > 0.01f) {
    using_mouse = true;
    using_timer = kUsingTime;
    last_pos = pos;
  }
  const bool over_ui = IsMouseOverUI();
  mouse_hold_left = Input::GetMouseButton(0) && !over_ui;
  mouse_hold_right = Input::GetMouseButton(1) && !over_ui;
  if (mouse_hold_left || mouse_hold_right) using_timer = kUsingTime;
  using_timer -= Time::deltaTime();
  using_mouse = using_timer > 0;
}

// A still press becomes a long click after half a second and hold events
// follow; a press that wanders gives hold events from the start of the hold.
void PlayerControlsMouse::UpdateHold() {
  const float d = glm::distance(hold_start, Input::mousePosition());
  is_holding = is_holding && mouse_hold_left;
  // This flag only goes from true to false during a press: once the pointer has been 5 pixels
  // away, coming back does not make a long click possible again.
  can_long_click = can_long_click && mouse_hold_left && d < kStillPixels;
  if (!is_holding) return;
  hold_timer += Time::deltaTime();
  if (can_long_click && hold_timer > kLongClickTime) {
    can_long_click = false;
    // Restarting the timer delays the hold events: a press kept still gives its long click just
    // after 0.5 s and its first hold just after 0.7 s.
    hold_timer = 0;
    LongClick();
  } else if (!can_long_click && hold_timer > kHoldTime) {
    // The timer is not reset here, so Hold runs in every further frame of the press, raycasts
    // included.
    Hold();
  }
}

// A drag anywhere on the screen, a press on the UI included, works the
// joystick; it engages past the threshold and stays engaged until release.
void PlayerControlsMouse::UpdateJoystick() {
  const glm::vec2 pointer = Input::mousePosition();
  if (Input::GetMouseButtonDown(0)) {
    joystick_pos = pointer;
    joystick_dir = glm::vec2(0.0f);
    joystick_active = false;
  }
  if (!Input::GetMouseButton(0)) {
    joystick_active = false;
    joystick_dir = glm::vec2(0.0f);
    return;
  }
  const glm::vec2 drag = pointer - joystick_pos;
  // Both axes are divided by the height, so a drag counts the same in every direction and at every
  // resolution. On a screen 1000 pixels high, 40 pixels upwards give (0, 0.04), which at the
  // default sensitivity of 0.08 is half deflection.
  const glm::vec2 v = glm::vec2(drag.x, -drag.y) / static_cast<float>(Input::screenHeight());
  const float len = glm::length(v);
  if (len > mobile_joystick_threshold) joystick_active = true;
  joystick_dir = v / mobile_joystick_sensitivity;
  if (glm::length(joystick_dir) > 1.0f) joystick_dir = glm::normalize(joystick_dir);
  // Back near the start point the stick reads zero although joystick_active stays set. With the
  // defaults, the direction jumps from 0 to 0.25 at the threshold (0.02 / 0.08).
  if (len < mobile_joystick_threshold) joystick_dir = glm::vec2(0.0f);
}

// The first frame with two fingers only measures; later frames report the
// change of their distance since the previous frame.
void PlayerControlsMouse::UpdatePinch() {
  zoom_value = 0;
  if (Input::touchCount() != 2) {
    is_zoom_mode = false;
    return;
  }
  const float dist = glm::distance(Input::GetTouch(0).position, Input::GetTouch(1).position);
  // Positive when the fingers move apart: from 200 to 250 pixels on a screen 1000 pixels high
  // gives 0.05.
  if (is_zoom_mode) zoom_value = (dist - prev_distance) / static_cast<float>(Input::screenHeight());
  prev_distance = dist;
  is_zoom_mode = true;
  // UpdateJoystick may have engaged the stick for the first finger earlier in this frame, so this
  // has to come after it.
  joystick_active = false;
}

// ---- Queries ----

glm::vec2 PlayerControlsMouse::GetScreenPos() const {
  const glm::vec2 p = Input::mousePosition();
  return {p.x / static_cast<float>(Input::screenWidth()), p.y / static_cast<float>(Input::screenHeight())};
}

// A pointer outside the window is pulled to its edge, which keeps the camera ray within the view.
glm::vec2 PlayerControlsMouse::GetClampMousePos() const {
  const glm::vec2 p = Input::mousePosition();
  return {std::clamp(p.x, 0.0f, static_cast<float>(Input::screenWidth())),
          std::clamp(p.y, 0.0f, static_cast<float>(Input::screenHeight()))};
}

Ray PlayerControlsMouse::GetMouseCameraRay() const {
  const Camera* camera = TheCamera::GetCamera();
  if (!camera) return Ray{};
  return camera->ScreenPointToRay(GetClampMousePos());
}

bool PlayerControlsMouse::IsMouseOverUI() const { return EventSystem::IsScreenPointOverUI(Input::mousePosition()); }

bool PlayerControlsMouse::IsInRaycast(const GameObject& obj) const {
  return std::any_of(raycast_list.begin(), raycast_list.end(),
                     [&obj](const Ref<GameObject>& r) { return r.get() == &obj; });
}

int PlayerControlsMouse::GetInventorySelectedSlotIndex() const {
  const auto& selected = HudLinks::Get().inventory_selected_slot;
  return selected ? selected() : -1;
}

int PlayerControlsMouse::GetEquippedSelectedSlotIndex() const {
  const auto& selected = HudLinks::Get().equip_selected_slot;
  return selected ? selected() : -1;
}

// Distance is measured from `pos`, not from the camera, so in Click the object closest to the
// floor point wins even if the ray met another one first. On a tie the earlier entry stays.
Selectable* PlayerControlsMouse::GetNearestRaycastList(const glm::vec3& pos) const {
  Selectable* nearest = nullptr;
  float min_dist = kObjectRange;
  for (const Ref<GameObject>& obj : raycast_list) {
    if (!obj) continue;
    Selectable* select = obj->GetComponent<Selectable>();
    if (!select || !select->IsActive()) continue;
    const float dist = glm::distance(select->GetPosition(), pos);
    if (dist < min_dist) {
      min_dist = dist;
      nearest = select;
    }
  }
  return nearest;
}

// ---- Pointer events ----

// A collider below a selectable's object stands for that selectable.
void PlayerControlsMouse::RaycastObjects() {
  raycast_list.clear();
  for (const RaycastHit& hit : Physics::RaycastAll(GetMouseCameraRay(), kObjectRange, selectable_layer)) {
    Selectable* select = hit.collider ? hit.collider->GetComponentInParent<Selectable>() : nullptr;
    // The second test keeps the list a set: an object with several colliders under the ray is
    // entered once.
    if (!select || IsInRaycast(select->gameObject())) continue;
    raycast_list.emplace_back(&select->gameObject());
  }
}

// Off the floor layers, the ground plane y = 0 stands in; a ray that misses
// both keeps the previous point.
void PlayerControlsMouse::RaycastFloor() {
  const Ray ray = GetMouseCameraRay();
  RaycastHit hit;
  if (Physics::Raycast(ray, hit, kFloorRange, floor_layer)) {
    floor_pos = hit.point;
    return;
  }
  if (ray.direction.y == 0.0f) return;
  // Solves origin.y + t * direction.y = 0: from height 10 with direction.y -0.5, t is 20. A t of
  // zero or less means that the plane is not ahead of the ray.
  const float t = -ray.origin.y / ray.direction.y;
  if (t > 0) floor_pos = ray.GetPoint(t);
}

// Leaves raycast_list as the last pointer event set it; only the floor point moves.
void PlayerControlsMouse::RefreshFloorPos() {
  if (!IsMouseOverUI()) RaycastFloor();
}

// Every pointer event first looks at what lies under the pointer; over the
// UI it is dropped entirely.
bool PlayerControlsMouse::PointAt() {
  if (IsMouseOverUI()) return false;
  RaycastObjects();
  RaycastFloor();
  return true;
}

// PointAt has to come first, since the choice of object depends on the fresh floor_pos. A click
// raises onClick and then exactly one of onClickObject and onClickFloor.
void PlayerControlsMouse::Click() {
  if (!PointAt()) return;
  ControlsLinks::CancelCraftSubSelection();
  Selectable* select = GetNearestRaycastList(floor_pos);
  if (select) {
    onClick.Invoke(select->GetPosition());
    onClickObject.Invoke(select, floor_pos);
    return;
  }
  onClick.Invoke(floor_pos);
  onClickFloor.Invoke(floor_pos);
}

// Reports the floor point even when an object lies under the pointer. TheCamera's lock toggle and
// the handlers added through HudLinks both listen here.
void PlayerControlsMouse::RightClick() {
  if (PointAt()) onRightClick.Invoke(floor_pos);
}

void PlayerControlsMouse::LongClick() {
  if (PointAt()) onLongClick.Invoke(floor_pos);
}

void PlayerControlsMouse::Hold() {
  if (PointAt()) onHold.Invoke(floor_pos);
}

}  // namespace hollowfen
