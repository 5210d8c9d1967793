/*
 * Turns a JSON array of timed input events into checked InputEvent values and later replays them
 * into Input. Parsing is finished before anything is fed: FromFile reads the text, FromString
 * parses it and gives each element to an EventReader along with the time of the event before it,
 * so the first bad event throws ContentError and no script is returned. Feed then walks the stored
 * events with the cursor next_ and relies on the time order that parsing enforced. ToJson writes
 * an event back in the field layout the reader accepts.
 */
#include "platform/input/input_script.h"

#include <cmath>
#include <initializer_list>

#include <nlohmann/json.hpp>

#include "platform/content_error.h"
#include "platform/files.h"
#include "platform/input/key_names.h"
#include "platform/json_fields.h"

namespace hollowfen {

namespace {

using nlohmann::json;

// Reads one event, throwing with the event's index and the field at fault.
class EventReader {
 public:
  EventReader(const std::string& source, size_t index, const json& j) : source_(source), index_(index), j_(j) {}

  // The first event is compared with 0, each later one with its predecessor. Equal times pass and
  // keep their array order: times 0.5, 0.5, 0.4 fail at the third event, reported as "event 2".
  InputEvent Read(double previous_t) {
    if (!j_.is_object()) Fail("", "expected an object with \"t\" and one event field");
    InputEvent e;
    e.t = Number("t");
    if (e.t < 0) Fail("t", "expected a time of 0 seconds or more, got " + Dump("t"));
    if (e.t < previous_t) Fail("t", "events must be in time order: " + Dump("t") + " comes after " + Num(previous_t));
    const char* kind = Kind();
    // The std::string on the right makes == compare characters instead of addresses. "touch" has
    // no test of its own and lands in the final else, so a kind added to kKinds needs a branch
    // here or it would be read as a touch.
    if (kind == std::string("key")) ReadKey(e);
    else if (kind == std::string("pointer")) ReadPointer(e);
    else if (kind == std::string("button")) ReadButton(e);
    else if (kind == std::string("wheel")) ReadWheel(e);
    else if (kind == std::string("pointer_delta")) ReadPointerDelta(e);
    else if (kind == std::string("text")) ReadText(e);
    else ReadTouch(e);
    return e;
  }

 private:
  static constexpr const char* kKinds[] = {"key", "pointer", "button", "wheel", "touch", "pointer_delta", "text"};

  [[noreturn]] void Fail(const std::string& field, const std::string& expected) const {
    throw ContentError(source_, field, expected, "event " + std::to_string(index_));
  }

  static std::string Num(double v) { return json(v).dump(); }
  // at() throws the library's own exception when the field is absent, so call this after the field
  // has been found, as Read does after Number.
  std::string Dump(const char* field) const { return j_.at(field).dump(); }

  const json& Get(const char* field) const {
    auto it = j_.find(field);
    if (it == j_.end()) Fail(field, "missing");
    return *it;
  }

  double Number(const char* field) const {
    const json& v = Get(field);
    if (!v.is_number()) Fail(field, "expected a number, got " + v.dump());
    const double d = v.get<double>();
    if (!std::isfinite(d)) Fail(field, "expected a finite number, got " + v.dump());
    return d;
  }

  int Integer(const char* field, int lo, int hi, const char* what) const {
    const json& v = Get(field);
    // The type test has to come first, since get would throw without the event's index on a string
    // or an object. A number written with a point, such as 1.0, is not an integer here and is
    // refused.
    const bool ok = v.is_number_integer() && v.get<long long>() >= lo && v.get<long long>() <= hi;
    if (!ok) Fail(field, std::string("expected ") + what + ", got " + v.dump());
    return static_cast<int>(v.get<long long>());
  }

  bool Bool(const char* field) const {
    const json& v = Get(field);
    if (!v.is_boolean()) Fail(field, "expected true or false, got " + v.dump());
    return v.get<bool>();
  }

