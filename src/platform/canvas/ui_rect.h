#pragma once
// Places a UI object inside its parent's rectangle. Canvas units, y down:
// anchor (0, 0) is the parent's top-left corner, (1, 1) its bottom-right.
//
//   anchor box  = the parent's rectangle between anchor_min and anchor_max
//   size        = anchor box size + size_delta
//   pivot point = anchor box corner + box size * pivot + anchored_position
//   rectangle   = pivot point - size * pivot, of that size
//
// So with both anchors at one point, size_delta is the size and
// anchored_position moves the pivot from that point; with anchors at (0, 0)
// and (1, 1), size_delta grows the rectangle beyond the parent's. The
// object's transform scale (x, y) scales the rectangle and its children about
// the pivot (slot animations use it); its position and rotation are ignored.
#include <glm/glm.hpp>

#include "platform/canvas/canvas_layout.h"
#include "platform/component.h"

namespace hollowfen {

class UIRect final : public Component {
 public:
  HF_COMPONENT_TYPE(UIRect)

  glm::vec2 anchor_min{0.5f, 0.5f};
  glm::vec2 anchor_max{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchored_position{0.0f};
  glm::vec2 size_delta{100.0f, 100.0f};

  // Where the rectangle is on the screen now, through every parent up to the
  // root canvas (the whole screen at scale 1 when there is none).
  ScreenRect GetScreenRect() const;
  RectSpace GetSpace() const;

  // Convenience for building UI in code: fixed size at a point of the parent.
  void SetAnchored(const glm::vec2& anchor, const glm::vec2& position, const glm::vec2& size);
  // Fills the parent, inset by `margin` canvas units on each side.
  void SetStretched(float margin = 0.0f);
};

}  // namespace hollowfen
