#pragma once
// Turns SDL's events into the engine's Input: keys by SDL name, mouse
// buttons, motion and wheel, fingers of a touch screen (SDL gives them in
// 0..1 of the window; Input wants window points). Applies Input's cursor lock
// and visibility back to SDL.
#include <cstdint>
#include <map>

#include "backend/sdl/sdl_gamepad.h"

union SDL_Event;

namespace hollowfen {

class SdlWindow;

class SdlInput {
 public:
  explicit SdlInput(SdlWindow& window);

  // Feeds every waiting event into Input. False once the player closes the
  // window. F11 toggles fullscreen.
  bool Pump();
  // After the frame's rules ran: lock or free, show or hide the pointer.
  void ApplyCursor();

 private:
  void Handle(const SDL_Event& e);
  void Finger(const SDL_Event& e);
  void WindowChanged();
  int FingerId(int64_t sdl_finger, bool lifting);

  SdlWindow& window_;
  bool quit_ = false;
  bool locked_ = false;
  bool visible_ = true;
  bool confined_ = false;
  SdlGamepad gamepad_;
  std::map<int64_t, int> fingers_;  // SDL finger id -> small id for Input
  int next_finger_ = 0;
};

}  // namespace hollowfen
