#include "player/player_controls.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(PlayerControls, -200, HF_FIELD(action_key1), HF_FIELD(action_key2), HF_FIELD(attack_key1),
                      HF_FIELD(attack_key2), HF_FIELD(jump_key), HF_FIELD(cam_rotate_left), HF_FIELD(cam_rotate_right),
                      HF_FIELD(pad_action), HF_FIELD(pad_attack), HF_FIELD(pad_jump), HF_FIELD(pad_turn_axis))

ControlsLinks& ControlsLinks::Get() {
  static ControlsLinks links;
  return links;
}

void ControlsLinks::CancelCraftSubSelection() {
  if (const auto& f = Get().cancel_craft_sub_selection) f();
}

bool ControlsLinks::IsBlockingPanelOpened() {
  const auto& f = Get().is_blocking_panel_opened;
  return f && f();
}

namespace {
constexpr float kPadDeadZone = 0.25f;
constexpr float kPadTurnThreshold = 0.5f;
}  // namespace

bool ControlsLinks::IsPadInMenu() {
  const auto& f = Get().is_pad_in_menu;
  return f && f();
}

void PlayerControls::Awake() { _instance = this; }

void PlayerControls::OnDestroy() {
  if (_instance == this) _instance = nullptr;
}

void PlayerControls::Update() {
  ReadMove();

  rotate_cam = 0;
  if (Input::GetKey(cam_rotate_left)) rotate_cam -= 1;
  if (Input::GetKey(cam_rotate_right)) rotate_cam += 1;
  const bool pad = !ControlsLinks::IsPadInMenu();
  const float turn = pad ? Input::GetAxis(pad_turn_axis) : 0.0f;
  if (std::abs(turn) > kPadTurnThreshold) rotate_cam = turn > 0 ? 1.0f : -1.0f;

  press_action =
      Input::GetKeyDown(action_key1) || Input::GetKeyDown(action_key2) || (pad && Input::GetKeyDown(pad_action));
  press_attack =
      Input::GetKeyDown(attack_key1) || Input::GetKeyDown(attack_key2) || (pad && Input::GetKeyDown(pad_attack));
  press_jump = Input::GetKeyDown(jump_key) || (pad && Input::GetKeyDown(pad_jump));

  // A command from the keys drops the recipe picked with the pointer.
  if (press_action || press_attack) ControlsLinks::CancelCraftSubSelection();
}

// Each held key adds its direction, so a letter and its arrow count twice;
// the sum is then cut to length 1 and opposite keys cancel.
void PlayerControls::ReadMove() {
  struct Dir {
    const char* key;
    glm::vec3 dir;
  };
  static const Dir kDirs[] = {
      {"A", {-1, 0, 0}}, {"Left", {-1, 0, 0}}, {"D", {1, 0, 0}},  {"Right", {1, 0, 0}},
      {"W", {0, 0, 1}},  {"Up", {0, 0, 1}},    {"S", {0, 0, -1}}, {"Down", {0, 0, -1}},
  };
  glm::vec3 sum(0.0f);
  for (const Dir& d : kDirs)
    if (Input::GetKey(d.key)) sum += d.dir;
  // The left stick walks as far as it is pushed, past a small dead zone.
  const glm::vec3 stick(Input::GetAxis("Pad LeftX"), 0.0f, Input::GetAxis("Pad LeftY"));
  if (glm::length(stick) > kPadDeadZone && !ControlsLinks::IsPadInMenu()) sum += stick;
  const float len = glm::length(sum);
  move = len > 0 ? sum / len * std::min(len, 1.0f) : glm::vec3(0.0f);
}

}  // namespace hollowfen
