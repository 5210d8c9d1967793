#pragma once
// A window showing a title and a text (what the read action shows of an
// item), closed by its OK button: a UIButton below it with the command
// "ClickOK".
#include <string>

#include "platform/canvas/pointer_events.h"
#include "platform/ref.h"
#include "ui/ui_panel.h"

namespace hollowfen {

class UIText;

class ReadPanel : public UIPanel, public IUICommandHandler {
 public:
  HF_COMPONENT_TYPE(ReadPanel)

  Ref<UIText> title;
  Ref<UIText> desc;

  static ReadPanel* Get() { return _instance; }

  void Awake() override;
  void OnDestroy() override;

  void ShowPanel(const std::string& title_text, const std::string& desc_text);
  void ClickOK();
  bool OnUICommand(const std::string& command) override;

 private:
  static inline ReadPanel* _instance = nullptr;
};

}  // namespace hollowfen