  glm::vec2 Point(const char* field) const {
    const json& v = Get(field);
    // Type and length are tested before v[0] and v[1] are touched, because indexing a const json
    // array past its end is not checked by the library.
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
      Fail(field, "expected [x, y] in pixels, got " + v.dump());
    return {v[0].get<float>(), v[1].get<float>()};
  }

  // The one event field present; every other member must belong to it.
  const char* Kind() const {
    const char* kind = nullptr;
    // The scan goes on after a match so that a second kind is noticed. An event with both "key"
    // and "pointer" fails at "pointer", the later of the two in kKinds, wherever they stand in the
    // file.
    for (const char* k : kKinds) {
      if (!j_.contains(k)) continue;
      if (kind) Fail(k, std::string("an event has one kind, and this one is already a \"") + kind + "\" event");
      kind = k;
    }
    if (!kind)
      Fail("", "expected one of \"key\", \"pointer\", \"button\", \"wheel\", \"touch\", \"pointer_delta\", \"text\"");
    return kind;
  }

  // Accepts "t" for all kinds, so callers list just their own fields. The Read methods call it
  // first, which makes a misspelt "dwn" show up as an unknown field and not as a missing "down".
  void Only(std::initializer_list<const char*> allowed) const {
    for (auto it = j_.begin(); it != j_.end(); ++it) {
      bool ok = it.key() == "t";
      for (const char* a : allowed) ok = ok || it.key() == a;
      if (!ok) Fail(it.key(), "not a field of this event");
    }
  }

  void ReadKey(InputEvent& e) const {
    Only({"key", "down"});
    e.kind = InputEvent::Kind::Key;
    const json& v = Get("key");
    if (!v.is_string()) Fail("key", "expected a key name such as \"W\" or \"Left Shift\", got " + v.dump());
    e.key = v.get<std::string>();
    // IsKnown normalizes a copy for its lookup; e.key keeps the spelling of the script, and ToJson
    // gives that spelling back.
    if (!KeyNames::IsKnown(e.key)) Fail("key", "unknown key name " + v.dump());
    e.down = Bool("down");
  }

  void ReadPointer(InputEvent& e) const {
    Only({"pointer"});
    e.kind = InputEvent::Kind::Pointer;
    e.position = Point("pointer");
  }

  void ReadPointerDelta(InputEvent& e) const {
    Only({"pointer_delta"});
    e.kind = InputEvent::Kind::PointerDelta;
    e.position = Point("pointer_delta");
  }

  void ReadText(InputEvent& e) const {
    Only({"text"});
    e.kind = InputEvent::Kind::Text;
    const json& v = Get("text");
    if (!v.is_string()) Fail("text", "expected a string, got " + v.dump());
    e.key = v.get<std::string>();
  }

  void ReadButton(InputEvent& e) const {
    Only({"button", "down"});
    e.kind = InputEvent::Kind::Button;
    e.button = Integer("button", 0, 2, "0 (left), 1 (right) or 2 (middle)");
    e.down = Bool("down");
  }

  void ReadWheel(InputEvent& e) const {
    Only({"wheel"});
    e.kind = InputEvent::Kind::Wheel;
    e.wheel = static_cast<float>(Number("wheel"));
  }

  void ReadTouch(InputEvent& e) const {
    Only({"touch", "phase", "pos"});
    e.kind = InputEvent::Kind::Touch;
    e.touch_id = Integer("touch", 0, 1 << 30, "a finger id of 0 or more");
    const json& p = Get("phase");
    const std::string phase = p.is_string() ? p.get<std::string>() : "";
    if (phase == "down") e.phase = TouchPhase::Began;
    else if (phase == "move") e.phase = TouchPhase::Moved;
    else if (phase == "up") e.phase = TouchPhase::Ended;
    else Fail("phase", "expected \"down\", \"move\" or \"up\", got " + p.dump());
    e.position = Point("pos");
  }

