// Input: the script format and its errors, and what one frame sees of keys,
// buttons, pointer, wheel and touches.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/content_error.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "support/test_dir.h"

using namespace hollowfen;
namespace fs = std::filesystem;

namespace {

class InputTest : public ::testing::Test {
 protected:
};

// Times may repeat but not go back, so the two events at 0.5 stay in the order they are written.
TEST_F(InputTest, ScriptReadsEveryKindOfEvent) {
  const auto script = InputScript::FromString(R"([
    {"t": 0, "key": "Left Shift", "down": true},
    {"t": 0.5, "pointer": [100, 200.5]},
    {"t": 0.5, "button": 1, "down": false},
    {"t": 1, "wheel": -2},
    {"t": 2, "touch": 3, "phase": "move", "pos": [5, 6]}
  ])");
  const auto& e = script.events();
  ASSERT_EQ(e.size(), 5u);
  EXPECT_EQ(e[0].kind, InputEvent::Kind::Key);
  EXPECT_EQ(e[0].key, "Left Shift");
  EXPECT_TRUE(e[0].down);
  EXPECT_EQ(e[1].kind, InputEvent::Kind::Pointer);
  EXPECT_EQ(e[1].position, glm::vec2(100, 200.5f));
  EXPECT_EQ(e[2].kind, InputEvent::Kind::Button);
  EXPECT_EQ(e[2].button, 1);
  EXPECT_FALSE(e[2].down);
  EXPECT_EQ(e[3].wheel, -2.0f);
  EXPECT_EQ(e[4].kind, InputEvent::Kind::Touch);
  EXPECT_EQ(e[4].touch_id, 3);
  EXPECT_EQ(e[4].phase, TouchPhase::Moved);
  EXPECT_EQ(e[4].position, glm::vec2(5, 6));
  // The duration is the time of the last event, not the sum of the gaps or the number of events.
  EXPECT_DOUBLE_EQ(script.duration(), 2.0);
}

