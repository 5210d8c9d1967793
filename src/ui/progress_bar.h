#pragma once
// An integer value shown as a filled picture (and optionally as a number).
// SetValue jumps; SetValueRoll rolls from the shown value to the new one in
// 2 seconds.
#include "platform/component.h"
#include "platform/ref.h"

namespace hollowfen {

class UIImage;
class UIText;

class ProgressBar : public Component {
 public:
  HF_COMPONENT_TYPE(ProgressBar)

  Ref<UIImage> bar_fill;
  Ref<UIText> bar_text;
  int max_value = 100;
  int min_value = 0;
  int target_value = 0;
  int current_value = 0;
  int start_value = 0;
  float current_value_float = 0;
  float timer = 0;

  void SetMax(int max) { max_value = max; }
  void SetMin(int min) { min_value = min; }
  void SetValue(int v);
  void SetValueRoll(int v);

  void Update() override;
};

}  // namespace hollowfen
