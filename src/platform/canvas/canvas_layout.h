#pragma once
// Where the objects of a canvas land on the screen, and the fade-group state
// each one inherits. The draw list and the pointer raycasts both walk a canvas
// through here, so what is drawn is what is hit.
//
// Coordinates: screen pixels with the origin at the top-left corner and y
// down, the same as Input::mousePosition and Camera's screen points. Canvas
// units are screen pixels divided by the canvas's scale factor, same origin
// and direction.
#include <functional>
#include <vector>

#include <glm/glm.hpp>

namespace hollowfen {

class Canvas;
class GameObject;
class Transform;
class UIRect;

// An axis-aligned rectangle in screen pixels: top-left corner and size.
struct ScreenRect {
  glm::vec2 position{0.0f};
  glm::vec2 size{0.0f};

  glm::vec2 center() const { return position + size * 0.5f; }
  // Edges included on the top-left, excluded on the bottom-right, so two
  // rectangles that touch never both contain a point.
  bool Contains(const glm::vec2& p) const;
};

// An object's own rectangle in its parent's units, and the map from those
// units to screen pixels (screen = offset + scale * local).
struct RectSpace {
  glm::vec2 min{0.0f};
  glm::vec2 size{0.0f};
  glm::vec2 offset{0.0f};
  glm::vec2 scale{1.0f};

  glm::vec2 ToScreen(const glm::vec2& local) const { return offset + scale * local; }
  ScreenRect Screen() const;
};

// The space of a canvas's root object: the whole screen in canvas units.
RectSpace CanvasRootSpace(const Canvas& canvas);
// A full-screen space at scale 1, for rectangles outside any canvas.
RectSpace ScreenRootSpace();
// The space of a child inside `parent`: from its UIRect (anchors, pivot,
// position, size) and its transform's x/y scale about the pivot. An object
// without a UIRect fills its parent.
RectSpace ChildSpace(const RectSpace& parent, const UIRect* rect, const Transform& transform);

// What the fade groups above an object (itself included) make of it.
struct GroupState {
  float alpha = 1.0f;
  bool interactable = true;
  bool blocks_raycasts = true;
};

struct UINode {
  GameObject* object;
  const RectSpace& space;
  const GroupState& groups;
};

// Visits the active objects of the canvas's tree in draw order: the canvas's
// own object first, then each child depth first in child order. With `only`
// (sorted transforms), a child is entered only when it is listed; the others
// are passed over without being read.
void WalkCanvas(const Canvas& canvas, const std::function<void(const UINode&)>& visit,
                const std::vector<const Transform*>* only = nullptr);

// Root canvases that are active and enabled, by sort_order (lower first, so
// drawn below), then in the order they were enabled.
std::vector<Canvas*> CanvasesInDrawOrder();

}  // namespace hollowfen
