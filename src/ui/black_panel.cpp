#include "ui/black_panel.h"

#include "platform/canvas/ui_text.h"

namespace hollowfen {

HF_REGISTER_DERIVED_COMPONENT(BlackPanel, UIPanel, 0, HF_FIELD(text))

void BlackPanel::Awake() {
  UIPanel::Awake();
  _instance = this;
  if (text) text->text = "";
}

void BlackPanel::OnDestroy() {
  if (_instance == this) _instance = nullptr;
}

void BlackPanel::ShowText(const std::string& message, bool instant) {
  if (text) text->text = message;
  Show(instant);
}

void BlackPanel::Hide(bool instant) {
  UIPanel::Hide(instant);
  if (text) text->text = "";
}

}  // namespace hollowfen
