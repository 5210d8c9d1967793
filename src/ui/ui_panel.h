#pragma once
// A fading HUD window: Show fades it in, Hide fades it out and switches its
// object off once transparent. Base of the black screen, the read panel and
// the storage window. Its fade group is found on the same object at creation;
// author panels active (they hide themselves), or Awake never runs.
#include "platform/callback_list.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace hollowfen {

class CanvasGroup;

class UIPanel : public Component {
 public:
  HF_COMPONENT_TYPE(UIPanel)

  float display_speed = 2;  // opacity per second
  CallbackList<> onShow;
  CallbackList<> onHide;
  Ref<CanvasGroup> canvas_group;
  bool visible = false;

  void Awake() override;
  void Update() override;

  virtual void Toggle(bool instant = false);
  virtual void Show(bool instant = false);
  virtual void Hide(bool instant = false);
  virtual void AfterHide();

  void SetVisible(bool visi);
  bool IsVisible() const { return visible; }
  float GetAlpha() const;
};

}  // namespace hollowfen
