/*
 * Fades a panel by moving its opacity towards the visible flag each frame; Show and Hide set the
 * flag and fire their callbacks at once, before the fade ends.
 */
#include "ui/ui_panel.h"

#include "platform/canvas/canvas_group.h"
#include "platform/mathf.h"
#include "platform/time.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(UIPanel, 0, HF_FIELD(display_speed))

void UIPanel::Awake() {
  canvas_group = GetComponent<CanvasGroup>();
  if (canvas_group) canvas_group->alpha = 0;
  visible = false;
}

void UIPanel::Update() {
  if (!canvas_group) return;
  const float speed = visible ? display_speed : -display_speed;
  canvas_group->alpha = mathf::Clamp(canvas_group->alpha + speed * Time::deltaTime(), 0.0f, 1.0f);
  // Also switches off a panel that has just woken, since Awake leaves it hidden at opacity 0.
  if (!visible && canvas_group->alpha < 0.01f) AfterHide();
}

void UIPanel::Toggle(bool instant) {
  if (visible) Hide(instant);
  else Show(instant);
}

void UIPanel::Show(bool instant) {
  visible = true;
  // Needed before fading in, because AfterHide has switched the object off.
  gameObject().SetActive(true);
  // A speed near zero would never finish the fade, so the opacity jumps.
  if (canvas_group && (instant || display_speed < 0.01f)) canvas_group->alpha = 1;
  onShow.Invoke();
}

void UIPanel::Hide(bool instant) {
  visible = false;
  if (canvas_group && (instant || display_speed < 0.01f)) canvas_group->alpha = 0;
  onHide.Invoke();
}

void UIPanel::AfterHide() { gameObject().SetActive(false); }

void UIPanel::SetVisible(bool visi) {
  if (!visible && visi) Show(false);
  else if (visible && !visi) Hide(false);
}

float UIPanel::GetAlpha() const { return canvas_group ? canvas_group->alpha : 0.0f; }

}  // namespace hollowfen
