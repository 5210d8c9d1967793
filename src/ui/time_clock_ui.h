#pragma once
// The day and the time of the in-game clock, and a disc that fills up in the
// morning and empties in the afternoon (author clock_fill as a Radial360 fill
// from the top, fill_origin 2, for a clock face).
#include <string>

#include "platform/component.h"
#include "platform/ref.h"

namespace hollowfen {

class UIImage;
class UIText;

class TimeClockUI : public Component {
 public:
  HF_COMPONENT_TYPE(TimeClockUI)

  Ref<UIText> day_txt;
  Ref<UIText> time_txt;
  Ref<UIImage> clock_fill;

  void Update() override;

  // "6:05", "13:30" for a time of day in hours.
  static std::string FormatTime(float day_time);
};

}  // namespace hollowfen
