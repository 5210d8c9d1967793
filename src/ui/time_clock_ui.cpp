/*
 * Writes the player record's day and time into the HUD clock every frame, and leaves the clock as
 * it was while there is no record.
 */
#include "ui/time_clock_ui.h"

#include <cmath>
#include <cstdio>

#include "platform/canvas/ui_image.h"
#include "platform/canvas/ui_text.h"
#include "save/player_data.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(TimeClockUI, 0, HF_FIELD(day_txt), HF_FIELD(time_txt), HF_FIELD(clock_fill))

std::string TimeClockUI::FormatTime(float day_time) {
  const int hours = static_cast<int>(std::floor(day_time));
  // 13.5 hours are 810 minutes, which leaves 30.
  const int minutes = static_cast<int>(std::floor(std::fmod(day_time * 60.0f, 60.0f)));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d:%02d", hours, minutes);
  return buf;
}

void TimeClockUI::Update() {
  const PlayerData* record = PlayerData::Get();
  if (!record) return;
  const float t = record->day_time;
  if (day_txt) day_txt->text = "DAY " + std::to_string(record->day);
  if (time_txt) time_txt->text = FormatTime(t);
  if (!clock_fill) return;
  const bool morning = t <= 12.0f;
  // The direction flips at noon so the edge keeps turning clockwise: 6 and 18 both fill half, on
  // opposite sides.
  clock_fill->fill_clockwise = morning;
  clock_fill->SetFillAmount(morning ? t / 12.0f : 1.0f - (t - 12.0f) / 12.0f);
}

}  // namespace hollowfen
