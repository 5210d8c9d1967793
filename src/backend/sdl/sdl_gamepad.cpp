/*
 * Keeps a table of open pads and turns SDL's controller events into Input keys and axes. The
 * constructor opens the pads already present; after that Handle opens and closes them as they come
 * and go and passes on buttons and axis motion. The names sent to Input do not tell pads apart, so
 * two pads drive the same keys and axes.
 */
#include "backend/sdl/sdl_gamepad.h"

#include <SDL.h>

#include <string>

#include "platform/input/input.h"
#include "platform/log.h"

namespace hollowfen {

namespace {

const char* AxisName(Uint8 axis) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return "Pad LeftX";
    case SDL_CONTROLLER_AXIS_LEFTY: return "Pad LeftY";
    case SDL_CONTROLLER_AXIS_RIGHTX: return "Pad RightX";
    case SDL_CONTROLLER_AXIS_RIGHTY: return "Pad RightY";
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return "Pad TriggerLeft";
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return "Pad TriggerRight";
    default: return nullptr;
  }
}

}  // namespace

SdlGamepad::SdlGamepad() {
  ready_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!ready_) {
    Log::Warning(std::string("No gamepads: ") + SDL_GetError());
    return;
  }
  // Pads already plugged in come as "added" events too; opening twice is harmless.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) Open(i);
}

SdlGamepad::~SdlGamepad() {
  // The pads go before the subsystem they belong to, and only a start that worked is paired with a
  // quit.
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
  pads_.clear();
  if (ready_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlGamepad::Open(int device_index) {
  if (!SDL_IsGameController(device_index)) return;
  SDL_GameController* pad = SDL_GameControllerOpen(device_index);
  if (!pad) return;
  // A device index shifts as pads come and go; the instance id stays with a pad while it is
  // plugged in, so it is the key.
  const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  if (pads_.count(id)) {
    // SDL counts repeated opens of the same pad, so this drops only the extra one and the stored
    // pointer stays valid.
    SDL_GameControllerClose(pad);
    return;
  }
  pads_[id] = pad;
  Log::Info(std::string("Gamepad: ") + (SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "unnamed"));
}

void SdlGamepad::Close(int instance_id) {
  auto it = pads_.find(instance_id);
  if (it == pads_.end()) return;
  SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
  pads_.erase(it);
  // A pad pulled out mid-walk must not keep walking.
  for (const char* axis : {"Pad LeftX", "Pad LeftY", "Pad RightX", "Pad RightY"}) Input::SetAxis(axis, 0);
}

bool SdlGamepad::Handle(const SDL_Event& e) {
  switch (e.type) {
    // SDL puts a device index in `which` for an added pad but an instance id for a removed one.
    case SDL_CONTROLLERDEVICEADDED: Open(e.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: Close(e.cdevice.which); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
      if (name) Input::KeyEvent(std::string("Pad ") + name, e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const char* name = AxisName(e.caxis.axis);
      if (!name) return true;
      // A full push of 32767 becomes 1, and 16384 about 0.5.
      float v = static_cast<float>(e.caxis.value) / 32767.0f;
      // SDL's stick y grows downward; the game's grows up.
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY || e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY) v = -v;
      Input::SetAxis(name, v);
      return true;
    }
    default: return false;
  }
}

}  // namespace hollowfen
