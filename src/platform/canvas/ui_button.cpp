/*
 * Pointer callbacks only record the hover and press state. Update turns that state into a tint on
 * the image of the same object each frame, and a primary click runs onClick, then walks up the
 * tree with the command.
 */
#include "platform/canvas/ui_button.h"

#include "platform/canvas/canvas_group.h"
#include "platform/canvas/ui_image.h"
#include "platform/game_object.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(UIButton, 0, HF_FIELD(interactable), HF_FIELD(command), HF_FIELD(highlighted_tint),
                      HF_FIELD(pressed_tint), HF_FIELD(disabled_tint))

bool UIButton::IsInteractable() const { return interactable && CanvasGroup::Effective(gameObject()).interactable; }

void UIButton::Update() {
  UIImage* image = GetComponent<UIImage>();
  if (!image) return;
  // The order sets the priority: disabled beats pressed, and pressed beats hovered. The tint is
  // rewritten on each Update, so a value set elsewhere does not last.
  if (!IsInteractable()) image->tint = disabled_tint;
  else if (pressed_) image->tint = pressed_tint;
  else if (hovered_) image->tint = highlighted_tint;
  else image->tint = glm::vec4(1.0f);
}

void UIButton::OnDisable() {
  hovered_ = pressed_ = false;
  if (UIImage* image = GetComponent<UIImage>()) image->tint = glm::vec4(1.0f);
}

void UIButton::OnPointerDown(const PointerEventData& event) {
  if (event.button == 0) pressed_ = true;
}

void UIButton::OnPointerUp(const PointerEventData& event) {
  if (event.button == 0) pressed_ = false;
}

void UIButton::OnPointerEnter(const PointerEventData&) { hovered_ = true; }
void UIButton::OnPointerExit(const PointerEventData&) { hovered_ = false; }

void UIButton::OnPointerClick(const PointerEventData& event) {
  if (event.button != 0 || !IsInteractable()) return;
  // A listener may destroy this button, so the reference is tested before any member is used
  // again.
  Ref<UIButton> self(this);
  onClick.Invoke();
  if (self) SendCommand();
}

void UIButton::SendCommand() {
  if (command.empty()) return;
  for (Transform* t = &transform(); t; t = t->parent())
    for (auto& c : t->gameObject().components()) {
      auto* handler = dynamic_cast<IUICommandHandler*>(c.get());
      // The walk starts at the button's own object; a handler returning false lets it go on.
      if (handler && c->isActiveAndEnabled() && handler->OnUICommand(command)) return;
    }
}

}  // namespace hollowfen
