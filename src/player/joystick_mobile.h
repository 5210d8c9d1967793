#pragma once
// Draws the virtual joystick of touch play: a ring at the point where the drag
// started and a knob pushed toward the drag. It fades in while the joystick is
// engaged and out otherwise, and switches itself off with mouse and keyboard.
// It shares the HUD's scale, and the HUD places it (ScreenPointToCanvasPos).
#include <glm/glm.hpp>

#include "platform/canvas/canvas_group.h"
#include "platform/canvas/ui_rect.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace hollowfen {

class JoystickMobile : public Component {
 public:
  HF_COMPONENT_TYPE(JoystickMobile)

  Ref<UIRect> pin;  // the knob, a child centred on the ring
  Ref<CanvasGroup> canvas;
  Ref<UIRect> rect;

  void Awake() override;
  void Update() override;

 private:
  void PlaceAt(const glm::vec2& screen_px);
};

}  // namespace hollowfen
