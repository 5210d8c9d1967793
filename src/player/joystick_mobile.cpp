#include "player/joystick_mobile.h"

#include "core/the_game.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/canvas_group.h"
#include "platform/canvas/ui_rect.h"
#include "platform/mathf.h"
#include "platform/time.h"
#include "player/player_controls.h"
#include "player/player_controls_mouse.h"

namespace hollowfen {

namespace {
constexpr float kFadeSpeed = 4.0f;  // a quarter second to fade fully
constexpr float kPinReach = 50.0f;  // canvas units of the knob at full deflection
}  // namespace

HF_REGISTER_COMPONENT(JoystickMobile, 0, HF_FIELD(pin))

void JoystickMobile::Awake() {
  canvas = GetComponent<CanvasGroup>();
  rect = GetComponent<UIRect>();
  if (canvas) canvas->alpha = 0;
  // Mouse and keyboard play walks with the keys and clicks; no joystick to show.
  if (!TheGame::IsMobile()) SetEnabled(false);
}

void JoystickMobile::Update() {
  const PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
  if (!mouse) return;
  if (canvas) {
    const float target = mouse->IsJoystickActive() ? 1.0f : 0.0f;
    canvas->alpha = mathf::MoveTowards(canvas->alpha, target, kFadeSpeed * Time::deltaTime());
  }
  PlaceAt(mouse->GetJoystickPos());
  // The joystick's y grows up the screen, the canvas's down.
  const glm::vec2 dir = mouse->GetJoystickDir();
  if (pin) pin->anchored_position = glm::vec2(dir.x, -dir.y) * kPinReach;
}

// The ring stands where the drag began, in the HUD's own units from its
// centre; without a HUD, in its own canvas's.
void JoystickMobile::PlaceAt(const glm::vec2& screen_px) {
  if (!rect) return;
  rect->anchor_min = rect->anchor_max = glm::vec2(0.5f);
  if (const auto& to_canvas = ControlsLinks::Get().screen_point_to_canvas_pos) {
    rect->anchored_position = to_canvas(screen_px);
  } else if (const Canvas* own = GetComponentInParent<Canvas>()) {
    rect->anchored_position = own->ScreenToCanvas(screen_px) - own->GetCanvasSize() * 0.5f;
  }
}

}  // namespace hollowfen
