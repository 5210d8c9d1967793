#pragma once
// Turns the frame's pointer input into canvas events (pointer_events.h) and
// answers whether the pointer is over the UI, so play input can ignore clicks
// meant for the HUD.
//
// Hit test: the raycast targets (enabled UIImage / UIText with raycast_target,
// under fade groups that block raycasts) of every root canvas, topmost first:
// higher sort_order, then later in draw order. The rectangle is the object's
// screen rectangle; transparency does not matter.
//
// Each frame (run by the first root canvas's Update):
//  - with no touches: the mouse. Enter / exit as the hit object changes; for
//    each button that went down, press on what is under the pointer; for each
//    that went up, release to the object that took the press, then a click on
//    it when the pointer is still over the same click listener. A press and a
//    release in one frame give both, in the order they happened.
//  - with touches: each finger is its own pointer (pointer_id = finger id,
//    button 0): Began enters and presses, Ended releases, clicks and exits.
//    The mouse the touches simulate is then ignored, so nothing fires twice,
//    until the mouse moves or clicks by itself.
#include <glm/glm.hpp>

namespace hollowfen {

class Component;
class GameObject;

class EventSystem {
 public:
  // The topmost raycast target under a screen point; null when none.
  static GameObject* Raycast(const glm::vec2& screen_px);
  static bool IsScreenPointOverUI(const glm::vec2& screen_px);
  // The mouse pointer (or the finger that works it) is over the UI.
  static bool IsPointerOverUI();
  // That finger is on the screen and over the UI.
  static bool IsPointerOverUI(int finger_id);

  // The object the mouse pointer was over at the last processed frame.
  static GameObject* hoveredObject();

  // What the pointer can hit: the running UIImage and UIText components
  // list themselves, each with its raycast_target flag.
  static void ListTarget(const Component* c, const bool* raycast_target);
  static void UnlistTarget(const Component* c);

  static void Process();
  // Forgets presses and hovers without sending events (tests, new scenes).
  static void Reset();
};

}  // namespace hollowfen
