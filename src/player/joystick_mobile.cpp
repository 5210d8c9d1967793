#include "player/joystick_mobile.h"

#include "core/the_game.h"
#include "platform/canvas/canvas_group.h"
#include "platform/canvas/ui_rect.h"
#include "platform/mathf.h"
#include "platform/time.h"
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

// Moves the rectangle's pivot onto a screen point, whatever its anchors.
void JoystickMobile::PlaceAt(const glm::vec2& screen_px) {
  if (!rect) return;
  const RectSpace space = rect->GetSpace();
  const glm::vec2 pivot_point = space.min + space.size * rect->pivot;
  const glm::vec3 own = transform().localScale();
  const glm::vec2 parent_scale = space.scale / glm::vec2(own.x == 0 ? 1 : own.x, own.y == 0 ? 1 : own.y);
  if (parent_scale.x == 0 || parent_scale.y == 0) return;
  rect->anchored_position += (screen_px - space.ToScreen(pivot_point)) / parent_scale;
}

}  // namespace hollowfen
