/*
 * Collects the usable buttons afresh each frame, moves the focus among them and sends the focused
 * one the same enter, exit and click events a pointer would. The focus is dropped as soon as its
 * button is no longer in that list.
 */
#include "ui/pad_menu_focus.h"

#include <algorithm>
#include <vector>

#include "platform/canvas/pointer_events.h"
#include "platform/canvas/ui_button.h"
#include "platform/game_object.h"
#include "platform/input/input.h"

namespace hollowfen {

namespace {
constexpr float kStickPush = 0.6f;
constexpr float kStickRest = 0.3f;
}  // namespace

UIButton* PadMenuFocus::Focused() const { return focused_.get(); }

void PadMenuFocus::Focus(UIButton* button) {
  PointerEventData event;
  if (UIButton* old = focused_.get(); old && old != button) old->OnPointerExit(event);
  focused_ = button;
  if (button) button->OnPointerEnter(event);
}

void PadMenuFocus::Step(GameObject* scope) {
  if (!scope || !scope->activeInHierarchy()) {
    Focus(nullptr);
    return;
  }
  std::vector<UIButton*> buttons;
  for (UIButton* b : scope->GetComponentsInChildren<UIButton>())
    if (b->isActiveAndEnabled() && b->IsInteractable()) buttons.push_back(b);
  auto at = std::find(buttons.begin(), buttons.end(), focused_.get());
  if (at == buttons.end() && focused_) Focus(nullptr);

  const float stick = Input::GetAxis("Pad LeftY");
  int step = 0;
  if (Input::GetKeyDown("Pad dpdown")) step = 1;
  if (Input::GetKeyDown("Pad dpup")) step = -1;
  if (!stick_held_ && std::abs(stick) > kStickPush) step = stick > 0 ? -1 : 1;
  // Once pushed past 0.6 the stick counts as held until it falls to 0.3 or less, so wavering
  // around 0.6 does not move the focus twice.
  stick_held_ = std::abs(stick) > (stick_held_ ? kStickRest : kStickPush);
  if (step != 0 && !buttons.empty()) {
    const int n = static_cast<int>(buttons.size());
    // With no focus, down lands on the first button and up on the last: of three, (0 - 1) % 3 + 3
    // gives 2.
    const int here = at == buttons.end() ? (step > 0 ? -1 : 0) : static_cast<int>(at - buttons.begin());
    Focus(buttons[static_cast<size_t>(((here + step) % n + n) % n)]);
  }
  if (Input::GetKeyDown("Pad a")) {
    PointerEventData click;
    if (UIButton* b = focused_.get()) b->OnPointerClick(click);
  }
}

}  // namespace hollowfen
