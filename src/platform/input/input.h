#pragma once
// What the player does with keyboard, mouse and touch screen, as seen by one
// frame. Filled either by the window backend or by an InputScript; the game
// reads it the same way in both.
//
// Per frame the app does, in this order:
//   Input::BeginFrame();              // last frame's "this frame" flags end
//   script.Feed(Time::time() + dt);   // or the backend's events of the frame
//   scene.Step(dt);                   // the rules read Input
// Events injected between two BeginFrame calls belong to that frame: a key
// that goes down and up within it reads as pressed and released this frame,
// and not held.
//
// Conventions:
//  - keys by SDL name ("W", "Up", "Space", "Return", "Left Shift", "Left Ctrl"),
//    compared ignoring case (see KeyNames);
//  - mouse buttons 0 left, 1 right, 2 middle; a touch also works the pointer
//    (the first finger down moves it and holds button 0) unless
//    simulateMouseWithTouches is off;
//  - positions in screen pixels, origin top-left, y down (default screen
//    1280 x 720);
//  - GetAxis("Mouse X") / GetAxis("Mouse Y"): pointer movement this frame in
//    pixels times axis_sensitivity; "Mouse Y" is positive moving up the screen.
//  - wheel: positive away from the player.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace hollowfen {

struct InputEvent;

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3 };
enum class CursorLockMode { None = 0, Locked = 1, Confined = 2 };

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  glm::vec2 position{0.0f};
  glm::vec2 deltaPosition{0.0f};  // movement this frame
};

class Input {
 public:
  static inline bool simulateMouseWithTouches = true;
  static inline float axis_sensitivity = 0.1f;

  // ---- Reading (the rules) ----
  static bool GetKey(std::string_view name);
  static bool GetKeyDown(std::string_view name);
  static bool GetKeyUp(std::string_view name);
  static bool anyKey();      // a key or mouse button held
  static bool anyKeyDown();  // a key or mouse button pressed this frame

  // Buttons outside 0..2 read as up.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static glm::vec2 mousePosition();
  static glm::vec2 mouseDelta();        // pixels this frame, y down
  static glm::vec2 mouseScrollDelta();  // y: wheel this frame
  // "Mouse X", "Mouse Y" (pointer motion), the gamepad's "Pad LeftX",
  // "Pad LeftY", "Pad RightX", "Pad RightY" (-1 to 1, y up) and any axis a
  // feeder set; 0 for other names. Gamepad buttons are keys named "Pad a",
  // "Pad b", "Pad x", "Pad y", "Pad start", "Pad back", "Pad leftshoulder",
  // "Pad rightshoulder", "Pad dpup", "Pad dpdown", "Pad dpleft", "Pad dpright".
  static float GetAxis(std::string_view name);

  // Fingers on the screen this frame, in the order they went down. A finger
  // lifted shows once as Ended, in the frame after its last Began or Moved.
  static int touchCount();
  static ::hollowfen::Touch GetTouch(int index);  // a default Touch when out of range
  static const std::vector<::hollowfen::Touch>& touches();

  static int screenWidth();
  static int screenHeight();
  static void SetScreenSize(int width, int height);

  // What the rules ask of the pointer; the backend applies it.
  static CursorLockMode cursorLockState();
  static void SetCursorLockState(CursorLockMode mode);
  static bool cursorVisible();
  static void SetCursorVisible(bool visible);

  // ---- Feeding (backend, InputScript, tests) ----
  static void BeginFrame();
  static void KeyEvent(std::string_view name, bool down);
  static void PointerMove(float x, float y);
  // Relative motion without a position change (locked cursor).
  static void PointerDelta(float dx, float dy);
  static void Button(int button, bool down);
  static void Wheel(float dy);
  // An axis value, kept until changed (clamped to -1..1).
  static void SetAxis(std::string_view name, float value);
  static void Touch(int id, TouchPhase phase, const glm::vec2& position);

  // Text typed this frame (UTF-8), for text fields; the keys that typed it
  // arrive as key events too.
  static void TextInput(std::string_view utf8);
  static const std::string& inputString();

  // While the keyboard is captured (an open text field), key events do not
  // reach the rules: GetKey and friends read every key as up, and the keys
  // pressed go to typed() instead. Capturing releases every held
  // key; a key pressed while captured stays swallowed until it is let go.
  static void SetKeyboardCaptured(bool captured);
  static bool keyboardCaptured();
  // What a text field gets this frame, in the order it came: text, and the
  // keys pressed while captured (Return after "ls" ends the line after it).
  struct Typed {
    bool is_text = false;
    std::string value;  // the text, or the key's normalised name (see KeyNames)
    bool operator==(const Typed&) const = default;
  };
  static const std::vector<Typed>& typed();

  // Sees every event as the rules get it, once, in order: the ones that
  // touches make of the pointer and the captured keys are left out. For
  // recording a run; none to stop.
  static void SetObserver(std::function<void(const InputEvent&)> observer);

  // Nothing held, pointer at the screen centre, default screen and cursor.
  static void Reset();
};

}  // namespace hollowfen
