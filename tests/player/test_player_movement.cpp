// The player's body on a real floor: automatic walks and how they end, keys
// taking over, jumping and falling, and walks along navigation paths.
#include <gtest/gtest.h>

#include "platform/mathf.h"
#include "platform/navigation/nav_mesh.h"
#include "player/player_controls.h"
#include "test_player_scene.h"

namespace hollowfen::test {
namespace {

class PlayerMovement : public PlayerScene {};

float FlatDistance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

TEST_F(PlayerMovement, WalkToAPointEndsWithinArrivalDistance) {
  MakePlayer();
  Seconds(0.2f);
  struct Case {
    float distance;
    float max_seconds;
  };
  for (Case c : {Case{0.3f, kDt}, Case{3.0f, 3.0f}, Case{-5.0f, 3.0f}}) {
    const glm::vec3 start = PlayerPos();
    const glm::vec3 target = start + glm::vec3(0, 0, c.distance);
    player_->MoveTo(target);
    ASSERT_TRUE(player_->auto_move);
    EXPECT_TRUE(StepUntil([&] { return !player_->auto_move; }, c.max_seconds + kDt)) << c.distance;
    const float left = mathf::Distance(PlayerPos(), target);
    EXPECT_LT(left, 0.35f) << c.distance;
    EXPECT_EQ(player_->auto_move_drop, -1);
    EXPECT_EQ(player_->auto_move_target_next, player_->auto_move_target);  // no path without the mesh
    Seconds(1.0f);                                                         // eases out and stays put
    EXPECT_LT(mathf::Distance(PlayerPos(), target), 0.35f) << c.distance;
    EXPECT_FALSE(player_->IsMoving());
  }
  // Just past the arrival distance the walk goes on.
  player_->MoveTo(PlayerPos() + glm::vec3(0.36f, 0, 0));
  Frames(1);
  EXPECT_TRUE(player_->auto_move);
}

TEST_F(PlayerMovement, WalkFacesTheWayItGoesAndSlowsNearTheEnd) {
  MakePlayer();
  Seconds(0.2f);
  player_->MoveTo({6, 0, 0});
  Seconds(0.8f);
  EXPECT_NEAR(player_->GetMove().x, 4.0f, 0.1f);  // full speed after the ease-in
  EXPECT_NEAR(player_->GetFacing().x, 1.0f, 1e-4f);
  // 180 degrees a second: a quarter turn takes half a second.
  EXPECT_NEAR(glm::dot(player_->transform().forward(), glm::vec3(1, 0, 0)), 1.0f, 1e-3f);
  StepUntil([&] { return FlatDistance(PlayerPos(), {6, 0, 0}) < 0.3f; }, 3.0f);
  EXPECT_LT(glm::length(player_->GetMove()), 3.5f);
}

TEST_F(PlayerMovement, WalkIntoAWallGivesUpAfterTheFirstSecond) {
  Box("Wall", {0, 1, 2}, {10, 2, 1});
  MakePlayer();
  Seconds(0.2f);
  player_->MoveTo({0, 0, 6});
  ASSERT_TRUE(StepUntil([&] { return !player_->auto_move; }, 3.0f));
  EXPECT_GT(player_->auto_move_timer, 1.0f);
  EXPECT_LT(player_->auto_move_timer, 1.3f);                 // gave up soon after being allowed to
  EXPECT_LT(PlayerPos().z, 1.5f - 0.39f);                    // the wall held it
  EXPECT_EQ(player_->auto_move_target, glm::vec3(0, 0, 6));  // targets stay set
  EXPECT_TRUE(player_->IsFronted());
}

TEST_F(PlayerMovement, StandingStillNeverCountsAsStuckEarly) {
  MakePlayer();
  Seconds(0.2f);
  // A walk that has not started moving yet is not given up before a second.
  Box("Wall", {0, 1, 0.9f}, {10, 2, 1});
  player_->MoveTo({0, 0, 6});
  Seconds(0.9f);
  EXPECT_TRUE(player_->auto_move);
}

TEST_F(PlayerMovement, KeyPressCancelsAnAutomaticWalk) {
  scene_->CreateObject("Controls")->AddComponent<PlayerControls>();
  MakePlayer();
  Seconds(0.2f);
  player_->MoveTo({10, 0, 0});
  Seconds(0.3f);
  ASSERT_TRUE(player_->auto_move);
  PressKey("W");
  Frames(1);  // the body's step reads the keys of the frame before
  EXPECT_FALSE(player_->auto_move);
  EXPECT_FALSE(player_->auto_move_select);
  EXPECT_FALSE(player_->auto_move_attack);
  Seconds(1.0f);  // W walks forward now
  EXPECT_GT(player_->GetMove().z, 3.5f);
  EXPECT_NEAR(player_->GetMove().x, 0.0f, 0.05f);
}

TEST_F(PlayerMovement, JumpsOnlyFromTheGround) {
  PlayerCharacter* p = MakePlayer();
  p->can_jump = true;
  int jumps = 0;
  p->onJump.AddListener([&] { ++jumps; });
  Seconds(0.2f);
  ASSERT_TRUE(p->is_grounded);
  const float ground_y = PlayerPos().y;

  p->Jump();
  EXPECT_EQ(jumps, 1);
  EXPECT_TRUE(p->IsJumping());
  EXPECT_EQ(p->jump_vect, glm::vec3(0, 10, 0));
  Seconds(0.2f);
  p->Jump();  // the push is still running
  EXPECT_EQ(jumps, 1);
  EXPECT_GT(PlayerPos().y, ground_y + 0.5f);

  Seconds(0.4f);  // past the push, still in the air
  ASSERT_FALSE(p->is_grounded);
  ASSERT_FALSE(p->IsJumping());
  p->Jump();
  EXPECT_EQ(jumps, 1);
  // After the push the vertical velocity turns down at jump_gravity.
  const float vy = p->jump_vect.y;
  Frames(5);
  EXPECT_NEAR(p->jump_vect.y, vy - 20.0f * 5 * kDt, 1e-3f);

  ASSERT_TRUE(StepUntil([&] { return p->is_grounded && p->GetMove().y > -0.5f; }, 3.0f));
  EXPECT_NEAR(PlayerPos().y, ground_y, 0.05f);
  p->Jump();
  EXPECT_EQ(jumps, 2);
}

TEST_F(PlayerMovement, FallsFromALedgeAndLands) {
  Box("Step", {0, 1.5f, 0}, {2, 1, 2});  // top at 2
  PlayerCharacter* p = MakePlayer({0, 2, 0});
  Seconds(0.2f);
  ASSERT_TRUE(p->is_grounded);
  p->MoveTo({4, 2, 0});
  ASSERT_TRUE(StepUntil([&] { return !p->is_grounded; }, 2.0f));
  ASSERT_TRUE(StepUntil([&] { return p->is_grounded && PlayerPos().y < 0.1f; }, 3.0f));
  EXPECT_NEAR(PlayerPos().y, 0.0f, 0.05f);
}

TEST_F(PlayerMovement, WalksAroundAnObstacleAlongTheNavigationPath) {
  Box("Wall", {0, 1, 3}, {8, 2, 1});
  PlayerCharacter* p = MakePlayer();
  ASSERT_TRUE(scene_->Service<NavMesh>().BakeFromScene(1));
  Seconds(0.2f);
  const glm::vec3 target(0, 0, 6);

  // Straight at it, the wall stops the walk.
  p->MoveTo(target);
  ASSERT_TRUE(StepUntil([&] { return !p->auto_move; }, 4.0f));
  EXPECT_GT(mathf::Distance(PlayerPos(), target), 2.0f);

  p->use_navmesh = true;
  p->MoveTo(target);
  EXPECT_TRUE(p->path_found);
  EXPECT_FALSE(p->calculating_path);
  ASSERT_GE(p->nav_paths.size(), 3u);  // start, a corner past the wall's end, the end
  ASSERT_TRUE(StepUntil([&] { return !p->auto_move; }, 8.0f));
  EXPECT_LT(mathf::Distance(PlayerPos(), target), 0.35f);
  // Arrival ends the walk just before the last corner, the end itself, is reached.
  EXPECT_EQ(p->path_index, static_cast<int>(p->nav_paths.size()) - 1);
}

TEST_F(PlayerMovement, OrdersAndControlFlags) {
  PlayerCharacter* p = MakePlayer();
  p->MoveTo({3, 0, 0});
  p->StopMove();
  EXPECT_FALSE(p->auto_move);
  p->MoveTo({3, 0, 0});
  p->DisableControls();
  EXPECT_FALSE(p->auto_move);
  EXPECT_FALSE(p->IsControlsEnabled());
  p->EnableControls();
  EXPECT_TRUE(p->IsControlsEnabled());

  // The hold keeps the walk's clock and asks for no path.
  p->use_navmesh = true;
  p->MoveTo({3, 0, 0});
  p->auto_move_timer = 0.7f;
  p->path_found = true;
  p->UpdateMoveTo({4, 0, 0});
  EXPECT_FLOAT_EQ(p->auto_move_timer, 0.7f);
  EXPECT_FALSE(p->path_found);
  EXPECT_EQ(p->auto_move_target_next, glm::vec3(4, 0, 0));

  const glm::vec3 before = p->GetFacing();
  p->FaceTorward(PlayerPos() + glm::vec3(0.005f, 3, 0));  // too close to turn
  EXPECT_EQ(p->GetFacing(), before);
  p->FaceTorward(PlayerPos() + glm::vec3(-2, 5, 0));
  EXPECT_EQ(p->GetFacing(), glm::vec3(-1, 0, 0));
}

TEST_F(PlayerMovement, KeyCommandsActAttackAndJump) {
  scene_->CreateObject("Controls")->AddComponent<PlayerControls>();
  PlayerCharacter* p = MakePlayer();
  hollowfen::Item* stone = PlaceItem(Define("stone"), {0, 0, 3});
  GameObject* rock = Build("Rock", {3.5f, 0, 0}, [](GameObject& g) {
    g.AddComponent<Destructible>();
    g.AddComponent<Selectable>();
  });
  Seconds(0.2f);
  auto tap = [&](const std::string& key) {
    PressKey(key);
    Input::BeginFrame();
    Input::KeyEvent(key, false);
    scene_->Step(kDt);
  };

  tap("Space");
  EXPECT_EQ(p->auto_move_select.get(), stone->GetSelectable());
  tap("Left Shift");
  EXPECT_EQ(p->auto_move_attack.get(), rock->GetComponent<Destructible>());
  EXPECT_FALSE(p->auto_move_select);

  p->StopAction();
  tap("Left Ctrl");
  EXPECT_FALSE(p->IsJumping());  // can_jump is off by default
  p->can_jump = true;
  tap("Left Ctrl");
  EXPECT_TRUE(p->IsJumping());
}

TEST_F(PlayerMovement, PointerHandlers) {
  PlayerCharacter* p = MakePlayer();
  int cancels = 0;
  WorldLinks::Get().cancel_selection = [&] { ++cancels; };
  Frames(1);

  p->OnRightClick({1, 0, 1});
  EXPECT_EQ(cancels, 1);
  p->OnClickFloor({2, 0, 2});
  EXPECT_TRUE(p->auto_move);
  EXPECT_EQ(p->auto_move_target, glm::vec3(2, 0, 2));
  EXPECT_EQ(p->auto_move_drop, -1);  // no bar, nothing selected
  EXPECT_EQ(p->auto_move_drop_equip, -1);

  // Holding the pointer drags the destination along, on a desktop only.
  TheGame::SetMobile(true);
  p->OnMouseHold({5, 0, 5});
  EXPECT_EQ(p->auto_move_target, glm::vec3(2, 0, 2));
  TheGame::SetMobile(false);
  p->auto_move_timer = 0.5f;
  p->OnMouseHold({5, 0, 5});
  EXPECT_EQ(p->auto_move_target, glm::vec3(5, 0, 5));
  EXPECT_FLOAT_EQ(p->auto_move_timer, 0.5f);
  // Not while walking to an object.
  Selectable* bush =
      Build("Bush", {0, 0, 4}, [](GameObject& g) { g.AddComponent<Selectable>(); })->GetComponent<Selectable>();
  p->OnClickObject(bush, {0, 0, 4});
  EXPECT_EQ(p->auto_move_select.get(), bush);
  p->OnMouseHold({5, 0, 5});
  EXPECT_EQ(p->auto_move_target, glm::vec3(0, 0, 4));
  TheGame::SetMobile(true);

  // On a surface the clicked point is the destination.
  Selectable* water = Build("Water", {0, 0, 8}, [](GameObject& g) {
                        g.AddComponent<Selectable>()->surface = true;
                      })->GetComponent<Selectable>();
  p->OnClickObject(water, {1, 0, 6});
  EXPECT_EQ(p->auto_move_select.get(), water);
  EXPECT_EQ(p->auto_move_target, glm::vec3(1, 0, 6));

  p->DisableControls();
  p->OnClickFloor({7, 0, 7});
  p->OnRightClick({7, 0, 7});
  EXPECT_FALSE(p->auto_move);
  EXPECT_EQ(cancels, 1);
}

TEST_F(PlayerMovement, AWalkFollowsAnObjectThatMovesMoreThanAUnit) {
  PlayerCharacter* p = MakePlayer();
  GameObject* sheep = Build("Sheep", {0, 0, 10}, [](GameObject& g) { g.AddComponent<Selectable>(); });
  Frames(1);
  p->InteractWith(sheep->GetComponent<Selectable>());
  sheep->transform().SetPosition({0.9f, 0, 10});
  Frames(1);
  EXPECT_EQ(p->auto_move_target, glm::vec3(0, 0, 10));
  sheep->transform().SetPosition({1.5f, 0, 10});
  Frames(1);
  EXPECT_EQ(p->auto_move_target, glm::vec3(1.5f, 0, 10));
  EXPECT_EQ(p->auto_move_target_next, p->auto_move_target);
  // Once it is gone, the walk goes on to where it was last seen.
  scene_->Destroy(sheep);
  Frames(1);
  EXPECT_TRUE(p->auto_move);
  EXPECT_EQ(p->auto_move_target, glm::vec3(1.5f, 0, 10));
}

TEST_F(PlayerMovement, PauseHoldsTheBody) {
  PlayerCharacter* p = MakePlayer();
  Seconds(0.2f);
  p->MoveTo({5, 0, 0});
  Seconds(0.5f);
  game_->Pause();
  const glm::vec3 at = PlayerPos();
  Seconds(0.5f);
  EXPECT_LT(mathf::Distance(PlayerPos(), at), 0.01f);
  EXPECT_TRUE(p->auto_move);
  game_->Unpause();
  EXPECT_TRUE(StepUntil([&] { return !p->auto_move; }, 3.0f));
}

}  // namespace
}  // namespace hollowfen::test
