#pragma once
// A button: a click of the primary button on it (press and release both over
// it) invokes onClick, then sends `command` up the tree to the first
// IUICommandHandler that takes it, so content can wire a button to a panel
// ("ClickOK") without code. Needs a raycast target (a UIImage or UIText) on its
// object or below to be hit. While hovered or pressed it tints the UIImage on
// its own object.
#include <string>

#include <glm/glm.hpp>

#include "platform/callback_list.h"
#include "platform/canvas/pointer_events.h"
#include "platform/component.h"

namespace hollowfen {

class UIButton : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerClickHandler {
 public:
  HF_COMPONENT_TYPE(UIButton)

  bool interactable = true;
  std::string command;
  glm::vec4 highlighted_tint{0.96f, 0.96f, 0.96f, 1.0f};
  glm::vec4 pressed_tint{0.78f, 0.78f, 0.78f, 1.0f};
  glm::vec4 disabled_tint{0.78f, 0.78f, 0.78f, 0.5f};
  CallbackList<> onClick;

  // Its own flag and every fade group above it.
  bool IsInteractable() const;
  bool IsHovered() const { return hovered_; }
  bool IsPressed() const { return pressed_; }

  void Update() override;
  void OnDisable() override;
  void OnPointerDown(const PointerEventData& event) override;
  void OnPointerUp(const PointerEventData& event) override;
  void OnPointerEnter(const PointerEventData& event) override;
  void OnPointerExit(const PointerEventData& event) override;
  void OnPointerClick(const PointerEventData& event) override;

 private:
  void SendCommand();
  bool hovered_ = false;
  bool pressed_ = false;
};

}  // namespace hollowfen
