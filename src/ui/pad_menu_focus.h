#pragma once
// Drives a menu with the gamepad: up and down (d-pad or left stick) move a
// focus over the menu's usable buttons, shown as their hover look, and the
// pad's "a" clicks the focused one, as the pointer would.
#include "platform/ref.h"

namespace hollowfen {

class GameObject;
class UIButton;

class PadMenuFocus {
 public:
  // One frame over the buttons below `scope`; none: the focus is dropped.
  void Step(GameObject* scope);
  UIButton* Focused() const;

 private:
  void Focus(UIButton* button);
  Ref<UIButton> focused_;
  bool stick_held_ = false;  // the stick moves the focus once per push
};

}  // namespace hollowfen
