/*
 * Builds the frame's UI draw commands and cuts image commands into triangles. Collection walks the
 * canvases in draw order, makes a command for each enabled image or text with the group's alpha
 * folded in, and drops those that would show nothing. The triangle half needs only a finished
 * command: whole and linear fills become one quad, partial radial fills a fan.
 */
#include "platform/canvas/ui_draw_list.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/canvas/canvas.h"
#include "platform/canvas/canvas_layout.h"
#include "platform/game_object.h"

namespace hollowfen {

namespace {

constexpr float kTau = 6.28318530718f;

UIDrawCommand ImageCommand(const UIImage& image, const ScreenRect& rect, float alpha) {
  UIDrawCommand cmd;
  cmd.kind = UIDrawKind::Image;
  cmd.source = &image;
  cmd.position = rect.position;
  cmd.size = rect.size;
  cmd.color = image.color * image.tint;
  cmd.color.w *= alpha;
  cmd.sprite = image.sprite;
  cmd.model = image.model;
  cmd.preserve_aspect = image.preserve_aspect;
  cmd.fill_method = image.fill_method;
  // The field can be set directly, past SetFillAmount, and the triangle code relies on 0 to 1.
  cmd.fill_amount = std::clamp(image.fill_amount, 0.0f, 1.0f);
  cmd.fill_origin = image.fill_origin;
  cmd.fill_clockwise = image.fill_clockwise;
  return cmd;
}

UIDrawCommand TextCommand(const UIText& text, const ScreenRect& rect, float alpha, float pixels_per_unit) {
  UIDrawCommand cmd;
  cmd.kind = UIDrawKind::Text;
  cmd.source = &text;
  cmd.position = rect.position;
  cmd.size = rect.size;
  cmd.color = text.color;
  cmd.color.w *= alpha;
  cmd.text = text.text;
  cmd.font = text.font;
  // Canvas units become pixels here: size 14 at a scale of 1.5 gives 21.
  cmd.font_size = static_cast<float>(text.font_size) * pixels_per_unit;
  cmd.alignment = text.alignment;
  return cmd;
}

// Expects the final alpha, after the group's fade. An image without a fill method stays visible
// even when its fill_amount is 0.
bool Visible(const UIDrawCommand& cmd) {
  if (cmd.color.w <= 0.0f) return false;
  if (cmd.kind == UIDrawKind::Text) return !cmd.text.empty();
  return cmd.fill_method == UIFillMethod::None || cmd.fill_amount > 0.0f;
}

void CollectNode(const UINode& node, std::vector<UIDrawCommand>& out) {
  if (node.groups.alpha <= 0.0f) return;
  const ScreenRect rect = node.space.Screen();
  // A negative scale mirrors the rectangle, but the font size must stay positive.
  const float pixels_per_unit = std::abs(node.space.scale.y);
  for (const auto& c : node.object->components()) {
    if (!c->isActiveAndEnabled()) continue;
    UIDrawCommand cmd;
    if (auto* image = dynamic_cast<const UIImage*>(c.get())) cmd = ImageCommand(*image, rect, node.groups.alpha);
    else if (auto* text = dynamic_cast<const UIText*>(c.get()))
      cmd = TextCommand(*text, rect, node.groups.alpha, pixels_per_unit);
    else continue;
    if (Visible(cmd)) out.push_back(std::move(cmd));
  }
}

void PushQuad(const glm::vec2& lo, const glm::vec2& hi, const glm::vec2& uv_lo, const glm::vec2& uv_hi,
              std::vector<UIVertex>& out) {
  // Clockwise on the screen from the top-left corner; both triangles share the diagonal from a to
  // c.
  const UIVertex a{lo, uv_lo}, b{{hi.x, lo.y}, {uv_hi.x, uv_lo.y}}, c{hi, uv_hi}, d{{lo.x, hi.y}, {uv_lo.x, uv_hi.y}};
  out.insert(out.end(), {a, b, c, a, c, d});
}

// The linear fills keep the picture in place and cut it, so uv follow the cut.
void AppendLinear(const UIDrawCommand& cmd, std::vector<UIVertex>& out) {
  // A full radial fill also comes here, matches neither branch and keeps the whole quad. Example:
  // Horizontal, origin 1, amount 0.25, x 100, width 200 gives lo.x 0.75, so the quad spans x 250
  // to 300 with u from 0.75 to 1.
  glm::vec2 lo(0.0f), hi(1.0f);  // the kept part, 0..1 across the rectangle
  const float f = cmd.fill_amount;
  if (cmd.fill_method == UIFillMethod::Horizontal) {
    if (cmd.fill_origin == 1) lo.x = 1.0f - f;
    else hi.x = f;
  } else if (cmd.fill_method == UIFillMethod::Vertical) {
    if (cmd.fill_origin == 1) hi.y = f;  // from the top down
    else lo.y = 1.0f - f;                // from the bottom up (y grows downward)
  }
  PushQuad(cmd.position + lo * cmd.size, cmd.position + hi * cmd.size, lo, hi, out);
}

// Unit directions with y down, so the default (0, 1) points to the bottom edge.
glm::vec2 RadialStart(int origin) {
  switch (origin) {
    case 1: return {1.0f, 0.0f};
    case 2: return {0.0f, -1.0f};
    case 3: return {-1.0f, 0.0f};
    default: return {0.0f, 1.0f};
  }
}

// With y down, the usual rotation matrix turns clockwise on the screen.
glm::vec2 Turn(const glm::vec2& v, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Where the ray from the centre along `dir` leaves the rectangle.
glm::vec2 EdgePoint(const glm::vec2& centre, const glm::vec2& half, const glm::vec2& dir) {
  // A ray parallel to an axis never meets the sides across it; infinity lets the other axis
  // decide, and the smaller distance is the side reached first.
  const float inf = std::numeric_limits<float>::infinity();
  const float tx = std::abs(dir.x) > 1e-6f ? half.x / std::abs(dir.x) : inf;
  const float ty = std::abs(dir.y) > 1e-6f ? half.y / std::abs(dir.y) : inf;
  return centre + dir * std::min(tx, ty);
}

void AppendRadial(const UIDrawCommand& cmd, std::vector<UIVertex>& out) {
  const glm::vec2 half = cmd.size * 0.5f;
  const glm::vec2 centre = cmd.position + half;
  const float sense = cmd.fill_clockwise ? 1.0f : -1.0f;
  const glm::vec2 start = RadialStart(cmd.fill_origin);
  const float end = cmd.fill_amount * kTau;

  // The outline of the filled wedge: its two edges and the corners between.
  std::vector<std::pair<float, glm::vec2>> outline;
  outline.emplace_back(0.0f, EdgePoint(centre, half, start));
  const std::array<glm::vec2, 4> corners = {cmd.position, cmd.position + glm::vec2(cmd.size.x, 0.0f),
                                            cmd.position + cmd.size, cmd.position + glm::vec2(0.0f, cmd.size.y)};
  for (const glm::vec2& corner : corners) {
    const glm::vec2 v = corner - centre;
    // Cross and dot product give the signed angle from the start edge to the corner, with `sense`
    // making the fill direction positive. In a 100 by 100 square filled clockwise from the bottom,
    // the bottom-left corner has v (-50, 50), cross 50 and dot 50, so 45 degrees. At amount 0.25
    // the wedge ends at 90 degrees, the middle of the left edge, and this is the one corner
    // between.
    float a = std::atan2(sense * (start.x * v.y - start.y * v.x), glm::dot(start, v));
    // atan2 returns -pi to pi; corners past the half turn are moved up to pi to 2 pi, so -45
    // degrees becomes 315.
    if (a < 0.0f) a += kTau;
    if (a > 0.0f && a < end) outline.emplace_back(a, corner);
  }
  outline.emplace_back(end, EdgePoint(centre, half, Turn(start, sense * end)));
  // The corners were added in rectangle order, but the fan needs neighbours side by side. The
  // edges at 0 and `end` stay first and last.
  std::sort(outline.begin(), outline.end(), [](const auto& x, const auto& y) { return x.first < y.first; });

  // uv come from the place in the whole rectangle, so the picture stays still while the wedge
  // grows.
  auto vertex = [&](const glm::vec2& p) { return UIVertex{p, (p - cmd.position) / cmd.size}; };
  for (size_t i = 0; i + 1 < outline.size(); ++i)
    out.insert(out.end(), {vertex(centre), vertex(outline[i].second), vertex(outline[i + 1].second)});
}

}  // namespace

// Appends to `out` without clearing it.
void CollectUIDrawCommands(std::vector<UIDrawCommand>& out) {
  for (Canvas* canvas : CanvasesInDrawOrder()) WalkCanvas(*canvas, [&](const UINode& node) { CollectNode(node, out); });
}

void AppendImageTriangles(const UIDrawCommand& image, std::vector<UIVertex>& out) {
  // An empty size must stop here, since the radial path divides by it.
  if (image.kind != UIDrawKind::Image || image.size.x <= 0.0f || image.size.y <= 0.0f) return;
  if (image.fill_method != UIFillMethod::None && image.fill_amount <= 0.0f) return;
  if (image.fill_method == UIFillMethod::Radial360 && image.fill_amount < 1.0f) AppendRadial(image, out);
  else AppendLinear(image, out);
}

}  // namespace hollowfen
