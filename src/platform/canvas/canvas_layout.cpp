/*
 * Works out the screen space and fade-group state of a canvas's objects by walking its tree from
 * the root. WalkCanvas sets up the root's space and state; Walk then derives each child's from its
 * parent's with ChildSpace and ApplyGroups and hands them to the visitor. Neither is kept between
 * walks, so a changed rect, scale or group shows in the next one.
 */
#include "platform/canvas/canvas_layout.h"

#include <algorithm>

#include "platform/canvas/canvas.h"
#include "platform/canvas/canvas_group.h"
#include "platform/canvas/ui_rect.h"
#include "platform/game_object.h"
#include "platform/input/input.h"
#include "platform/reflection.h"

namespace hollowfen {

bool ScreenRect::Contains(const glm::vec2& p) const {
  return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x && p.y < position.y + size.y;
}

ScreenRect RectSpace::Screen() const {
  // A negative scale swaps the corners, so the rectangle is rebuilt from the smaller corner and
  // the absolute size.
  const glm::vec2 a = ToScreen(min);
  const glm::vec2 b = ToScreen(min + size);
  return {glm::min(a, b), glm::abs(b - a)};
}

RectSpace CanvasRootSpace(const Canvas& canvas) {
  const float scale = canvas.GetScaleFactor();
  RectSpace s;
  s.size = canvas.GetCanvasSize();
  s.scale = glm::vec2(scale);
  return s;
}

RectSpace ScreenRootSpace() {
  RectSpace s;
  s.size = glm::vec2(Input::screenWidth(), Input::screenHeight());
  return s;
}

RectSpace ChildSpace(const RectSpace& parent, const UIRect* rect, const Transform& transform) {
  if (!rect) return parent;
  // Anchors are fractions of the parent. Equal anchors make box zero and size_delta the whole
  // size; spread anchors make size_delta an addition to the stretched size. In a parent 1280 wide,
  // anchors and pivot of 0.5 with a size_delta of 100 put the pivot at 640 and min at 590.
  const glm::vec2 anchor_lo = parent.min + rect->anchor_min * parent.size;
  const glm::vec2 anchor_hi = parent.min + rect->anchor_max * parent.size;
  const glm::vec2 box = anchor_hi - anchor_lo;
  const glm::vec2 size = box + rect->size_delta;
  const glm::vec2 pivot_point = anchor_lo + box * rect->pivot + rect->anchored_position;
  const glm::vec2 scale(transform.localScale().x, transform.localScale().y);

  // Scaling about the pivot: parent = pivot + scale * (local - pivot).
  RectSpace s;
  s.min = pivot_point - size * rect->pivot;
  s.size = size;
  // Keeps the pivot still on screen: with the pivot at 640, scale 2 and an unscaled parent, the
  // offset is -640, so 590..690 lands on 540..740.
  s.offset = parent.offset + parent.scale * pivot_point * (glm::vec2(1.0f) - scale);
  s.scale = parent.scale * scale;
  return s;
}

namespace {

// The parts of a node the layout needs, found in one pass over its components
// by type record (the HUD has hundreds of nodes, walked every frame).
struct NodeParts {
  const UIRect* rect = nullptr;
  bool has_group = false;
};

// Only active objects are walked, and their components are all live.
NodeParts PartsOf(const GameObject& go) {
  static const TypeInfo* const rect = &UIRect::StaticType();
  static const TypeInfo* const group = &CanvasGroup::StaticType();
  NodeParts parts;
  for (const auto& c : go.components()) {
    const TypeInfo* t = &c->Type();
    // Compares type records for identity, so a class derived from UIRect would not match.
    if (t == rect) {
      if (!parts.rect) parts.rect = static_cast<const UIRect*>(c.get());
    } else if (t == group) {
      parts.has_group = true;
    }
  }
  return parts;
}

GroupState ApplyGroups(const GameObject& go, bool has_group, GroupState state) {
  if (!has_group) return state;  // most nodes: no list made
  for (CanvasGroup* g : go.GetComponents<CanvasGroup>())
    if (g->enabled()) state = g->Apply(state);
  return state;
}

void Walk(GameObject& go, const RectSpace& space, const GroupState& groups,
          const std::function<void(const UINode&)>& visit, const std::vector<const Transform*>* only) {
  // The node refers to the caller's space and groups, so a visitor that wants them after it
  // returns must copy them.
  visit(UINode{&go, space, groups});
  for (Transform* child : go.transform().children()) {
    // The list must be sorted by pointer and hold the ancestors of each wanted object too, since
    // an unlisted child cuts off its whole subtree.
    if (only && !std::binary_search(only->begin(), only->end(), child)) continue;
    GameObject& c = child->gameObject();
    if (!c.activeInHierarchy()) continue;
    const NodeParts parts = PartsOf(c);
    const RectSpace child_space = ChildSpace(space, parts.rect, *child);
    Walk(c, child_space, ApplyGroups(c, parts.has_group, groups), visit, only);
  }
}

}  // namespace

void WalkCanvas(const Canvas& canvas, const std::function<void(const UINode&)>& visit,
                const std::vector<const Transform*>* only) {
  GameObject& root = canvas.gameObject();
  if (!root.activeInHierarchy()) return;
  Walk(root, CanvasRootSpace(canvas), ApplyGroups(root, PartsOf(root).has_group, GroupState{}), visit, only);
}

std::vector<Canvas*> CanvasesInDrawOrder() {
  std::vector<Canvas*> out;
  for (Canvas* c : Canvas::allCanvases())
    if (c->isActiveAndEnabled() && c->IsRootCanvas()) out.push_back(c);
  // A plain sort could reorder canvases that share a sort_order.
  std::stable_sort(out.begin(), out.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sort_order < b->sort_order; });
  return out;
}

}  // namespace hollowfen
