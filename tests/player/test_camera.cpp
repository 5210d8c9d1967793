// The camera rig: zoom limits, turning by the keys in each mode, the free look
// and its tilt limit, pointer lock, the smooth follow, the shake and the
// facing queries. Real headless scenes with the real controls, input fed
// frame by frame.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/asset_database.h"
#include "platform/files.h"
#include "platform/input/input.h"
#include "platform/mathf.h"
#include "platform/render/camera.h"
#include "platform/scene.h"
#include "platform/scene_manager.h"
#include "platform/time.h"
#include "player/joystick_mobile.h"
#include "player/player_character.h"
#include "player/player_controls.h"
#include "player/player_controls_mouse.h"
#include "player/the_camera.h"
#include "save/player_data.h"
#include "save/save_system.h"
#include "world/world_links.h"

using namespace hollowfen;

namespace {

constexpr float kDt = 0.02f;
const glm::vec3 kOffset(0, 6, -8);

void ExpectNear(const glm::vec3& got, const glm::vec3& want, float tol = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene_ = std::make_unique<Scene>("Camera");
    player_ = scene_->CreateObject("Player");
    GameObject* controls = scene_->CreateObject("Controls");
    controls->AddComponent<PlayerControls>();
    mouse_ = controls->AddComponent<PlayerControlsMouse>();
  }
  void TearDown() override { scene_.reset(); }

  // The rig at its resting place behind the player, looking at it.
  TheCamera* MakeRig(CameraMode mode, const std::function<void(TheCamera&)>& setup = nullptr) {
    GameObject* go = scene_->CreateObject("MainCamera");
    go->SetActive(false);
    go->transform().SetPositionAndRotation(kOffset, mathf::LookRotation(-kOffset));
    go->AddComponent<Camera>();
    auto* rig = go->AddComponent<TheCamera>();
    rig->mode = mode;
    rig->follow_offset = kOffset;
    rig->follow_target = player_;
    if (setup) setup(*rig);
    go->SetActive(true);
    return rig;
  }

  void Frame(const std::function<void()>& feed = nullptr) {
    Input::BeginFrame();
    if (feed) feed();
    scene_->Step(kDt);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void RightClick() {
    Frame([] { Input::Button(1, true); });
    Frame([] { Input::Button(1, false); });
  }
  static glm::vec3 Pos(const TheCamera& rig) { return rig.transform().position(); }

  std::unique_ptr<Scene> scene_;
  GameObject* player_ = nullptr;
  PlayerControlsMouse* mouse_ = nullptr;
};

TEST_F(CameraTest, ZoomStaysBetweenHalfAndDoubleTheOffset) {
  TheCamera* rig = MakeRig(CameraMode::ThirdPerson);
  struct Step {
    float wheel;
    float zoom;
  };
  const Step steps[] = {{1, 0.5f}, {3, 0.5f}, {-1, 0}, {-4, -1}, {-2, -1}, {0.5f, -0.75f}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.wheel);
    Frame([&] { Input::Wheel(s.wheel); });
    EXPECT_FLOAT_EQ(rig->current_zoom, s.zoom);
    ExpectNear(rig->current_offset, kOffset * (1 - s.zoom), 1e-5f);
  }
  // The camera settles at the zoomed offset.
  Frames(300);
  ExpectNear(Pos(*rig), kOffset * 1.75f);

  // A pinch zooms through its own speed: spreading by 10% of the height is +0.1.
  rig->zoom_speed_touch = 2;
  Frame([] {
    Input::Touch(0, TouchPhase::Began, {600, 360});
    Input::Touch(1, TouchPhase::Began, {680, 360});
  });
  Frame([] { Input::Touch(1, TouchPhase::Moved, {752, 360}); });
  EXPECT_NEAR(rig->current_zoom, -0.75f + 0.2f, 1e-5f);
}