TEST_F(InputTest, BadScriptsNameTheEventAndTheField) {
  // where and field are empty when the trouble lies with the file or with the event as a whole.
  // Events are counted from 0. says is only a piece of the message, so the wording around it may
  // change without breaking the test.
  struct Case {
    const char* json;
    const char* where;
    const char* field;
    const char* says;
  };
  // In the script that has both wheel and pointer, wheel is written first and still gets the
  // blame, so the kind of an event does not depend on the order of its fields. A time that runs
  // backwards is blamed on the later event: 2 followed by 1 names event 1.
  const Case cases[] = {
      {R"({"t": 0})", "", "", "expected a JSON array"},
      {R"([{"t": 0, "key": "W", "down": true},)", "", "", "not valid JSON"},
      {R"([3])", "event 0", "", "expected an object"},
      {R"([{"key": "W", "down": true}])", "event 0", "t", "missing"},
      {R"([{"t": "soon", "wheel": 1}])", "event 0", "t", "expected a number"},
      {R"([{"t": -1, "wheel": 1}])", "event 0", "t", "0 seconds or more"},
      {R"([{"t": 2, "wheel": 1}, {"t": 1, "wheel": 1}])", "event 1", "t", "time order"},
      {R"([{"t": 0}])", "event 0", "", "expected one of"},
      {R"([{"t": 0, "wheel": 1, "pointer": [0, 0]}])", "event 0", "wheel", "already a \"pointer\" event"},
      {R"([{"t": 0, "key": 7, "down": true}])", "event 0", "key", "key name"},
      {R"([{"t": 0, "key": "Shift", "down": true}])", "event 0", "key", "unknown key name \"Shift\""},
      {R"([{"t": 0, "key": "W"}])", "event 0", "down", "missing"},
      {R"([{"t": 0, "key": "W", "down": 1}])", "event 0", "down", "true or false"},
      {R"([{"t": 0, "button": 3, "down": true}])", "event 0", "button", "2 (middle)"},
      {R"([{"t": 0, "button": 0.5, "down": true}])", "event 0", "button", "0 (left)"},
      {R"([{"t": 0, "pointer": [1, 2, 3]}])", "event 0", "pointer", "[x, y]"},
      {R"([{"t": 0, "pointer": [1, 2], "down": true}])", "event 0", "down", "not a field of this event"},
      {R"([{"t": 0, "wheel": "up"}])", "event 0", "wheel", "expected a number"},
      {R"([{"t": 0, "touch": -1, "phase": "down", "pos": [0, 0]}])", "event 0", "touch", "finger id"},
      {R"([{"t": 0, "touch": 0, "phase": "tap", "pos": [0, 0]}])", "event 0", "phase", "\"down\", \"move\" or \"up\""},
      {R"([{"t": 0, "touch": 0, "phase": "down"}])", "event 0", "pos", "missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      InputScript::FromString(c.json, "bot.json");
      // Without this a bad script that loads would pass unnoticed. ADD_FAILURE records the failure
      // without throwing, so the catch below does not take it for the expected error. An exception
      // of another type leaves the test and fails it as well.
      ADD_FAILURE() << "no error";
    } catch (const ContentError& e) {
      EXPECT_EQ(e.file, "bot.json");
      EXPECT_EQ(e.where, c.where);
      EXPECT_EQ(e.field, c.field);
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

TEST_F(InputTest, ScriptFileErrorsNameThePath) {
  const testing_support::TestDir dir;
  const fs::path bad = dir / "bad.json";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before FromFile opens it.
  std::ofstream(bad) << R"([{"t": 0, "wheel": 1}, {"t": 1, "button": 9, "down": true}])";
  try {
    InputScript::FromFile(bad);
    ADD_FAILURE() << "no error";
  } catch (const ContentError& e) {
    // Calling rfind with position 0 can match only at the start, so this asks that the message
    // begin with the path, then the event, then the field.
    EXPECT_EQ(std::string(e.what()).rfind(bad.string() + ": event 1: field \"button\": ", 0), 0u) << e.what();
  }
  try {
    InputScript::FromFile(dir / "missing.json");
    ADD_FAILURE() << "no error";
  } catch (const ContentError& e) {
    // A file that cannot be opened is reported as a ContentError too, rather than giving an empty
    // script.
    EXPECT_EQ(e.file, (dir / "missing.json").string());
  }
}

// Runs frames the way the app does; records what the rules would read.
struct Frames {
  // Feed uses the script up as time goes on, so one Frames object plays it once.
  InputScript script;
  // Script seconds played so far. Initialising Frames from a script alone leaves this at 0.
  double time = 0;
  // BeginFrame has to come first: it clears the presses, releases and sums of the last frame, and
  // after Feed it would wipe the events just delivered. Feed then hands Input whatever is due by
  // the end of this step, so an event at 0.05 belongs to a first step of 0.05 seconds.
  void Step(float dt) {
    Input::BeginFrame();
    script.Feed(time + dt);
    time += dt;
  }
};

TEST_F(InputTest, KeysArePressedForOneFrameAndHeldUntilReleased) {
  Frames f{InputScript::FromString(R"([
    {"t": 0.1, "key": "W", "down": true},
    {"t": 0.3, "key": "w", "down": false}
  ])")};
  std::string trace;
  for (int i = 0; i < 20; ++i) {
    f.Step(0.02f);  // 0.02f sums to a hair under 0.1 by the fifth frame: still due then
    // The order of the questions matters: in the frame of the press GetKey is true as well, so D
    // has to be asked before h. W and w are the same key, since names ignore case.
    trace += Input::GetKeyDown("W") ? 'D' : Input::GetKeyUp("W") ? 'U' : Input::GetKey("w") ? 'h' : '.';
  }
  // One letter per frame of 0.02 seconds: 0.1 is reached in the fifth frame, which shows D, and
  // 0.3 in the fifteenth, which shows U. The nine frames between them show the key held.
  EXPECT_EQ(trace, "....DhhhhhhhhhU.....");
  EXPECT_TRUE(f.script.finished());
}

TEST_F(InputTest, KeyDownAndUpInOneFrame) {
  Input::BeginFrame();
  Input::KeyEvent("Space", true);
  Input::KeyEvent("space", false);
  // Both edges of a tap are kept although the key is up again by now, so a press shorter than a
  // frame is not lost to rules that look once per frame.
  EXPECT_TRUE(Input::GetKeyDown("SPACE"));
  EXPECT_TRUE(Input::GetKeyUp("Space"));
  EXPECT_FALSE(Input::GetKey("Space"));
  Input::KeyEvent("Space", true);
  Input::KeyEvent("Space", true);  // a repeat is not a second press
  // The press and release marks end with the frame, while the held state lasts until a release
  // arrives.
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetKey("Space"));
  EXPECT_FALSE(Input::GetKeyDown("Space"));
  EXPECT_FALSE(Input::GetKeyUp("Space"));
  Input::KeyEvent("Left Control", true);  // the long name of "Left Ctrl"
  EXPECT_TRUE(Input::GetKeyDown("Left Ctrl"));
  EXPECT_TRUE(Input::anyKeyDown());
}

TEST_F(InputTest, MouseButtonsFollowTheSameFrameRules) {
  Input::BeginFrame();
  Input::Button(0, true);
  Input::Button(1, true);
  Input::Button(1, false);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  // Button 1 was tapped and button 0 is still down, so the two show the difference between the
  // marks of a frame and the held state.
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
  EXPECT_FALSE(Input::GetMouseButton(1));
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(1));
  // A number that belongs to no button reads as not pressed instead of failing.
  EXPECT_FALSE(Input::GetMouseButton(7));
  EXPECT_FALSE(Input::GetMouseButton(-1));
}

TEST_F(InputTest, PointerMovementGivesTheMouseAxes) {
  EXPECT_EQ(Input::mousePosition(), glm::vec2(640, 360));  // starts mid-screen
  // Sent before BeginFrame so that the jump from mid-screen falls into the earlier frame. The
  // delta checked below then counts from (100, 100).
  Input::PointerMove(100, 100);
  Input::BeginFrame();
  Input::PointerMove(104, 98);
  Input::PointerMove(110, 90);  // moves within a frame add up
  EXPECT_EQ(Input::mousePosition(), glm::vec2(110, 90));
  // The two moves give (4, -2) and (6, -8), which add up to (10, -10).
  EXPECT_EQ(Input::mouseDelta(), glm::vec2(10, -10));
  // An axis is a tenth of the pixels moved: 10 gives 1 here, and the locked motion of -20 further
  // down gives -2. Mouse Y also turns the sign round, because pointer y grows downwards.
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 1.0f);  // up the screen is positive
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  Input::Wheel(1);
  Input::Wheel(0.5f);
  EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0, 1.5f));

  Input::BeginFrame();  // a still frame
  // Motion and wheel sums start again from zero with the frame, while the pointer position stays
  // where it was.
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
  EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0));
  EXPECT_EQ(Input::mousePosition(), glm::vec2(110, 90));
  Input::PointerDelta(-20, 0);  // locked cursor: motion without moving
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), -2.0f);
  EXPECT_EQ(Input::mousePosition(), glm::vec2(110, 90));
}

