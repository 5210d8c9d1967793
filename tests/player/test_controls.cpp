// The controls: keys to a movement vector and command flags, the pointer's
// click, long click and hold timing, the virtual joystick, the pinch, what a
// click points at, and the joystick's picture with touch and desktop play.
// Real headless scenes, real physics rays, input fed frame by frame.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/the_game.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/canvas_group.h"
#include "platform/canvas/event_system.h"
#include "platform/canvas/ui_image.h"
#include "platform/canvas/ui_rect.h"
#include "platform/input/input.h"
#include "platform/mathf.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "player/hud_links.h"
#include "player/joystick_mobile.h"
#include "player/player_controls.h"
#include "player/player_controls_mouse.h"
#include "world/selectable.h"
#include "world/world_links.h"

using namespace hollowfen;

namespace {

// One second is 64 frames, so half a second ends exactly on frame 32 and a strict "more than 0.5"
// first holds on frame 33. The frame counts in the timing tests are built on this step.
constexpr float kDt = 1.0f / 64.0f;  // exact in binary, so timers land on known frames
// Put on boxes that are to count as ground. A box on layer 0 does not stop the floor ray, as the
// rock further down shows.
constexpr int kFloorLayer = 9;
// The pixel distances below assume a screen 720 high, so 72 px is a tenth of the height.
const glm::vec2 kCentre(640, 360);

// Drives the real controls in a small scene and logs each pointer event with the frame it fired
// in, so a test can check order, count and timing together.
class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene_ = std::make_unique<Scene>("Controls");
    // Looking down at the origin from behind and above.
    GameObject* cam = scene_->CreateObject("Camera");
    // From (0, 10, -10) along (0, -1, 1) the view ray reaches y = 0 at the origin, so the middle
    // of the screen points there.
    cam->transform().SetPositionAndRotation({0, 10, -10}, mathf::LookRotation(glm::vec3(0, -1, 1)));
    camera_ = cam->AddComponent<Camera>();
    GameObject* controls = scene_->CreateObject("Controls");
    keys_ = controls->AddComponent<PlayerControls>();
    mouse_ = controls->AddComponent<PlayerControlsMouse>();
    // The listeners hold this fixture by pointer, so the component must not outlive it. They
    // append in firing order, which lets tests read events_[0] and events_[1] as first and second.
    mouse_->onClick.AddListener([this](glm::vec3 p) { Log("click", p); });
    mouse_->onRightClick.AddListener([this](glm::vec3 p) { Log("right", p); });
    mouse_->onLongClick.AddListener([this](glm::vec3 p) { Log("long", p); });
    mouse_->onHold.AddListener([this](glm::vec3 p) { Log("hold", p); });
    mouse_->onClickFloor.AddListener([this](glm::vec3 p) { Log("floor", p); });
    mouse_->onClickObject.AddListener([this](Selectable* s, glm::vec3 p) {
      Log("object", p);
      // Stays set until the next object click; clearing events_ does not reset it.
      clicked_ = s;
    });
  }

  // The scene goes while the log and the other members still exist. Left to the destructor it
  // would go last, after events_, which its listeners write to.
  void TearDown() override { scene_.reset(); }

  struct Event {
    std::string what;
    glm::vec3 pos;
    long frame;
  };
  // Frame() raises frame_ before it steps the scene, so an event carries the number of the frame
  // that raised it.
  void Log(const std::string& what, glm::vec3 p) { events_.push_back({what, p, frame_}); }
  int Count(const std::string& what) const {
    int n = 0;
    for (const Event& e : events_) n += e.what == what;
    return n;
  }
  // Points into events_, so the result is good only until the next event is logged or the log is
  // cleared. Null when nothing matches, hence the ASSERT_NE before it is used.
  const Event* First(const std::string& what) const {
    for (const Event& e : events_)
      if (e.what == what) return &e;
    return nullptr;
  }

  // One frame: input of the frame first, then the scene's step.
  void Frame(const std::function<void()>& feed = nullptr) {
    Input::BeginFrame();
    if (feed) feed();
    // Counted before the step, so that after PressAt() frame_ is the number of the press frame
    // itself.
    ++frame_;
    scene_->Step(kDt);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Drops the depth and keeps pixels, in the same space PointerMove takes. The point should lie in
  // front of the camera.
  glm::vec2 ScreenOf(const glm::vec3& world) const { return glm::vec2(camera_->WorldToScreenPoint(world)); }
  // Moves and presses within one frame, so the press begins at p and not where the pointer was
  // last. The button stays down until Release(), and both helpers use up a frame of time.
  void PressAt(glm::vec2 p, int button = 0) {
    Frame([&] {
      Input::PointerMove(p.x, p.y);
      Input::Button(button, true);
    });
  }
  void Release(int button = 0) {
    Frame([&] { Input::Button(button, false); });
  }

  GameObject* Box(const std::string& name, const glm::vec3& pos, const glm::vec3& size, int layer,
                  GameObject* parent = nullptr) {
    GameObject* go = scene_->CreateObject(name, parent);
    go->layer = layer;
    // Set after parenting and meant in world space: the trunk at (2, 1, 1) stands on its parent
    // tree at (2, 0, 1), not at the sum of the two.
    go->transform().SetPosition(pos);
    go->AddComponent<BoxCollider>()->size = size;
    return go;
  }

  // Owns every object and component; the raw pointers below are valid only until TearDown().
  std::unique_ptr<Scene> scene_;
  Camera* camera_ = nullptr;
  PlayerControls* keys_ = nullptr;
  PlayerControlsMouse* mouse_ = nullptr;
  std::vector<Event> events_;
  Selectable* clicked_ = nullptr;
  // Runs on through the whole test even when events_ is cleared, so timings are taken as
  // differences from a press frame.
  long frame_ = 0;
};

