#pragma once
// What the window draws of the UI each frame, after the 3D view: one flat list
// of commands, already in order (first drawn first, later ones on top), with
// every position in screen pixels and every fade already applied.
//
// Drawing a command:
//  - Image: call AppendImageTriangles and draw the triangles (screen pixels,
//    top-left origin, y down) with `color`, textured by
//      sprite != "": the picture file (path relative to the content folder;
//                    uv (0, 0) is the picture's top-left, (1, 1) bottom-right);
//      else model:   the object tree rendered to a picture (a small camera
//                    looking at its bounds from the front, slightly above,
//                    transparent background), then used like a sprite;
//      else:         no texture, a plain colour.
//    With preserve_aspect the picture keeps its width/height ratio, centred
//    in the rectangle (the renderer knows the picture's size; the triangles
//    cover the whole rectangle, so shrink them about its centre).
//  - Text: `text` in `font` ("" the game's font) at font_size pixels line
//    height, colour `color`, wrapped at the rectangle's width, placed in the
//    rectangle by `alignment` (lines may overflow it downward); "\n" breaks
//    lines.
// Alpha is straight (not premultiplied); blend source-over.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/canvas/ui_image.h"
#include "platform/canvas/ui_text.h"

namespace hollowfen {

class Component;
class Template;

enum class UIDrawKind { Image = 0, Text = 1 };

struct UIDrawCommand {
  UIDrawKind kind = UIDrawKind::Image;
  const Component* source = nullptr;  // the UIImage or UIText; valid for this frame
  glm::vec2 position{0.0f};           // top-left corner, screen pixels
  glm::vec2 size{0.0f};
  glm::vec4 color{1.0f};  // the component's colour, tint and every fade group's alpha

  // Image
  std::string sprite;
  const Template* model = nullptr;
  bool preserve_aspect = false;
  UIFillMethod fill_method = UIFillMethod::None;
  float fill_amount = 1.0f;
  int fill_origin = 0;
  bool fill_clockwise = true;

  // Text
  std::string text;
  std::string font;
  float font_size = 14.0f;  // pixels: the canvas's font size times its scale factor
  UITextAlignment alignment = UITextAlignment::UpperLeft;
};

// Every root canvas, by sort order; inside one, the hierarchy order (an
// object before its children, children in order, an object's components in
// order). Skips inactive objects, disabled components, anything fully
// transparent, empty texts and images filled to 0.
void CollectUIDrawCommands(std::vector<UIDrawCommand>& out);

struct UIVertex {
  glm::vec2 position;  // screen pixels
  glm::vec2 uv;        // 0..1 across the rectangle, top-left (0, 0)
};

// Appends the filled part of an image command as a triangle list: two
// triangles for a whole or linearly filled picture, a fan about the centre for
// a radial fill. Nothing for a text or an empty fill.
void AppendImageTriangles(const UIDrawCommand& image, std::vector<UIVertex>& out);

}  // namespace hollowfen
