/*
 * Moves the shown value to the target by linear interpolation over time and writes it to the fill
 * and the text each frame. The setters only store numbers, so a change is seen at the next Update.
 */
#include "ui/progress_bar.h"

#include <string>

#include "platform/canvas/ui_image.h"
#include "platform/canvas/ui_text.h"
#include "platform/mathf.h"
#include "platform/time.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(ProgressBar, 0, HF_FIELD(bar_fill), HF_FIELD(bar_text), HF_FIELD(max_value), HF_FIELD(min_value))

namespace {
constexpr float kRollSpeed = 0.5f;  // of the way per second: a roll takes 2 s
}

void ProgressBar::SetValue(int v) {
  target_value = current_value = start_value = v;
  current_value_float = static_cast<float>(v);
  timer = 0;
}

void ProgressBar::SetValueRoll(int v) {
  target_value = v;
  timer = 0;
}

void ProgressBar::Update() {
  if (current_value == target_value) {
    // At rest the start follows the value, so the next roll begins there.
    start_value = current_value;
  } else {
    timer += Time::deltaTime();
    // From 0 to 100, one second gives t = 0.5 and shows 50.
    const float t = mathf::Clamp(timer * kRollSpeed, 0.0f, 1.0f);
    current_value_float = (1 - t) * static_cast<float>(start_value) + t * static_cast<float>(target_value);
    current_value = mathf::RoundToInt(current_value_float);
  }
  const int range = max_value - min_value;
  if (bar_fill)
    bar_fill->SetFillAmount(range != 0 ? (current_value_float - static_cast<float>(min_value)) / range : 0.0f);
  if (bar_text) bar_text->text = std::to_string(current_value);
}

}  // namespace hollowfen
