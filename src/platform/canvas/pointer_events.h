#pragma once
// Pointer events of the canvas. A component hears an event by implementing
// the matching interface next to Component:
//
//   class Slot : public Component, public IPointerDownHandler { ... };
//
// Press, release and click go to the first object from the hit object up
// through its parents that has a listener for that event (every listening
// component of that object hears it); enter and exit go to each object that
// the pointer entered or left, the hit object and its parents alike. Only
// enabled components of active objects hear anything. See event_system.h for
// when each event fires.
#include <string>

#include <glm/glm.hpp>

namespace hollowfen {

class GameObject;

struct PointerEventData {
  int pointer_id = -1;             // -1 the mouse, else the touch's finger id
  int button = 0;                  // 0 primary (left, or a finger), 1 secondary (right), 2 middle
  glm::vec2 position{0.0f};        // screen pixels, top-left, y down
  glm::vec2 press_position{0.0f};  // where this button went down
  GameObject* hit = nullptr;       // the object under the pointer, for this call only
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& event) = 0;
};

class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& event) = 0;
};

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(const PointerEventData& event) = 0;
};

class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(const PointerEventData& event) = 0;
};

class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& event) = 0;
};

// Hears the `command` of buttons below it (UIButton); true when handled, which
// stops the command from going further up.
class IUICommandHandler {
 public:
  virtual ~IUICommandHandler() = default;
  virtual bool OnUICommand(const std::string& command) = 0;
};

}  // namespace hollowfen
