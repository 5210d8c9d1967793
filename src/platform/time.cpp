/*
 * Advances the frame clock by dt each frame; Reset also restores the 0.02 fixed step.
 */
#include "platform/time.h"

namespace hollowfen {

void Time::BeginFrame(float dt) {
  frame_delta_ = dt;
  delta_time_ = dt;
  time_ += dt;
  ++frame_count_;
}

void Time::Reset() {
  delta_time_ = frame_delta_ = 0;
  fixed_delta_time_ = 0.02f;
  time_ = 0;
  frame_count_ = 0;
}

}  // namespace hollowfen
