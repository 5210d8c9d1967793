/*
 * Drives a full-screen panel through the game's fade callbacks, which Awake installs and the
 * current instance removes when destroyed.
 */
#include "ui/black_panel.h"

#include "core/the_game.h"
#include "platform/canvas/ui_text.h"

namespace hollowfen {

HF_REGISTER_DERIVED_COMPONENT(BlackPanel, UIPanel, 0, HF_FIELD(text))

void BlackPanel::Awake() {
  UIPanel::Awake();
  _instance = this;
  if (text) text->text = "";
  GameLinks& game = TheGame::Links();
  game.fade_out = [] {
    if (_instance) _instance->Show(false);
  };
  game.fade_in = [] {
    // A panel that is already visible is left alone. Otherwise it is shown at once and then hidden
    // gradually, so the fade starts from full black.
    if (!_instance || _instance->IsVisible()) return;
    _instance->Show(true);
    _instance->Hide(false);
  };
}

void BlackPanel::OnDestroy() {
  if (_instance != this) return;
  _instance = nullptr;
  GameLinks& game = TheGame::Links();
  game.fade_out = nullptr;
  game.fade_in = nullptr;
}

void BlackPanel::ShowText(const std::string& message, bool instant) {
  if (text) text->text = message;
  Show(instant);
}

void BlackPanel::Hide(bool instant) {
  UIPanel::Hide(instant);
  // The text goes as soon as hiding starts, even when the panel itself fades gradually.
  if (text) text->text = "";
}

}  // namespace hollowfen