TEST_F(CameraTest, KeysTurnTheOffsetAQuarterTurnPerSecondReversedFromAbove) {
  struct Case {
    CameraMode mode;
    const char* key;
    float degrees;
  };
  const Case cases[] = {
      {CameraMode::ThirdPerson, "E", 90}, {CameraMode::ThirdPerson, "Q", -90},       {CameraMode::TopDown, "E", -90},
      {CameraMode::TopDown, "Q", 90},     {CameraMode::ThirdPersonShooter, "E", 90},  // pointer free: the keys turn it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " in mode " + std::to_string(static_cast<int>(c.mode)));
    SetUp();
    TheCamera* rig = MakeRig(c.mode);
    Frame([&] { Input::KeyEvent(c.key, true); });
    Frames(49);  // one second held
    Frame([&] { Input::KeyEvent(c.key, false); });
    const glm::vec3 want = mathf::AngleAxis(c.degrees, {0, 1, 0}) * kOffset;
    ExpectNear(rig->rotated_offset, want);
    ExpectNear(rig->current_offset, want);
    // The view turns with it and settles looking at the player again.
    Frames(400);
    ExpectNear(Pos(*rig), want, 1e-2f);
    ExpectNear(rig->transform().forward(), glm::normalize(-want), 1e-2f);
    TearDown();
  }
}

TEST_F(CameraTest, TheFollowSmoothsTowardTheMovedTargetWithoutPassingIt) {
  TheCamera* rig = MakeRig(CameraMode::ThirdPerson);
  player_->transform().SetPosition({10, 0, 0});
  float last_x = Pos(*rig).x;
  for (int i = 0; i < 25; ++i) {
    Frame();
    EXPECT_GE(Pos(*rig).x, last_x);
    EXPECT_LE(Pos(*rig).x, 10.0f);
    last_x = Pos(*rig).x;
  }
  EXPECT_GT(last_x, 2.0f);  // half a second: well on the way, not there
  EXPECT_LT(last_x, 9.0f);
  Frames(300);
  ExpectNear(Pos(*rig), glm::vec3(10, 0, 0) + kOffset);
  ExpectNear(rig->GetTargetPos(), glm::vec3(10, 0, 0));
}

TEST_F(CameraTest, WithNothingToFollowItFollowsThePlayerCharacter) {
  GameObject* hero = scene_->CreateObject("Hero");
  hero->transform().SetPosition({5, 0, 3});
  hero->AddComponent<PlayerCharacter>();
  TheCamera* rig = MakeRig(CameraMode::TopDown, [](TheCamera& r) { r.follow_target = nullptr; });
  Frames(400);
  EXPECT_EQ(rig->follow_target.get(), hero);
  ExpectNear(Pos(*rig), glm::vec3(5, 0, 3) + kOffset, 1e-2f);
}

TEST_F(CameraTest, AShakeMovesTheCameraAtMostItsIntensityTimesTwoCentimetresAFrame) {
  TheCamera* rig = MakeRig(CameraMode::ThirdPerson);
  Frames(5);
  const glm::vec3 rest = Pos(*rig);
  rig->Shake(2, 0.5f);
  float biggest = 0;
  int shaking = 0;
  glm::vec3 prev = rest;
  while (rig->shake_timer > 0) {
    Frame();
    ++shaking;
    const glm::vec3 push = rig->shake_vector * rig->shake_intensity;
    EXPECT_LE(std::abs(push.x), 0.04f + 1e-6f);
    EXPECT_LE(std::abs(push.y), 0.04f + 1e-6f);
    EXPECT_EQ(push.z, 0.0f);
    const glm::vec3 moved = Pos(*rig) - prev;
    EXPECT_LE(std::abs(moved.x), 0.045f);  // the shake plus a little of the follow pulling back
    EXPECT_LE(std::abs(moved.y), 0.045f);
    EXPECT_NEAR(moved.z, 0.0f, 1e-5f);
    biggest = std::max({biggest, std::abs(push.x), std::abs(push.y)});
    prev = Pos(*rig);
    ASSERT_LT(shaking, 100);
  }
  EXPECT_GE(shaking, 25);
  EXPECT_LE(shaking, 26);
  EXPECT_GT(biggest, 0.03f);
  // Not taken back: the follow brings the camera home.
  Frames(300);
  ExpectNear(Pos(*rig), rest);
}