// ---- Keys ----

TEST_F(ControlsTest, HeldKeysMakeAMoveOfLengthOneOrZero) {
  const float h = std::sqrt(0.5f);
  struct Case {
    std::vector<const char*> keys;
    glm::vec3 move;
    bool moving;
  };
  // Letters and arrows add up before the sum is scaled to length one. W, Up and Right give (1, 0,
  // 2) of length sqrt(5), while A and Left give -2, cut back to -1. Opposite keys cancel to zero,
  // which must stay zero and not be divided by its length.
  const Case cases[] = {
      {{"W", "D"}, {h, 0, h}, true},
      {{"A", "Left"}, {-1, 0, 0}, true},
      {{"A", "D"}, {0, 0, 0}, false},
      {{"Down"}, {0, 0, -1}, true},
      {{"W", "Up", "Right"}, {1 / std::sqrt(5.0f), 0, 2 / std::sqrt(5.0f)}, true},
      {{"W", "S", "Up", "Down"}, {0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keys[0]) + " +" + std::to_string(c.keys.size() - 1));
    Frame([&] {
      for (const char* k : c.keys) Input::KeyEvent(k, true);
    });
    EXPECT_NEAR(keys_->GetMove().x, c.move.x, 1e-5f);
    EXPECT_EQ(keys_->GetMove().y, 0.0f);
    EXPECT_NEAR(keys_->GetMove().z, c.move.z, 1e-5f);
    EXPECT_EQ(keys_->IsMoving(), c.moving);
    // Lets go of the case's keys so the next case starts from none held.
    Frame([&] {
      for (const char* k : c.keys) Input::KeyEvent(k, false);
    });
    EXPECT_EQ(keys_->GetMove(), glm::vec3(0.0f));
  }
}

