#pragma once
// The root of a 2D UI tree drawn over the 3D view. The tree is laid out in
// canvas units at a reference resolution and scaled to the screen, so a HUD
// authored for 1280 x 720 keeps its proportions on any window or phone.
//
// Scale factor, with scale_with_screen_size on: the width ratio and the height
// ratio of screen to reference, blended in log space by match_width_or_height
// (0: follow the width, 1: follow the height, 0.5: halfway); off: scale_factor
// as set. The canvas's root object covers the whole screen; objects below it
// place themselves with a UIRect (see ui_rect.h and canvas_layout.h).
//
// A Canvas below another Canvas counts as a plain object of the outer tree.
// The first root canvas also runs the frame's pointer events (EventSystem).
#include <vector>

#include <glm/glm.hpp>

#include "platform/component.h"

namespace hollowfen {

class Canvas : public Component {
 public:
  HF_COMPONENT_TYPE(Canvas)

  glm::vec2 reference_resolution{1280.0f, 720.0f};
  float match_width_or_height = 0.5f;
  bool scale_with_screen_size = true;
  float scale_factor = 1.0f;  // used when scale_with_screen_size is off
  int sort_order = 0;         // higher draws on top and is hit first

  // Screen pixels per canvas unit, for the current screen size.
  float GetScaleFactor() const;
  // The screen in canvas units.
  glm::vec2 GetCanvasSize() const;
  // Screen pixels (top-left, y down) to canvas units (same origin) and back.
  glm::vec2 ScreenToCanvas(const glm::vec2& screen_px) const;
  glm::vec2 CanvasToScreen(const glm::vec2& canvas_pos) const;

  // False for a canvas nested under another canvas.
  bool IsRootCanvas() const;

  // Enabled canvases of active objects, in the order they were enabled.
  static const std::vector<Canvas*>& allCanvases();

  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Unlist();
};

}  // namespace hollowfen
