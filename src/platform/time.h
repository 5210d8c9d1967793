#pragma once
// Frame timing, set by the frame loop. During a physics step deltaTime() is the
// fixed step.
namespace hollowfen {

class Time {
 public:
  static float deltaTime() { return delta_time_; }
  static float fixedDeltaTime() { return fixed_delta_time_; }
  static double time() { return time_; }  // seconds since start, frame clock
  static float unscaledDeltaTime() { return frame_delta_; }
  static long frameCount() { return frame_count_; }
  static void SetFixedDeltaTime(float step) { fixed_delta_time_ = step; }

  // Frame loop only.
  static void BeginFrame(float dt);
  static void BeginFixedStep() { delta_time_ = fixed_delta_time_; }
  static void EndFixedStep() { delta_time_ = frame_delta_; }
  static void Reset();

 private:
  static inline float delta_time_ = 0;
  static inline float frame_delta_ = 0;
  static inline float fixed_delta_time_ = 0.02f;
  static inline double time_ = 0;
  static inline long frame_count_ = 0;
};

}  // namespace hollowfen