TEST_F(ControlsTest, CommandKeysCountOnlyInTheFrameTheyGoDown) {
  int cancels = 0;
  ControlsLinks::Get().cancel_craft_sub_selection = [&] { ++cancels; };
  struct Case {
    const char* key;
    bool action, attack, jump;
    float rotate;
  };
  const Case cases[] = {
      {"Space", true, false, false, 0},      {"Return", true, false, false, 0},
      {"Left Shift", false, true, false, 0}, {"Right Shift", false, true, false, 0},
      {"Left Ctrl", false, false, true, 0},  {"Q", false, false, false, -1},
      {"E", false, false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // The counter runs over all cases, so each one compares against its own start.
    const int cancels_before = cancels;
    Frame([&] { Input::KeyEvent(c.key, true); });
    EXPECT_EQ(keys_->IsPressAction(), c.action);
    EXPECT_EQ(keys_->IsPressAttack(), c.attack);
    EXPECT_EQ(keys_->IsPressJump(), c.jump);
    EXPECT_EQ(keys_->GetRotateCam(), c.rotate);
    // A key command drops the picked recipe.
    EXPECT_EQ(cancels - cancels_before, (c.action || c.attack) ? 1 : 0);
    Frame();  // still held
    EXPECT_FALSE(keys_->IsPressAction() || keys_->IsPressAttack() || keys_->IsPressJump());
    // Turning follows the held state and lasts until release, unlike the command flags, which are
    // set only by the key going down.
    EXPECT_EQ(keys_->GetRotateCam(), c.rotate);
    Frame([&] { Input::KeyEvent(c.key, false); });
    EXPECT_EQ(keys_->GetRotateCam(), 0.0f);
  }
  // Both directions at once add up to -1 + 1 = 0.
  Frame([] {
    Input::KeyEvent("Q", true);
    Input::KeyEvent("E", true);
  });
  EXPECT_EQ(keys_->GetRotateCam(), 0.0f);
}

TEST_F(ControlsTest, RenamedKeysAreTheOnesRead) {
  // Renamed after SetUp() has built the component, so this also requires that the names are looked
  // up each frame and not kept from the start.
  keys_->action_key1 = "F";
  keys_->jump_key = "J";
  Frame([] {
    Input::KeyEvent("Space", true);
    Input::KeyEvent("Left Ctrl", true);
  });
  EXPECT_FALSE(keys_->IsPressAction());
  EXPECT_FALSE(keys_->IsPressJump());
  // The old keys are still down here, but they gave nothing in the frame before, so the flags can
  // only come from F and J.
  Frame([] {
    Input::KeyEvent("F", true);
    Input::KeyEvent("J", true);
  });
  EXPECT_TRUE(keys_->IsPressAction());
  EXPECT_TRUE(keys_->IsPressJump());
}

// ---- Click, long click and hold timing ----

TEST_F(ControlsTest, AStillPressGivesOneLongClickThenHoldsEveryFrame) {
  PressAt(kCentre);  // frame 1: the press
  const long press = frame_;
  EXPECT_EQ(Count("click"), 1);
  EXPECT_TRUE(mouse_->IsMouseHold());
  // With the press frame that makes 64 frames, one second.
  Frames(63);  // to one second after the press
  ASSERT_EQ(Count("long"), 1);
  // Counts the press frame as a full step. The two bounds leave only the 33rd frame, at 0.515625
  // s.
  const float long_at = (First("long")->frame - press + 1) * kDt;
  EXPECT_GT(long_at, 0.5f);
  EXPECT_LE(long_at, 0.5f + kDt);
  ASSERT_NE(First("hold"), nullptr);
  // 0.7 s is 44.8 frames, so the bounds allow the 45th or the 46th frame.
  const float hold_at = (First("hold")->frame - press + 1) * kDt;
  EXPECT_GT(hold_at, 0.7f);
  EXPECT_LE(hold_at, 0.7f + 2 * kDt);  // a frame late for each of the two timers
  // From then on, one hold per frame.
  EXPECT_EQ(Count("hold"), frame_ - First("hold")->frame + 1);

  Release();
  // Taken after the release frame, so the test does not settle whether that frame itself still
  // reports a hold.
  const int holds = Count("hold");
  Frames(10);
  EXPECT_EQ(Count("hold"), holds);
  EXPECT_FALSE(mouse_->is_holding);
  EXPECT_FALSE(mouse_->IsMouseHold());
  EXPECT_EQ(Count("long"), 1);
}

TEST_F(ControlsTest, APressThatMovesFivePixelsHoldsFromAFifthOfASecond) {
  struct Case {
    float moved;
    bool long_click;
  };
  // 4.9 px still passes as a still press; 5.0 px is already a move, so the limit itself belongs to
  // the moved side.
  for (const Case c : {Case{4.9f, true}, Case{5.0f, false}, Case{40.0f, false}}) {
    SCOPED_TRACE(c.moved);
    // First() must find this case's events, not those of the case before.
    events_.clear();
    PressAt(kCentre);
    const long press = frame_;
    Frame([&] { Input::PointerMove(kCentre.x + c.moved, kCentre.y); });
    // Press, move and these 62 make one second, long enough for either kind of hold to begin.
    Frames(62);
    EXPECT_EQ(Count("long"), c.long_click ? 1 : 0);
    ASSERT_NE(First("hold"), nullptr);
    const float hold_at = (First("hold")->frame - press + 1) * kDt;
    if (c.long_click) {
      EXPECT_GT(hold_at, 0.7f);
    } else {
      // 0.2 s is 12.8 frames, so only the 13th frame, at 0.203125 s, fits both bounds.
      EXPECT_GT(hold_at, 0.2f);
      EXPECT_LE(hold_at, 0.2f + kDt);
    }
    Release();
  }
}

TEST_F(ControlsTest, UsingMouseLastsOneSecondAfterTheLastMoveOrHold) {
  Frame([] { Input::PointerMove(100, 100); });
  EXPECT_TRUE(mouse_->IsUsingMouse());
  // 62 frames after the move is 0.96875 s, still inside the second; the two frames that follow
  // bring it to exactly 1 s, where it must be off.
  Frames(62);
  EXPECT_TRUE(mouse_->IsUsingMouse());
  Frames(2);
  EXPECT_FALSE(mouse_->IsUsingMouse());
  // A held button keeps it on without any movement.
  Frame([] { Input::Button(1, true); });
  // Over one and a half seconds, well past the time a single move would last.
  Frames(100);
  EXPECT_TRUE(mouse_->IsUsingMouse());
  EXPECT_TRUE(mouse_->IsMouseHoldRight());
}

TEST_F(ControlsTest, WheelAndMouseAxesAreReadEachFrame) {
  Frame([] {
    Input::Wheel(2);
    Input::PointerMove(kCentre.x + 30, kCentre.y - 10);
  });
  EXPECT_EQ(mouse_->GetMouseScroll(), 2.0f);
  // The axes are a tenth of the pixels with y turned over: 30 px right of the centre gives 3, and
  // 10 px less in y gives +1.
  EXPECT_NEAR(mouse_->GetMouseDelta().x, 3.0f, 1e-5f);
  EXPECT_NEAR(mouse_->GetMouseDelta().y, 1.0f, 1e-5f);  // up the screen
  // A frame without input must read zero; neither value carries over.
  Frame();
  EXPECT_EQ(mouse_->GetMouseScroll(), 0.0f);
  EXPECT_EQ(mouse_->GetMouseDelta(), glm::vec2(0.0f));
}

// ---- Virtual joystick and pinch ----

TEST_F(ControlsTest, JoystickEngagesPastTheThresholdAndDeflectsUpToOne) {
  const float height = static_cast<float>(Input::screenHeight());
  struct Case {
    float drag;
    bool active;
    float deflection;
  };
  // Drags are fractions of the screen height. Full deflection comes at 0.08, so 0.025 gives 0.025
  // / 0.08 = 0.3125, and 0.3 is held at 1. A drag of 0.01, about 7 px, stays under the threshold.
  const Case cases[] = {{0.01f, false, 0}, {0.025f, true, 0.3125f}, {0.08f, true, 1}, {0.3f, true, 1}};
  // Each direction has length one, so the expected vector is simply the direction times the
  // deflection.
  for (const glm::vec2 dir : {glm::vec2(1, 0), glm::vec2(0, 1), glm::vec2(-0.6f, -0.8f)}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(dir.x) + "," + std::to_string(dir.y) + " drag " + std::to_string(c.drag));
      // Also brings the pointer back from the last case's drag, so each drag is measured from the
      // centre.
      PressAt(kCentre);
      EXPECT_FALSE(mouse_->IsJoystickActive());
      EXPECT_EQ(mouse_->GetJoystickPos(), kCentre);
      // Up the screen is +y for the joystick, down for the pointer.
      const glm::vec2 to = kCentre + glm::vec2(dir.x, -dir.y) * c.drag * height;
      Frame([&] { Input::PointerMove(to.x, to.y); });
      EXPECT_EQ(mouse_->IsJoystickActive(), c.active);
      const glm::vec2 got = mouse_->GetJoystickDir();
      EXPECT_NEAR(glm::length(got), c.deflection, 1e-4f);
      if (c.deflection > 0) {
        EXPECT_NEAR(got.x, dir.x * c.deflection, 1e-4f);
        EXPECT_NEAR(got.y, dir.y * c.deflection, 1e-4f);
      }
      Release();
      EXPECT_FALSE(mouse_->IsJoystickActive());
      EXPECT_EQ(mouse_->GetJoystickDir(), glm::vec2(0.0f));
    }
  }
}

