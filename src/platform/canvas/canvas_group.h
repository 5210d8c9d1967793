#pragma once
// A fade group: the opacity of an object and everything below it, and whether
// that part of the UI takes pointer input. Groups multiply down the tree
// (alpha) and combine with "and" (interactable, blocks_raycasts) unless a group
// ignores its parents.
//
// blocks_raycasts off: nothing below is hit by the pointer; the pointer then
// reaches what lies underneath (or the world). interactable off: buttons
// below do not fire (other pointer listeners still hear the pointer).
#include "platform/canvas/canvas_layout.h"
#include "platform/component.h"

namespace hollowfen {

class CanvasGroup final : public Component {
 public:
  HF_COMPONENT_TYPE(CanvasGroup)

  float alpha = 1.0f;
  bool interactable = true;
  bool blocks_raycasts = true;
  bool ignore_parent_groups = false;

  // The state that `inherited` becomes on this group's object.
  GroupState Apply(const GroupState& inherited) const;

  // The combined state of the enabled groups on `object` and its parents,
  // up to the root canvas.
  static GroupState Effective(const GameObject& object);
};

}  // namespace hollowfen
