/*
 * Computes the canvas scale from the screen size and keeps the shared list of enabled canvases.
 * OnEnable appends to that list, and OnDisable and OnDestroy take the canvas out again, because
 * the list holds plain pointers. Its order matters: the first root canvas in it drives the pointer
 * events.
 */
#include "platform/canvas/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas/event_system.h"
#include "platform/input/input.h"
#include "platform/transform.h"

namespace hollowfen {

namespace {
std::vector<Canvas*>& Canvases() {
  static std::vector<Canvas*> canvases;
  return canvases;
}
}  // namespace

// Early, so the frame's pointer events reach the HUD before the rules read them.
HF_REGISTER_COMPONENT(Canvas, -100, HF_FIELD_IN(reference_resolution, 1, 16384), HF_FIELD(match_width_or_height),
                      HF_FIELD(scale_with_screen_size), HF_FIELD(scale_factor), HF_FIELD(sort_order))

float Canvas::GetScaleFactor() const {
  if (!scale_with_screen_size) return scale_factor > 0 ? scale_factor : 1.0f;
  if (reference_resolution.x <= 0 || reference_resolution.y <= 0) return 1.0f;
  const float w = std::log2(static_cast<float>(Input::screenWidth()) / reference_resolution.x);
  const float h = std::log2(static_cast<float>(Input::screenHeight()) / reference_resolution.y);
  const float match = std::clamp(match_width_or_height, 0.0f, 1.0f);
  // On a 2560 x 720 screen with a 1280 x 720 reference, w is 1 and h is 0, so a match of 0.5 gives
  // 2^0.5, about 1.41.
  return std::exp2(w + (h - w) * match);
}

glm::vec2 Canvas::GetCanvasSize() const {
  return glm::vec2(Input::screenWidth(), Input::screenHeight()) / GetScaleFactor();
}

glm::vec2 Canvas::ScreenToCanvas(const glm::vec2& screen_px) const { return screen_px / GetScaleFactor(); }
glm::vec2 Canvas::CanvasToScreen(const glm::vec2& canvas_pos) const { return canvas_pos * GetScaleFactor(); }

bool Canvas::IsRootCanvas() const {
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (t->gameObject().GetComponent<Canvas>()) return false;
  return true;
}

const std::vector<Canvas*>& Canvas::allCanvases() { return Canvases(); }

void Canvas::OnEnable() {
  if (std::find(Canvases().begin(), Canvases().end(), this) == Canvases().end()) Canvases().push_back(this);
}

// One canvas runs the pointer for all of them, once a frame.
void Canvas::Update() {
  // Returning at the first root canvas keeps Process to one call, and the list is not walked any
  // further after pointer handlers that may have changed it.
  for (Canvas* c : Canvases()) {
    if (!c->IsRootCanvas()) continue;
    if (c == this) EventSystem::Process();
    return;
  }
}

void Canvas::OnDisable() { Unlist(); }
void Canvas::OnDestroy() { Unlist(); }
// Erasing an absent entry does nothing, so a disable followed by a destroy does no harm.
void Canvas::Unlist() { std::erase(Canvases(), this); }

}  // namespace hollowfen