// Writes the touches as text such as "1M 2B ", a finger id followed by a phase letter. The letters
// are picked by the numeric value of the phase, so "BMSE" has to follow the order Began, Moved,
// Stationary, Ended in TouchPhase.
std::string Phases() {
  std::string s;
  for (const Touch& t : Input::touches()) s += std::to_string(t.fingerId) + "BMSE"[static_cast<int>(t.phase)] + " ";
  return s;
}

TEST_F(InputTest, TouchesGoThroughTheirPhases) {
  Input::BeginFrame();
  Input::Touch(1, TouchPhase::Began, {10, 10});
  EXPECT_EQ(Phases(), "1B ");
  Input::BeginFrame();
  // No event arrived for the finger, so the new frame alone turns Began into Stationary.
  EXPECT_EQ(Phases(), "1S ");
  Input::Touch(2, TouchPhase::Began, {50, 50});
  Input::Touch(1, TouchPhase::Moved, {13, 14});
  Input::Touch(1, TouchPhase::Moved, {15, 20});
  EXPECT_EQ(Phases(), "1M 2B ");
  EXPECT_EQ(Input::touchCount(), 2);
  // Measured from where the frame began and not from the last event: (15, 20) - (10, 10), although
  // the finger passed through (13, 14).
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(5, 10));
  EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(15, 20));
  Input::BeginFrame();
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(0));
  Input::Touch(1, TouchPhase::Ended, {15, 20});
  EXPECT_EQ(Phases(), "1E 2S ");
  Input::BeginFrame();
  // An ended touch stays listed for the frame of its release and is dropped by the next
  // BeginFrame. Finger 2 thereby moves down to index 0, so an index does not identify a finger
  // across frames.
  EXPECT_EQ(Phases(), "2S ");
  // Finger 0 is a real id as well, so an id of 0 does not tell a caller that the index was out of
  // range; touchCount does.
  EXPECT_EQ(Input::GetTouch(5).fingerId, 0);  // out of range: a default touch

  // A tap inside one frame still shows Began, then Ended the next frame.
  Input::Touch(7, TouchPhase::Began, {1, 1});
  Input::Touch(7, TouchPhase::Ended, {1, 1});
  EXPECT_EQ(Phases(), "2S 7B ");
  Input::BeginFrame();
  EXPECT_EQ(Phases(), "2S 7E ");
  Input::BeginFrame();
  EXPECT_EQ(Phases(), "2S ");
  Input::Touch(9, TouchPhase::Moved, {1, 1});  // never went down: ignored
  EXPECT_EQ(Phases(), "2S ");
}

