/*
 * Resolves a rectangle's place on the screen by chaining the spaces of its parents, and offers two
 * shortcuts for setting the anchors. Nothing is cached, so each query walks the whole parent chain
 * again.
 */
#include "platform/canvas/ui_rect.h"

#include <vector>

#include "platform/canvas/canvas.h"
#include "platform/game_object.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(UIRect, 0, HF_FIELD(anchor_min), HF_FIELD(anchor_max), HF_FIELD(pivot),
                      HF_FIELD(anchored_position), HF_FIELD(size_delta))

RectSpace UIRect::GetSpace() const {
  // Up to the root canvas, then down again through each rectangle.
  std::vector<const Transform*> chain;
  const Canvas* root_canvas = nullptr;
  for (const Transform* t = &transform(); t; t = t->parent()) {
    // Overwritten on the way up, so the outermost canvas wins over nested ones.
    if (const Canvas* c = t->gameObject().GetComponent<Canvas>()) root_canvas = c;
    chain.push_back(t);
  }
  RectSpace space = ScreenRootSpace();
  size_t top = chain.size();
  if (root_canvas) {
    space = CanvasRootSpace(*root_canvas);
    while (top > 0 && chain[top - 1] != &root_canvas->transform()) --top;
    // With the chain button, panel, canvas, top goes from 3 to 2, and the loop below applies
    // panel, then button.
    --top;  // the canvas's own object covers the screen
  }
  for (size_t i = top; i-- > 0;) {
    const Transform* t = chain[i];
    space = ChildSpace(space, t->gameObject().GetComponent<UIRect>(), *t);
  }
  return space;
}

ScreenRect UIRect::GetScreenRect() const { return GetSpace().Screen(); }

void UIRect::SetAnchored(const glm::vec2& anchor, const glm::vec2& position, const glm::vec2& size) {
  anchor_min = anchor_max = anchor;
  anchored_position = position;
  size_delta = size;
}

void UIRect::SetStretched(float margin) {
  anchor_min = glm::vec2(0.0f);
  anchor_max = glm::vec2(1.0f);
  pivot = glm::vec2(0.5f);
  anchored_position = glm::vec2(0.0f);
  // The size adds to the parent's: margin 10 in a width of 400 gives 380, centred by the pivot.
  size_delta = glm::vec2(-2.0f * margin);
}

}  // namespace hollowfen
