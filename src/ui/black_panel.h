#pragma once
// The full-screen black fade between scenes, with an optional line of text.
#include <string>

#include "platform/ref.h"
#include "ui/ui_panel.h"

namespace hollowfen {

class UIText;

class BlackPanel : public UIPanel {
 public:
  HF_COMPONENT_TYPE(BlackPanel)

  Ref<UIText> text;

  static BlackPanel* Get() { return _instance; }

  void Awake() override;
  void OnDestroy() override;

  void ShowText(const std::string& text, bool instant = false);
  void Hide(bool instant = false) override;

 private:
  static inline BlackPanel* _instance = nullptr;
};

}  // namespace hollowfen