TEST_F(ControlsTest, AnEngagedJoystickStaysOnBackInsideTheThresholdUntilRelease) {
  PressAt(kCentre);
  Frame([] { Input::PointerMove(kCentre.x + 50, kCentre.y); });
  ASSERT_TRUE(mouse_->IsJoystickActive());
  // 3 px is under the threshold: the joystick stays engaged, but its direction is exactly zero and
  // not a small 3 / 57.6.
  Frame([] { Input::PointerMove(kCentre.x + 3, kCentre.y); });
  EXPECT_TRUE(mouse_->IsJoystickActive());
  EXPECT_EQ(mouse_->GetJoystickDir(), glm::vec2(0.0f));
  // A new press restarts the centre where it lands.
  Release();
  PressAt(kCentre + glm::vec2(200, 0));
  EXPECT_EQ(mouse_->GetJoystickPos(), kCentre + glm::vec2(200, 0));
  EXPECT_FALSE(mouse_->IsJoystickActive());
}

TEST_F(ControlsTest, PinchReportsTheChangeOfDistanceAsAFractionOfTheScreenHeight) {
  // One finger drags the joystick on...
  Frame([] { Input::Touch(0, TouchPhase::Began, {600, 360}); });
  // 40 px is about 0.056 of the height, enough to engage.
  Frame([] { Input::Touch(0, TouchPhase::Moved, {560, 360}); });
  ASSERT_TRUE(mouse_->IsJoystickActive());
  // ...a second finger turns it off and starts the pinch: the first frame only measures.
  Frame([] { Input::Touch(1, TouchPhase::Began, {640, 360}); });
  EXPECT_EQ(mouse_->GetTouchZoom(), 0.0f);
  EXPECT_FALSE(mouse_->IsJoystickActive());
  EXPECT_TRUE(mouse_->is_zoom_mode);
  // Spreading by 10% of the screen height (72 px) within one frame.
  Frame([] {
    Input::Touch(0, TouchPhase::Moved, {524, 360});
    Input::Touch(1, TouchPhase::Moved, {676, 360});
  });
  // The fingers were 80 px apart (560 to 640) and are now 152 (524 to 676): 72 / 720 = 0.1.
  EXPECT_NEAR(mouse_->GetTouchZoom(), 0.1f, 1e-6f);
  EXPECT_FALSE(mouse_->IsJoystickActive());
  Frame();
  EXPECT_EQ(mouse_->GetTouchZoom(), 0.0f);
  // The gap shrinks from 152 to 116 px, and -36 / 720 = -0.05.
  Frame([] { Input::Touch(1, TouchPhase::Moved, {640, 360}); });
  EXPECT_NEAR(mouse_->GetTouchZoom(), -0.05f, 1e-6f);
  // Lifting a finger ends the pinch once it is off the screen.
  Frame([] { Input::Touch(1, TouchPhase::Ended, {640, 360}); });
  Frame();
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_FALSE(mouse_->is_zoom_mode);
  EXPECT_EQ(mouse_->GetTouchZoom(), 0.0f);
}

