/*
 * Offers itself through HudLinks as the reading window, fills in both texts before showing the
 * panel and hides it when the OK command arrives.
 */
#include "ui/read_panel.h"

#include "platform/canvas/ui_text.h"
#include "player/hud_links.h"

namespace hollowfen {

HF_REGISTER_DERIVED_COMPONENT(ReadPanel, UIPanel, 0, HF_FIELD(title), HF_FIELD(desc))

void ReadPanel::Awake() {
  UIPanel::Awake();
  _instance = this;
  HudLinks::Get().show_read_panel = [](const std::string& title, const std::string& desc) {
    if (_instance) _instance->ShowPanel(title, desc);
  };
}

void ReadPanel::OnDestroy() {
  // When a newer panel has taken over the instance, this one must leave the newer one's link in
  // place.
  if (_instance != this) return;
  _instance = nullptr;
  HudLinks::Get().show_read_panel = nullptr;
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