TEST_F(InputTest, FirstFingerWorksThePointer) {
  Input::BeginFrame();
  // The pointer and button 0 follow whichever finger went down first, whatever its id.
  Input::Touch(4, TouchPhase::Began, {200, 300});
  Input::Touch(5, TouchPhase::Began, {900, 100});  // a second finger does not
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), glm::vec2(200, 300));
  Input::BeginFrame();
  Input::Touch(4, TouchPhase::Moved, {210, 300});
  // This jump must not reach the pointer; the axis below counts only the 10 pixels of finger 4.
  Input::Touch(5, TouchPhase::Moved, {0, 0});
  EXPECT_EQ(Input::mousePosition(), glm::vec2(210, 300));
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.0f);
  Input::Touch(4, TouchPhase::Ended, {210, 300});
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));

  // Finger 5 is still down and the pointer is at (210, 300). Reset clears both, so the checks
  // below see only what the touch with the switch off does, which is to leave button and pointer
  // alone.
  Input::Reset();
  Input::simulateMouseWithTouches = false;
  Input::Touch(1, TouchPhase::Began, {5, 5});
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::mousePosition(), glm::vec2(640, 360));
}

TEST_F(InputTest, ScriptTouchesAndScreenState) {
  Frames f{InputScript::FromString(R"([
    {"t": 0, "touch": 0, "phase": "down", "pos": [10, 10]},
    {"t": 0, "touch": 1, "phase": "down", "pos": [110, 10]},
    {"t": 0.05, "touch": 1, "phase": "move", "pos": [120, 10]},
    {"t": 0.1, "touch": 0, "phase": "up", "pos": [10, 10]}
  ])")};
  f.Step(0.05f);
  EXPECT_EQ(Phases(), "0B 1B ");  // the move at 0.05 is in this frame too: still Began
  f.Step(0.05f);
  // The second step reaches 0.1, when finger 0 lifts. Finger 1 had no event in this step, so it
  // has settled to Stationary.
  EXPECT_EQ(Phases(), "0E 1S ");
  f.Step(0.05f);
  EXPECT_EQ(Phases(), "1S ");

  // The pointer's starting place of (640, 360) is the middle of this default size.
  EXPECT_EQ(Input::screenWidth(), 1280);
  EXPECT_EQ(Input::screenHeight(), 720);
  Input::SetCursorLockState(CursorLockMode::Locked);
  Input::SetCursorVisible(false);
  EXPECT_EQ(Input::cursorLockState(), CursorLockMode::Locked);
  EXPECT_FALSE(Input::cursorVisible());
}

}  // namespace