TEST_F(CameraTest, PointerLockFollowsTheModeAndTheRightButton) {
  // Outside the shooter mode the pointer stays free.
  TheCamera* rig = MakeRig(CameraMode::ThirdPerson, [](TheCamera& r) { r.toggle_freelook = true; });
  Frame();
  RightClick();
  EXPECT_FALSE(rig->IsLocked());
  rig->SetLockMode(true);
  EXPECT_FALSE(rig->IsLocked());
  TearDown();

  // Shooter: locked exactly while the right button is held.
  SetUp();
  rig = MakeRig(CameraMode::ThirdPersonShooter);
  Frame();
  EXPECT_FALSE(rig->IsLocked());
  EXPECT_TRUE(Input::cursorVisible());
  Frame([] { Input::Button(1, true); });
  Frames(3);
  EXPECT_TRUE(rig->IsLocked());
  EXPECT_FALSE(Input::cursorVisible());
  Frame([] { Input::Button(1, false); });
  EXPECT_FALSE(rig->IsLocked());
  TearDown();

  // Shooter with the toggle: locked from the start, each right click flips
  // it, an open panel frees it.
  SetUp();
  bool panel = false;
  ControlsLinks::Get().is_blocking_panel_opened = [&] { return panel; };
  rig = MakeRig(CameraMode::ThirdPersonShooter, [](TheCamera& r) { r.toggle_freelook = true; });
  Frames(3);
  EXPECT_TRUE(rig->IsLocked());
  RightClick();
  EXPECT_FALSE(rig->IsLocked());
  RightClick();
  EXPECT_TRUE(rig->IsLocked());
  panel = true;
  Frame();
  EXPECT_FALSE(rig->IsLocked());
  EXPECT_TRUE(Input::cursorVisible());
  Frames(3);
  EXPECT_FALSE(rig->IsLocked());
}

TEST_F(CameraTest, FreeLookSwingsTheOffsetAndStopsBeforeTheViewTipsOver) {
  TheCamera* rig = MakeRig(CameraMode::ThirdPersonShooter, [](TheCamera& r) {
    r.toggle_freelook = true;
    r.freelook_speed_x = 100;
    r.freelook_speed_y = 100;
  });
  Frames(2);
  ASSERT_TRUE(rig->IsLocked());
  const Transform& target = rig->target_transform->transform();

  // 50 px right is 5 units of the axis: 5 x 100 x 0.02 = 10 degrees about the vertical.
  Frame([] { Input::PointerDelta(50, 0); });
  ExpectNear(rig->rotated_offset, mathf::AngleAxis(10, {0, 1, 0}) * kOffset);

  // Up the screen: the view tilts up by 4 degrees, the offset by half of that.
  const glm::vec3 offset_before = rig->rotated_offset;
  const glm::vec3 view_before = target.forward();
  Frame([] { Input::PointerDelta(0, -20); });
  EXPECT_NEAR(mathf::Angle(target.forward(), view_before), 4.0f, 1e-2f);
  EXPECT_GT(target.forward().y, view_before.y);
  EXPECT_NEAR(mathf::Angle(rig->rotated_offset, offset_before), 2.0f, 1e-2f);
  EXPECT_LT(rig->rotated_offset.y, offset_before.y);  // looking up lowers the camera

  // A swing that would leave the view's up below 0.2 is undone for that frame.
  const glm::quat rotation = target.rotation();
  const glm::vec3 offset = rig->rotated_offset;
  Frame([] { Input::PointerDelta(0, -600); });  // 120 degrees up, past straight up
  EXPECT_LT(glm::length(rig->rotated_offset - offset), 1e-5f);
  EXPECT_LT(mathf::Angle(target.rotation(), rotation), 1e-2f);
  EXPECT_GE(target.up().y, 0.2f);
  // That frame's offset in use still took the swing.
  EXPECT_GT(glm::length(rig->current_offset - offset), 1.0f);
}