// ---- What a click points at ----

TEST_F(ControlsTest, ClicksReportTheSelectableOrTheFloorPoint) {
  // One unit thick and centred at -0.5, so its top lies at y = 0.
  Box("Floor", {0, -0.5f, 0}, {8, 1, 8}, kFloorLayer);
  // The tree's collider is on a child of the selectable's object.
  GameObject* tree = scene_->CreateObject("Tree");
  tree->transform().SetPosition({2, 0, 1});
  auto* select = tree->AddComponent<Selectable>();
  Box("Trunk", {2, 1, 1}, {0.6f, 2, 0.6f}, 0, tree);

  PressAt(ScreenOf({2, 1.2f, 1}));
  Release();
  // A short press gives exactly two events: the click, then what it landed on.
  ASSERT_EQ(events_.size(), 2u);
  EXPECT_EQ(events_[0].what, "click");
  EXPECT_EQ(events_[0].pos, glm::vec3(2, 0, 1));  // the object's position
  EXPECT_EQ(events_[1].what, "object");
  EXPECT_EQ(clicked_, select);
  EXPECT_TRUE(mouse_->IsInRaycast(*tree));
  EXPECT_TRUE(WorldLinks::Get().is_in_raycast(*tree));

  events_.clear();
  PressAt(ScreenOf({-2, 0, -1}));
  Release();
  ASSERT_EQ(events_.size(), 2u);
  EXPECT_EQ(events_[0].what, "click");
  EXPECT_EQ(events_[1].what, "floor");
  EXPECT_NEAR(glm::distance(events_[1].pos, glm::vec3(-2, 0, -1)), 0.0f, 1e-3f);
  EXPECT_FALSE(mouse_->IsInRaycast(*tree));

  // A selectable that is switched off does not take the click.
  events_.clear();
  // The trunk's collider stays where it was. The same ray now counts to the ground, which it meets
  // near (2.27, 0, 2.5), within the 8 by 8 floor.
  select->SetEnabled(false);
  PressAt(ScreenOf({2, 1.2f, 1}));
  Release();
  ASSERT_EQ(events_.size(), 2u);
  EXPECT_EQ(events_[1].what, "floor");
}