namespace {

TEST_F(InputTest, CapturedKeysGoToTheTextFieldAndTheirReleasesStaySwallowed) {
  Input::KeyEvent("W", true);
  // Moves the press into an earlier frame, so W is merely held when the capture begins.
  Input::BeginFrame();
  Input::SetKeyboardCaptured(true);  // releases W for the rules
  EXPECT_FALSE(Input::GetKey("W"));
  EXPECT_TRUE(Input::GetKeyUp("W"));
  Input::KeyEvent("Space", true);
  Input::TextInput("a b");
  EXPECT_FALSE(Input::GetKey("Space"));
  // The flag tells the entries apart: false marks a key, given by its lower-case name, and true
  // marks text. They keep their order of arrival, and inputString returns just the text.
  EXPECT_EQ(Input::typed(), (std::vector<Input::Typed>{{false, "space"}, {true, "a b"}}));
  EXPECT_EQ(Input::inputString(), "a b");
  Input::BeginFrame();
  EXPECT_TRUE(Input::typed().empty());
  EXPECT_EQ(Input::inputString(), "");
  Input::SetKeyboardCaptured(false);
  // The rules got the release of W when the capture began and did not see Space go down, so
  // passing on either release would give them a key-up with no press to match. The swallowing ends
  // there, and the next press of Space counts again.
  Input::KeyEvent("W", false);      // held before capture, already released
  Input::KeyEvent("Space", false);  // pressed for the text field
  EXPECT_FALSE(Input::GetKeyUp("W"));
  EXPECT_FALSE(Input::GetKeyUp("Space"));
  Input::KeyEvent("Space", true);
  EXPECT_TRUE(Input::GetKeyDown("Space"));
}

TEST_F(InputTest, TheObserverHearsEachEventAsTheRulesGetIt) {
  std::vector<std::string> heard;
  // The observer writes into the local vector by reference, so it has to be removed before the
  // test returns; otherwise a later event would write to a vector that is gone.
  Input::SetObserver([&](const InputEvent& e) { heard.push_back(e.ToJson()); });
  Input::KeyEvent("W", true);
  Input::KeyEvent("W", true);                    // a repeat changes nothing
  Input::Touch(0, TouchPhase::Began, {10, 20});  // not also as the pointer and button it works
  Input::SetKeyboardCaptured(true);              // the release of W is heard
  Input::KeyEvent("A", true);                    // not this one
  Input::SetObserver(nullptr);
  // Compared as exact text, with the fields in alphabetical order. The press keeps the spelling it
  // came with, while the forced release has a lower-case "w"; both name the same key when read
  // back.
  EXPECT_EQ(heard, (std::vector<std::string>{R"({"down":true,"key":"W","t":0.0})",
                                             R"({"phase":"down","pos":[10.0,20.0],"t":0.0,"touch":0})",
                                             R"({"down":false,"key":"w","t":0.0})"}));
  // What is heard reads back as the same events.
  const InputScript again = InputScript::FromString("[" + heard[0] + "," + heard[1] +
                                                    R"(,{"t":0,"text":"hi"},{"t":0,"pointer_delta":[1,2]}])");
  // Two recorded events and two written here, for kinds that the recording does not contain. The
  // times are equal, which the time order check accepts.
  ASSERT_EQ(again.events().size(), 4u);
  EXPECT_EQ(again.events()[2].kind, InputEvent::Kind::Text);
  EXPECT_EQ(again.events()[3].kind, InputEvent::Kind::PointerDelta);
}

}  // namespace
