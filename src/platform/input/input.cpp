/*
 * Holds one shared record of keys, buttons, pointer, touches and axes, which the feeding calls
 * change and the getters read. BeginFrame must come before a frame's events, since it clears the
 * down and up marks, motion, wheel and text of the previous frame while held keys and axes stay.
 * Touches also drive the pointer and button 0 through the same public calls a mouse uses. While
 * the keyboard is captured, key events go to the typed list and leave the key map alone.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>

#include "platform/input/input_script.h"
#include "platform/input/key_names.h"

namespace hollowfen {

namespace {

constexpr int kButtons = 3;
constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 720;

struct Flags {
  bool held = false;
  bool down = false;  // went down this frame
  bool up = false;    // went up this frame
};

struct Finger {
  ::hollowfen::Touch touch;
  bool lifted = false;  // up arrived in the frame it began: shows Ended next frame
};

struct State {
  // Keyed by normalised name, so that feeding and reading meet on the same entry.
  std::unordered_map<std::string, Flags> keys;
  std::array<Flags, kButtons> buttons{};
  glm::vec2 pointer{kDefaultWidth * 0.5f, kDefaultHeight * 0.5f};
  glm::vec2 pointer_delta{0.0f};
  glm::vec2 scroll{0.0f};
  std::vector<Finger> fingers;
  std::vector<::hollowfen::Touch> touches;  // view of fingers for readers
  int pointer_finger = -1;                  // the finger working the pointer
  int width = kDefaultWidth;
  int height = kDefaultHeight;
  CursorLockMode lock = CursorLockMode::None;
  bool cursor_visible = true;
  std::string text;  // typed this frame
  bool captured = false;
  std::vector<Input::Typed> typed;     // this frame
  std::vector<std::string> swallowed;  // went down while captured, not yet up
  std::function<void(const InputEvent&)> observer;
  int feeding = 0;                              // nesting of feeding calls: only the outermost is observed
  std::unordered_map<std::string, float> axes;  // gamepad sticks and triggers
};

// Built on first use, so it does not depend on the order in which static objects are initialised.
State& S() {
  static State state;
  return state;
}

// Sets one mark and leaves the other, so a press and release in the same frame ends with held
// false and both down and up true.
void Press(Flags& f, bool down) {
  if (down == f.held) return;  // repeats and stray releases change nothing
  f.held = down;
  (down ? f.down : f.up) = true;
}

void NewFrame(Flags& f) { f.down = f.up = false; }

// Marks one feeding call; the observer hears of it when it is the outermost.
class Feeding {
 public:
  Feeding() { ++S().feeding; }
  ~Feeding() { --S().feeding; }
  // A touch that starts the pointer raises the count to 1 and is told; the PointerMove and Button
  // calls inside it run at 2 and stay silent.
  void Tell(const InputEvent& e) const {
    if (S().feeding == 1 && S().observer) S().observer(e);
  }
};

InputEvent Event(InputEvent::Kind kind) {
  InputEvent e;
  e.kind = kind;
  return e;
}

const Flags* Key(std::string_view name) {
  auto& keys = S().keys;
  if (keys.empty()) return nullptr;  // only held keys are kept: most frames, none
  auto it = keys.find(KeyNames::Normalize(name));
  return it == keys.end() ? nullptr : &it->second;
}

const Flags* ButtonFlags(int button) {
  if (button < 0 || button >= kButtons) return nullptr;
  return &S().buttons[static_cast<size_t>(button)];
}

Finger* FindFinger(int id) {
  auto& f = S().fingers;
  auto it = std::find_if(f.begin(), f.end(), [id](const Finger& x) { return x.touch.fingerId == id; });
  return it == f.end() ? nullptr : &*it;
}

void RefreshTouches() {
  auto& s = S();
  s.touches.clear();
  for (const Finger& f : s.fingers) s.touches.push_back(f.touch);
}

void TouchDown(int id, const glm::vec2& pos) {
  auto& s = S();
  Finger* f = FindFinger(id);
  // An id still in the list is restarted in its old place, so the list has no two entries with one
  // id.
  if (!f) f = &s.fingers.emplace_back();
  *f = Finger{{id, TouchPhase::Began, pos, glm::vec2(0.0f)}, false};
  // Only one finger works the pointer at a time; a second one that lands meanwhile is just a
  // touch.
  if (Input::simulateMouseWithTouches && s.pointer_finger < 0) {
    s.pointer_finger = id;
    // Move before pressing, so the press is seen at the finger's position rather than at the old
    // pointer position.
    Input::PointerMove(pos.x, pos.y);
    Input::Button(0, true);
  }
}

void TouchMove(int id, const glm::vec2& pos) {
  Finger* f = FindFinger(id);
  if (!f || f->lifted || f->touch.phase == TouchPhase::Ended) return;
  // Movements add up within the frame: x going 10, 14, 20 gives a delta of 10.
  f->touch.deltaPosition += pos - f->touch.position;
  f->touch.position = pos;
  // A new finger stays Began for its whole first frame, even if it moves.
  if (f->touch.phase != TouchPhase::Began) f->touch.phase = TouchPhase::Moved;
  if (S().pointer_finger == id) Input::PointerMove(pos.x, pos.y);
}

void TouchUp(int id, const glm::vec2& pos) {
  Finger* f = FindFinger(id);
  if (!f || f->lifted || f->touch.phase == TouchPhase::Ended) return;
  // The last movement has to be applied first, because TouchMove ignores a finger that is lifted
  // or Ended.
  TouchMove(id, pos);
  // Keep a same-frame tap visible as Began for this frame.
  if (f->touch.phase == TouchPhase::Began) f->lifted = true;
  else f->touch.phase = TouchPhase::Ended;
  // Tests the recorded finger, not simulateMouseWithTouches, so the button is let go even if that
  // setting was switched off during the touch.
  if (S().pointer_finger == id) {
    Input::Button(0, false);
    S().pointer_finger = -1;
  }
}

}  // namespace

bool Input::GetKey(std::string_view name) {
  const Flags* f = Key(name);
  return f && f->held;
}
bool Input::GetKeyDown(std::string_view name) {
  const Flags* f = Key(name);
  return f && f->down;
}
bool Input::GetKeyUp(std::string_view name) {
  const Flags* f = Key(name);
  return f && f->up;
}

bool Input::anyKey() {
  auto& s = S();
  auto held = [](const auto& kv) { return kv.second.held; };
  return std::any_of(s.keys.begin(), s.keys.end(), held) ||
         std::any_of(s.buttons.begin(), s.buttons.end(), [](const Flags& f) { return f.held; });
}

bool Input::anyKeyDown() {
  auto& s = S();
  auto down = [](const auto& kv) { return kv.second.down; };
  return std::any_of(s.keys.begin(), s.keys.end(), down) ||
         std::any_of(s.buttons.begin(), s.buttons.end(), [](const Flags& f) { return f.down; });
}

bool Input::GetMouseButton(int button) {
  const Flags* f = ButtonFlags(button);
  return f && f->held;
}
bool Input::GetMouseButtonDown(int button) {
  const Flags* f = ButtonFlags(button);
  return f && f->down;
}
bool Input::GetMouseButtonUp(int button) {
  const Flags* f = ButtonFlags(button);
  return f && f->up;
}

glm::vec2 Input::mousePosition() { return S().pointer; }
glm::vec2 Input::mouseDelta() { return S().pointer_delta; }
glm::vec2 Input::mouseScrollDelta() { return S().scroll; }

float Input::GetAxis(std::string_view name) {
  // With a sensitivity of 0.1, a movement of (30, -20) pixels reads as 3 for "Mouse X" and 2 for
  // "Mouse Y". These two names are answered before the axis map is searched.
  const glm::vec2 d = S().pointer_delta * axis_sensitivity;
  if (name == "Mouse X") return d.x;
  if (name == "Mouse Y") return -d.y;  // screen y grows downward
  const auto it = S().axes.find(std::string(name));
  return it == S().axes.end() ? 0.0f : it->second;
}

int Input::touchCount() { return static_cast<int>(S().touches.size()); }

::hollowfen::Touch Input::GetTouch(int index) {
  const auto& t = S().touches;
  if (index < 0 || index >= static_cast<int>(t.size())) return {};
  return t[static_cast<size_t>(index)];
}

const std::vector<::hollowfen::Touch>& Input::touches() { return S().touches; }

int Input::screenWidth() { return S().width; }
int Input::screenHeight() { return S().height; }
void Input::SetScreenSize(int width, int height) {
  // At least one pixel each way, so a size of 0 is stored as 1.
  S().width = std::max(1, width);
  S().height = std::max(1, height);
}

CursorLockMode Input::cursorLockState() { return S().lock; }
void Input::SetCursorLockState(CursorLockMode mode) { S().lock = mode; }
bool Input::cursorVisible() { return S().cursor_visible; }
void Input::SetCursorVisible(bool visible) { S().cursor_visible = visible; }

void Input::BeginFrame() {
  auto& s = S();
  // A key let go last frame has had its frame of reading as up, so its entry can go; the ones left
  // are held and only lose their marks.
  std::erase_if(s.keys, [](const auto& kv) { return !kv.second.held; });
  for (auto& [name, f] : s.keys) NewFrame(f);
  for (Flags& f : s.buttons) NewFrame(f);
  s.pointer_delta = glm::vec2(0.0f);
  s.scroll = glm::vec2(0.0f);
  s.text.clear();
  s.typed.clear();
  // Ended fingers go before the lifted ones become Ended, so each is shown for a frame first. A
  // quick tap is Began in frame 1, Ended in frame 2 and gone in frame 3; in the other order it
  // would vanish without showing Ended.
  std::erase_if(s.fingers, [](const Finger& f) { return f.touch.phase == TouchPhase::Ended; });
  for (Finger& f : s.fingers) {
    f.touch.deltaPosition = glm::vec2(0.0f);
    f.touch.phase = f.lifted ? TouchPhase::Ended : TouchPhase::Stationary;
    f.lifted = false;
  }
  RefreshTouches();
}

void Input::KeyEvent(std::string_view name, bool down) {
  Feeding feeding;
  auto& s = S();
  std::string key = KeyNames::Normalize(name);
  if (s.captured) {
    if (down) {
      // Every press is listed, key repeats included, while swallowed holds the name once.
      s.typed.push_back({false, key});
      if (std::find(s.swallowed.begin(), s.swallowed.end(), key) == s.swallowed.end()) s.swallowed.push_back(key);
    } else {
      std::erase(s.swallowed, key);
    }
    return;
  }
  if (!down && std::find(s.swallowed.begin(), s.swallowed.end(), key) != s.swallowed.end()) {
    std::erase(s.swallowed, key);
    return;  // its press went to a text field
  }
  Flags& f = s.keys[key];
  // Repeats and stray releases end here, so the observer gets real changes only. An entry that a
  // stray release created is not held and goes at the next BeginFrame.
  if (down == f.held) return;
  Press(f, down);
  InputEvent e = Event(InputEvent::Kind::Key);
  e.key = std::string(name);
  e.down = down;
  feeding.Tell(e);
}

void Input::PointerMove(float x, float y) {
  Feeding feeding;
  auto& s = S();
  // Measured from the old position, so this comes before the pointer is updated. Moving from x 640
  // to 650 and then 645 in one frame adds 10 and -5, leaving 5.
  s.pointer_delta += glm::vec2(x, y) - s.pointer;
  s.pointer = {x, y};
  InputEvent e = Event(InputEvent::Kind::Pointer);
  e.position = {x, y};
  feeding.Tell(e);
}

void Input::PointerDelta(float dx, float dy) {
  Feeding feeding;
  S().pointer_delta += glm::vec2(dx, dy);
  InputEvent e = Event(InputEvent::Kind::PointerDelta);
  e.position = {dx, dy};
  feeding.Tell(e);
}

void Input::SetAxis(std::string_view name, float value) {
  if (!name.empty()) S().axes[std::string(name)] = std::clamp(value, -1.0f, 1.0f);
}

void Input::Button(int button, bool down) {
  Feeding feeding;
  if (button < 0 || button >= kButtons) return;
  Flags& f = S().buttons[static_cast<size_t>(button)];
  if (down == f.held) return;
  Press(f, down);
  InputEvent e = Event(InputEvent::Kind::Button);
  e.button = button;
  e.down = down;
  feeding.Tell(e);
}

void Input::Wheel(float dy) {
  Feeding feeding;
  // Adds up, so several wheel events in one frame count together.
  S().scroll.y += dy;
  InputEvent e = Event(InputEvent::Kind::Wheel);
  e.wheel = dy;
  feeding.Tell(e);
}

void Input::TextInput(std::string_view utf8) {
  // Kept twice: joined for inputString, and as a separate entry in typed, where its order relative
  // to captured keys is preserved.
  S().text += utf8;
  S().typed.push_back({true, std::string(utf8)});
}
const std::vector<Input::Typed>& Input::typed() { return S().typed; }
const std::string& Input::inputString() { return S().text; }

void Input::SetKeyboardCaptured(bool captured) {
  auto& s = S();
  if (captured == s.captured) return;
  if (captured) {
    std::vector<std::string> held;
    for (const auto& [name, f] : s.keys)
      if (f.held) held.push_back(name);
    std::sort(held.begin(), held.end());  // the map's order is not stable
    // Must run before captured is set, or KeyEvent would take its captured branch and leave the
    // keys held. No Feeding is open here, so the observer hears each release as a normal key
    // event, in sorted order.
    for (const std::string& name : held) KeyEvent(name, false);
  }
  s.captured = captured;
}

bool Input::keyboardCaptured() { return S().captured; }

void Input::SetObserver(std::function<void(const InputEvent&)> observer) { S().observer = std::move(observer); }

void Input::Touch(int id, TouchPhase phase, const glm::vec2& position) {
  Feeding feeding;
  InputEvent e = Event(InputEvent::Kind::Touch);
  e.touch_id = id;
  e.phase = phase;
  e.position = position;
  // Told before the touch is applied, and with the phase and position as fed, even if the id turns
  // out to be unknown.
  feeding.Tell(e);
  switch (phase) {
    case TouchPhase::Began: TouchDown(id, position); break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary: TouchMove(id, position); break;
    case TouchPhase::Ended: TouchUp(id, position); break;
  }
  // Readers use the copied list, so it is rebuilt after each touch event and not just at the start
  // of a frame.
  RefreshTouches();
}

void Input::Reset() {
  // This also drops the observer, any capture and the nesting count, so it belongs between feeding
  // calls, not inside one. The two public settings live outside State and are restored by hand
  // below.
  S() = State();
  simulateMouseWithTouches = true;
  axis_sensitivity = 0.1f;
}

}  // namespace hollowfen