TEST_F(ControlsTest, OffTheFloorTheGroundPlaneStandsInAndTheSkyKeepsThePoint) {
  Box("Floor", {0, -0.5f, 0}, {2, 1, 2}, kFloorLayer);
  // On the ray's way, but not floor: the ray goes on to the plane.
  Box("Rock", {9, 2.5f, 5}, {2, 2, 2}, 0);
  // The target lies far off the 2 by 2 floor, and three quarters of the way there the ray goes
  // through (9, 2.5, 5), the middle of the rock.
  PressAt(ScreenOf({12, 0, 10}));
  Release();
  EXPECT_NEAR(glm::distance(mouse_->GetPointingPos(), glm::vec3(12, 0, 10)), 0.0f, 1e-3f);

  camera_->transform().SetRotation(glm::quat(1, 0, 0, 0));  // level: the top half is sky
  // Near the top edge of a level view the ray climbs and never meets the ground plane, so the last
  // point must be kept.
  PressAt({640, 10});
  Release();
  EXPECT_NEAR(glm::distance(mouse_->GetPointingPos(), glm::vec3(12, 0, 10)), 0.0f, 1e-3f);
  // The click at the sky still reports, with the same point as the first one.
  EXPECT_EQ(First("floor")->pos, events_.back().pos);
}

TEST_F(ControlsTest, RightClickReachesTheBarsThroughTheHudHook) {
  int bar_clicks = 0;
  Component* bar = scene_->CreateObject("Bar")->AddComponent<Component>();
  HudLinks::Get().listen_world_right_click(bar, [&] { ++bar_clicks; });
  // There is no floor box in this test, so the ground plane supplies the point, with y = 0.
  PressAt(ScreenOf({1, 0, 1}), 1);
  Release(1);
  EXPECT_EQ(Count("right"), 1);
  EXPECT_EQ(Count("click"), 0);
  EXPECT_EQ(bar_clicks, 1);
  EXPECT_NEAR(First("right")->pos.y, 0.0f, 1e-4f);
}

TEST_F(ControlsTest, PointerEventsOverTheUiAreDroppedButTheJoystickStillStarts) {
  GameObject* canvas = scene_->CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* panel = scene_->CreateObject("Panel", canvas);
  auto* rect = panel->AddComponent<UIRect>();
  // With pivot and anchor at zero the panel covers pixels 0 to 300 both ways: (100, 100) and (100,
  // 160) are on it, the centre is not.
  rect->pivot = glm::vec2(0.0f);
  rect->SetAnchored(glm::vec2(0.0f), glm::vec2(0.0f), glm::vec2(300, 300));
  panel->AddComponent<UIImage>();

  Box("Floor", {0, -0.5f, 0}, {40, 1, 40}, kFloorLayer);
  // A click clear of the panel first, so there is a known pointing position that the later presses
  // must leave alone.
  PressAt(kCentre);
  Release();
  const glm::vec3 before = mouse_->GetPointingPos();
  events_.clear();

  PressAt({100, 100}, 1);
  Release(1);
  PressAt({100, 100});
  EXPECT_FALSE(mouse_->IsMouseHold());
  // Long enough for a long click and a hold to come due, had the press not been dropped.
  Frames(60);
  // 60 px is about 0.083 of the height, past the joystick's threshold.
  Frame([] { Input::PointerMove(100, 160); });
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(mouse_->GetPointingPos(), before);
  EXPECT_TRUE(mouse_->IsJoystickActive());
}

