#pragma once
// A timed list of input events, for tests, bots and the headless runner
// (--input FILE). The file is a JSON array in time order; each event has "t"
// (seconds since the start) and one of:
//   {"key": NAME, "down": true|false}     SDL key names ("W", "Left Shift", "1")
//   {"pointer": [x, y]}                   screen pixels, origin top-left
//   {"pointer_delta": [dx, dy]}           movement of a locked pointer, pixels
//   {"text": "give wood 3"}               typed text (UTF-8), as a keyboard types it
//   {"button": 0|1|2, "down": true|false} 0 left, 1 right, 2 middle
//   {"wheel": dy}
//   {"touch": ID, "phase": "down"|"move"|"up", "pos": [x, y]}
// A bad script throws ContentError naming the file, the event (its index in
// the array, from 0) and the field.
//
// Feed(time) injects, in order, every event with t <= time not yet fed; call
// it once per frame after Input::BeginFrame with the time the frame is about
// to reach (Time::time() + dt). Times match within 0.1 ms, as the frame clock
// sums float steps.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/input/input.h"

namespace hollowfen {

struct InputEvent {
  enum class Kind { Key, Pointer, Button, Wheel, Touch, PointerDelta, Text };

  double t = 0;
  Kind kind = Kind::Key;
  std::string key;                       // Key; the text of Text
  bool down = false;                     // Key, Button
  int button = 0;                        // Button
  glm::vec2 position{0.0f};              // Pointer, Touch; the movement of PointerDelta
  float wheel = 0;                       // Wheel
  int touch_id = 0;                      // Touch
  TouchPhase phase = TouchPhase::Began;  // Touch

  void Apply() const;  // into Input
  // The script's JSON for the event (keys by the name they were given).
  std::string ToJson() const;
};

class InputScript {
 public:
  InputScript() = default;
  static InputScript FromFile(const std::filesystem::path& path);
  // `source` names the script in error messages.
  static InputScript FromString(std::string_view json, std::string source = "<input script>");

  void Feed(double time);
  void Rewind() { next_ = 0; }

  bool finished() const { return next_ >= events_.size(); }
  size_t fedCount() const { return next_; }
  double duration() const { return events_.empty() ? 0.0 : events_.back().t; }
  const std::vector<InputEvent>& events() const { return events_; }
  const std::string& source() const { return source_; }

 private:
  std::string source_;
  std::vector<InputEvent> events_;
  size_t next_ = 0;
};

}  // namespace hollowfen
