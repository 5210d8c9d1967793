#include "ui/read_panel.h"

#include "platform/canvas/ui_text.h"

namespace hollowfen {

HF_REGISTER_DERIVED_COMPONENT(ReadPanel, UIPanel, 0, HF_FIELD(title), HF_FIELD(desc))

void ReadPanel::Awake() {
  UIPanel::Awake();
  _instance = this;
}

void ReadPanel::OnDestroy() {
  if (_instance == this) _instance = nullptr;
}

void ReadPanel::ShowPanel(const std::string& title_text, const std::string& desc_text) {
  if (title) title->text = title_text;
  if (desc) desc->text = desc_text;
  Show(false);
}

void ReadPanel::ClickOK() { Hide(false); }

bool ReadPanel::OnUICommand(const std::string& command) {
  if (command != "ClickOK") return false;
  ClickOK();
  return true;
}

}  // namespace hollowfen