TEST_F(CameraTest, FacingQueriesLookAlongTheGroundAndLinksAnswerForTheWorld) {
  TheCamera* rig = MakeRig(CameraMode::ThirdPerson, [](TheCamera& r) { r.follow_target = nullptr; });
  rig->transform().SetPositionAndRotation({3, 5, 1}, mathf::Euler({40, 90, 0}));
  ExpectNear(rig->GetFacingFront(), {1, 0, 0}, 1e-5f);
  ExpectNear(rig->GetFacingRight(), {0, 0, -1}, 1e-5f);
  ExpectNear(rig->GetRotation() * glm::vec3(0, 0, 1), {1, 0, 0}, 1e-5f);
  ExpectNear(rig->GetRotation() * glm::vec3(0, 1, 0), {0, 1, 0}, 1e-5f);
  ExpectNear(rig->GetFacingRotation() * glm::vec3(0, 0, 1), {1, 0, 0}, 1e-5f);

  ExpectNear(rig->GetTargetPos(), glm::vec3(3, 5, 1) - kOffset, 1e-5f);
  ExpectNear(rig->GetTargetPosOffsetFace(4), glm::vec3(7, 5, 1) - kOffset, 1e-5f);
  ExpectNear(WorldLinks::CameraTargetPos(), rig->GetTargetPos(), 1e-5f);
  ExpectNear(WorldLinks::CameraTargetPosOffsetFace(4), rig->GetTargetPosOffsetFace(4), 1e-5f);
  rig->MoveToTarget({-2, 0, 4});
  ExpectNear(rig->transform().position(), glm::vec3(-2, 0, 4) + kOffset, 1e-5f);

  // The pointer's ray comes through this camera, and without the rig through the main one.
  EXPECT_EQ(TheCamera::GetCamera(), rig->GetCam());
  GameObject* other = scene_->CreateObject("Other");
  other->AddComponent<Camera>()->is_main = true;
  EXPECT_EQ(TheCamera::GetCamera(), rig->GetCam());
  scene_->DestroyImmediate(&rig->gameObject());
  EXPECT_EQ(TheCamera::Get(), nullptr);
  EXPECT_EQ(TheCamera::GetCamera(), other->GetComponent<Camera>());
  EXPECT_FALSE(WorldLinks::Get().camera_target_pos);
}

// The shipped default scene: the rig follows the player, and W walks it away
// from the camera.
TEST(CameraContent, TheDefaultSceneHasTheRigAndTheControls) {
  AssetDatabase::Load(HOLLOWFEN_DEFAULT_CONTENT);
  ASSERT_TRUE(SceneManager::Load("Meadow"));
  SceneManager::Frame(kDt);

  TheCamera* rig = TheCamera::Get();
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(rig->GetCam(), Camera::main());
  ASSERT_NE(PlayerControls::Get(), nullptr);
  ASSERT_NE(PlayerControlsMouse::Get(), nullptr);
  ASSERT_NE(PlayerCharacter::Get(), nullptr);
  EXPECT_EQ(rig->follow_target.get(), &PlayerCharacter::Get()->gameObject());
  auto* joystick = SceneManager::Current()->FindObjectOfType<JoystickMobile>();
  ASSERT_NE(joystick, nullptr);
  EXPECT_TRUE(joystick->pin);

  const Transform& player = PlayerCharacter::Get()->transform();
  const glm::vec3 start = player.position();
  Input::KeyEvent("W", true);
  for (int i = 0; i < 50; ++i) {
    Input::BeginFrame();
    SceneManager::Frame(kDt);
  }
  Input::KeyEvent("W", false);
  for (int i = 0; i < 300; ++i) {
    Input::BeginFrame();
    SceneManager::Frame(kDt);
  }
  EXPECT_GT(player.position().z - start.z, 2.0f);
  EXPECT_NEAR(player.position().x, start.x, 0.05f);
  ExpectNear(rig->transform().position() - player.position(), rig->follow_offset, 0.05f);
}

}  // namespace
