#pragma once
// The pointer side of the controls: the mouse, or the touch screen through the
// same pointer. It finds what the pointer points at (a selectable object and a
// floor point) and reports clicks, right clicks, long clicks and holds; it also
// runs the virtual joystick of touch play (a drag anywhere on the screen), the
// two-finger pinch, the wheel and the mouse movement the camera reads.
//
// Screen positions are pixels, top-left origin, y down, as the platform gives
// them. The joystick direction is the exception: its y grows up the screen,
// so that pushing up walks forward.
//
// What the pointer points at is refreshed only at a pointer event (click,
// right click, long click, hold), never in frames without one: hovering and
// the build ghost see the state of the last event.
#include <vector>

#include <glm/glm.hpp>

#include "platform/callback_list.h"
#include "platform/component.h"
#include "platform/physics/layer_mask.h"
#include "platform/ray.h"
#include "platform/ref.h"

namespace hollowfen {

class Selectable;

class PlayerControlsMouse : public Component {
 public:
  HF_COMPONENT_TYPE(PlayerControlsMouse)

  // ---- Settings ----
  int selectable_layer = LayerMask::kEverything;
  int floor_layer = LayerMask::Bit(9);
  float mobile_joystick_sensitivity = 0.08f;  // drag, in screen heights, for a full deflection
  float mobile_joystick_threshold = 0.02f;    // drag, in screen heights, that engages the joystick

  // ---- Events: the floor point under the pointer unless stated ----
  CallbackList<glm::vec3> onClick;  // the clicked object's position when one was hit
  CallbackList<glm::vec3> onRightClick;
  CallbackList<glm::vec3> onLongClick;
  CallbackList<glm::vec3> onHold;
  CallbackList<glm::vec3> onClickFloor;
  CallbackList<Selectable*, glm::vec3> onClickObject;

  // ---- State ----
  bool using_mouse = false;
  float mouse_scroll = 0;
  glm::vec2 mouse_delta{0.0f};
  bool mouse_hold_left = false;
  bool mouse_hold_right = false;
  float using_timer = 0;
  float hold_timer = 0;
  bool is_holding = false;
  bool can_long_click = false;
  glm::vec2 hold_start{0.0f};
  glm::vec2 last_pos{0.0f};
  glm::vec3 floor_pos{0.0f};
  bool joystick_active = false;
  glm::vec2 joystick_pos{0.0f};
  glm::vec2 joystick_dir{0.0f};
  float zoom_value = 0;
  bool is_zoom_mode = false;
  float prev_distance = 0;
  std::vector<Ref<GameObject>> raycast_list;  // a set, in the order the ray met them

  static PlayerControlsMouse* Get() { return _instance; }

  bool IsUsingMouse() const { return using_mouse; }
  bool IsMouseHold() const { return mouse_hold_left; }
  bool IsMouseHoldRight() const { return mouse_hold_right; }
  float GetMouseScroll() const { return mouse_scroll; }
  glm::vec2 GetMouseDelta() const { return mouse_delta; }
  float GetTouchZoom() const { return zoom_value; }
  bool IsJoystickActive() const { return joystick_active; }
  glm::vec2 GetJoystickPos() const { return joystick_pos; }
  glm::vec2 GetJoystickDir() const { return joystick_dir; }
  glm::vec3 GetPointingPos() const { return floor_pos; }
  // Refreshes floor_pos between pointer events (not over the UI), so a build
  // ghost can follow a mouse that only hovers.
  void RefreshFloorPos();

  // The pointer as a fraction of the screen width and height.
  glm::vec2 GetScreenPos() const;
  glm::vec2 GetClampMousePos() const;
  // Through TheCamera's camera, else the scene's main camera.
  Ray GetMouseCameraRay() const;
  bool IsMouseOverUI() const;
  bool IsInRaycast(const GameObject& obj) const;
  // -1 when the bar is absent or has nothing selected.
  int GetInventorySelectedSlotIndex() const;
  int GetEquippedSelectedSlotIndex() const;
  // Among the pointed objects with an active selectable, the one nearest to
  // `pos` within 99 units; null when none.
  Selectable* GetNearestRaycastList(const glm::vec3& pos) const;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void UpdateButtons();
  void UpdateUsing();
  void UpdateHold();
  void UpdateJoystick();
  void UpdatePinch();

  bool PointAt();
  void RaycastObjects();
  void RaycastFloor();
  void Click();
  void RightClick();
  void LongClick();
  void Hold();

  static inline PlayerControlsMouse* _instance = nullptr;
};

}  // namespace hollowfen
