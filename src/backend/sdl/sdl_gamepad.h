#pragma once
// Gamepads through SDL's game controller API: every pad that is plugged in
// (or already was) is opened; its buttons become Input keys named "Pad " and
// SDL's button name ("Pad a", "Pad start", "Pad leftshoulder"), its sticks the
// axes "Pad LeftX", "Pad LeftY", "Pad RightX", "Pad RightY" (y up) and its
// triggers "Pad TriggerLeft", "Pad TriggerRight".
#include <map>

union SDL_Event;

namespace hollowfen {

class SdlGamepad {
 public:
  SdlGamepad();
  ~SdlGamepad();
  SdlGamepad(const SdlGamepad&) = delete;
  SdlGamepad& operator=(const SdlGamepad&) = delete;

  // True when the event was a gamepad's.
  bool Handle(const SDL_Event& e);

 private:
  void Open(int device_index);
  void Close(int instance_id);
  bool ready_ = false;
  std::map<int, void*> pads_;  // SDL instance id -> SDL_GameController*
};

}  // namespace hollowfen
