#pragma once
// The keyboard side of the controls: each frame, a movement vector, a camera
// turn and three command flags. The pointer side is PlayerControlsMouse.
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "platform/component.h"

namespace hollowfen {

// What the controls and the camera need of the HUD, which is built on them.
// Each hook answers "nothing" while unset; the HUD fills them in when it
// lands, and tests set them directly. Reset with `ControlsLinks::Get() = {}`.
struct ControlsLinks {
  // Cancels the recipe picked in the crafting bar (CancelSubSelection of
  // CraftBar). Unset: nothing.
  std::function<void()> cancel_craft_sub_selection;
  // A panel that needs the pointer is open (IsBlockingPanelOpened of TheUI).
  // Unset: false.
  std::function<bool()> is_blocking_panel_opened;

  // A screen point in the HUD's own units (ScreenPointToCanvasPos of TheUI).
  // Unset: none, and the joystick places itself through the canvas layout.
  std::function<glm::vec2(const glm::vec2& screen_px)> screen_point_to_canvas_pos;

  // A menu has the gamepad this frame, so its buttons do not also act in the
  // world (TheUI). Unset: false.
  std::function<bool()> is_pad_in_menu;

  static ControlsLinks& Get();

  static void CancelCraftSubSelection();
  static bool IsBlockingPanelOpened();
  static bool IsPadInMenu();
};

class PlayerControls : public Component {
 public:
  HF_COMPONENT_TYPE(PlayerControls)

  // ---- Settings: key names of the platform's keyboard ----
  std::string action_key1 = "Space";
  std::string action_key2 = "Return";
  std::string attack_key1 = "Left Shift";
  std::string attack_key2 = "Right Shift";
  std::string jump_key = "Left Ctrl";
  std::string cam_rotate_left = "Q";
  std::string cam_rotate_right = "E";
  // The gamepad's: buttons as Input names them, and the stick that turns the camera.
  std::string pad_action = "Pad a";
  std::string pad_attack = "Pad x";
  std::string pad_jump = "Pad y";
  std::string pad_turn_axis = "Pad RightX";

  // ---- State of this frame ----
  glm::vec3 move{0.0f};  // length 0 to 1 (keys give 1, a stick as far as it is pushed)
  float rotate_cam = 0;  // -1, 0 or 1
  bool press_action = false;
  bool press_attack = false;
  bool press_jump = false;

  static PlayerControls* Get() { return _instance; }

  bool IsMoving() const { return glm::length(move) > 0.1f; }
  bool IsPressAction() const { return press_action; }
  bool IsPressAttack() const { return press_attack; }
  bool IsPressJump() const { return press_jump; }
  glm::vec3 GetMove() const { return move; }
  float GetRotateCam() const { return rotate_cam; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ReadMove();
  static inline PlayerControls* _instance = nullptr;
};

}  // namespace hollowfen