  // source_ and j_ refer to the caller's objects, which must outlive the reader. FromString uses
  // each reader within a single statement, while the script and the JSON tree are still alive.
  const std::string& source_;
  size_t index_;
  const json& j_;
};

}  // namespace

void InputEvent::Apply() const {
  switch (kind) {
    case Kind::Key: Input::KeyEvent(key, down); break;
    case Kind::Pointer: Input::PointerMove(position.x, position.y); break;
    case Kind::Button: Input::Button(button, down); break;
    case Kind::Wheel: Input::Wheel(wheel); break;
    case Kind::Touch: Input::Touch(touch_id, phase, position); break;
    case Kind::PointerDelta: Input::PointerDelta(position.x, position.y); break;
    case Kind::Text: Input::TextInput(key); break;
  }
}

// Writes the members of the event's own kind and no others, because Only would refuse a foreign
// field on reading the result back. nlohmann::json sorts its keys, so the output order is
// alphabetical, not the order of the assignments.
std::string InputEvent::ToJson() const {
  json j;
  j["t"] = t;
  switch (kind) {
    case Kind::Key:
      j["key"] = key;
      j["down"] = down;
      break;
    case Kind::Pointer: j["pointer"] = {position.x, position.y}; break;
    case Kind::PointerDelta: j["pointer_delta"] = {position.x, position.y}; break;
    case Kind::Text: j["text"] = key; break;
    case Kind::Button:
      j["button"] = button;
      j["down"] = down;
      break;
    case Kind::Wheel: j["wheel"] = wheel; break;
    case Kind::Touch:
      j["touch"] = touch_id;
      j["phase"] = phase == TouchPhase::Began ? "down" : phase == TouchPhase::Ended ? "up" : "move";
      j["pos"] = {position.x, position.y};
      break;
  }
  return j.dump();
}

InputScript InputScript::FromFile(const std::filesystem::path& path) {
  auto text = Files::ReadText(path);
  if (!text) throw ContentError(path.string(), "", "cannot read the input script");
  return FromString(*text, path.string());
}

InputScript InputScript::FromString(std::string_view text, std::string source) {
  json root;
  // Events are flat; anything nested deeper is no script, and would not be
  // safe to print in a message.
  auto shallow = [&](int depth, json::parse_event_t event, json&) {
    if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
        depth >= kMaxJsonDepth)
      throw ContentError(source, "",
                         "expected arrays and objects nested at most " + std::to_string(kMaxJsonDepth) + " deep");
    return true;
  };
  try {
    root = json::parse(text, shallow);
  } catch (const json::parse_error& e) {
    throw ContentError(source, "", std::string("not valid JSON: ") + e.what());
  } catch (const json::exception& e) {
    // parse_error derives from json::exception, so its handler has to stand first. What is left
    // for this one is a number such as 1e400, which no double can hold.
    throw ContentError(source, "", std::string("expected numbers within range: ") + e.what());
  }
  if (!root.is_array()) throw ContentError(source, "", "expected a JSON array of events");
  InputScript script;
  // The move waits until here because the errors above still name source; from now on messages use
  // script.source_. An empty array passes through the loop untouched and gives a script that is
  // finished at once.
  script.source_ = std::move(source);
  double previous_t = 0;
  for (size_t i = 0; i < root.size(); ++i) {
    InputEvent e = EventReader(script.source_, i, root[i]).Read(previous_t);
    previous_t = e.t;
    script.events_.push_back(std::move(e));
  }
  return script;
}

// Stops at the first event still ahead, which is enough because times do not decrease. With events
// at 0.1, 0.1 and 0.3, Feed(0.2) applies two and leaves next_ at 2; a later call with an earlier
// time applies nothing again.
void InputScript::Feed(double time) {
  // The frame clock sums float steps (0.02f is not 0.02), so it drifts below
  // the exact times a script is written in; the tolerance keeps an event at
  // t = 0.1 in the fifth frame of 0.02 seconds.
  constexpr double kTolerance = 1e-4;
  while (next_ < events_.size() && events_[next_].t <= time + kTolerance) events_[next_++].Apply();
}

}  // namespace hollowfen
