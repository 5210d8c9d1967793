#include "backend/sdl/sdl_input.h"

#include <SDL.h>

#include "backend/sdl/sdl_window.h"
#include "platform/application.h"
#include "platform/input/input.h"

namespace hollowfen {

namespace {

// SDL's buttons 1 left, 2 middle, 3 right; Input's 0 left, 1 right, 2 middle.
int ButtonIndex(Uint8 sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

}  // namespace

SdlInput::SdlInput(SdlWindow& window) : window_(window) {
  // Touches reach Input as fingers, and Input works the pointer from them
  // itself: SDL's own mouse copies of touches would count twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_StartTextInput();  // typed text for the console
  WindowChanged();
}

bool SdlInput::Pump() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(e);
  return !quit_;
}

void SdlInput::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: quit_ = true; break;
    // Phones may end an app in the background without another event.
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_TERMINATING: Application::SetInBackground(); break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) WindowChanged();
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // A held key repeats only in a text field (Backspace, arrows).
      if (e.key.repeat && !Input::keyboardCaptured()) break;
      if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F11) window_.ToggleFullscreen();
      Input::KeyEvent(SDL_GetKeyName(e.key.keysym.sym), e.type == SDL_KEYDOWN);
      break;
    case SDL_TEXTINPUT: Input::TextInput(e.text.text); break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      if (locked_) Input::PointerDelta(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel));
      else Input::PointerMove(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      if (!locked_) Input::PointerMove(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      Input::Button(ButtonIndex(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      const float dy = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY : e.wheel.preciseY;
      Input::Wheel(dy);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: Finger(e); break;
    default: gamepad_.Handle(e); break;
  }
}

void SdlInput::Finger(const SDL_Event& e) {
  const glm::ivec2 size = window_.size();
  const glm::vec2 pos(e.tfinger.x * static_cast<float>(size.x), e.tfinger.y * static_cast<float>(size.y));
  const bool up = e.type == SDL_FINGERUP;
  const int id = FingerId(static_cast<int64_t>(e.tfinger.fingerId), up);
  if (id < 0) return;
  const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began : up ? TouchPhase::Ended : TouchPhase::Moved;
  Input::Touch(id, phase, pos);
}

// SDL's finger ids are large and arbitrary; Input gets small ones, reused once
// every finger is off the screen.
int SdlInput::FingerId(int64_t sdl_finger, bool lifting) {
  auto it = fingers_.find(sdl_finger);
  if (it == fingers_.end()) {
    if (lifting) return -1;
    it = fingers_.emplace(sdl_finger, next_finger_++).first;
  }
  const int id = it->second;
  if (lifting) {
    fingers_.erase(it);
    if (fingers_.empty()) next_finger_ = 0;
  }
  return id;
}

void SdlInput::WindowChanged() {
  const glm::ivec2 size = window_.size();
  Input::SetScreenSize(size.x, size.y);
}

void SdlInput::ApplyCursor() {
  const bool lock = Input::cursorLockState() == CursorLockMode::Locked;
  const bool confine = Input::cursorLockState() == CursorLockMode::Confined;
  const bool visible = Input::cursorVisible() && !lock;
  if (lock != locked_) {
    SDL_SetRelativeMouseMode(lock ? SDL_TRUE : SDL_FALSE);
    locked_ = lock;
  }
  if (confine != confined_) {
    SDL_SetWindowGrab(window_.handle(), confine ? SDL_TRUE : SDL_FALSE);
    confined_ = confine;
  }
  if (visible != visible_) {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    visible_ = visible;
  }
}

}  // namespace hollowfen