// ---- The joystick's picture: touch play and desktop play ----

class JoystickPictureTest : public ControlsTest {
 protected:
  JoystickMobile* MakeJoystick() {
    GameObject* canvas = scene_->CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* ring = scene_->CreateObject("Joystick", canvas);
    // Kept inactive until the pin is assigned, so the joystick never comes alive without its knob.
    ring->SetActive(false);
    ring->AddComponent<UIRect>()->SetAnchored(glm::vec2(0.0f), glm::vec2(0.0f), glm::vec2(120, 120));
    group_ = ring->AddComponent<CanvasGroup>();
    auto* joystick = ring->AddComponent<JoystickMobile>();
    GameObject* knob = scene_->CreateObject("Pin", ring);
    pin_ = knob->AddComponent<UIRect>();
    pin_->SetAnchored(glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(40, 40));
    joystick->pin = pin_;
    ring->SetActive(true);
    return joystick;
  }
  CanvasGroup* group_ = nullptr;
  UIRect* pin_ = nullptr;
};

TEST_F(JoystickPictureTest, WithTouchControlsItFadesInAtThePressAndPushesTheKnob) {
  // Set before MakeJoystick(), because the joystick decides whether to stay enabled as it becomes
  // active, before any frame has run.
  TheGame::SetMobile(true);
  ASSERT_TRUE(TheGame::IsMobile());
  JoystickMobile* joystick = MakeJoystick();
  EXPECT_TRUE(joystick->enabled());
  EXPECT_EQ(group_->alpha, 0.0f);

  const glm::vec2 at(900, 500);
  PressAt(at);
  Frame([&] { Input::PointerMove(at.x + 72 * 0.6f, at.y + 72 * 0.8f); });  // 10% of the height: full deflection
  ASSERT_TRUE(mouse_->IsJoystickActive());
  // Alpha moves by 4 per second and starts in the frame the joystick engages, so one frame gives
  // 0.0625 and 16 frames the full range. The 20 frames run below also check that it stops at 1 and
  // at 0.
  EXPECT_NEAR(group_->alpha, 4 * kDt, 1e-6f);
  EXPECT_NEAR(glm::distance(joystick->rect->GetScreenRect().center(), at), 0.0f, 1e-3f);
  // The knob travels 50 px at full deflection: 0.6 x 50 = 30 and 0.8 x 50 = 40.
  EXPECT_NEAR(pin_->anchored_position.x, 30.0f, 1e-3f);
  EXPECT_NEAR(pin_->anchored_position.y, 40.0f, 1e-3f);  // down the screen, as dragged
  Frames(20);
  EXPECT_EQ(group_->alpha, 1.0f);
  Release();
  EXPECT_NEAR(group_->alpha, 1 - 4 * kDt, 1e-6f);
  Frames(20);
  EXPECT_EQ(group_->alpha, 0.0f);
}

TEST_F(JoystickPictureTest, OnADesktopItSwitchesItselfOff) {
  TheGame::SetMobile(false);
  ASSERT_FALSE(TheGame::IsMobile());
  JoystickMobile* joystick = MakeJoystick();
  // Checked with no frame run since activation, so the switch-off must happen at once.
  EXPECT_FALSE(joystick->enabled());
  PressAt(kCentre);
  Frame([] { Input::PointerMove(kCentre.x + 100, kCentre.y); });
  // The drag still works the joystick; only its picture stays hidden.
  EXPECT_TRUE(mouse_->IsJoystickActive());
  EXPECT_EQ(group_->alpha, 0.0f);
}

}  // namespace
