// Placement on real Bullet: grid snapping, settling, each validity test and
// the ghost's tint, in a yard loaded from real content.
#include <gtest/gtest.h>

#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"
#include "world/build_fixture.h"
#include "world/destructible.h"
#include "world/selectable.h"

namespace hollowfen::testing_build {
namespace {

using BuildableTest = BuildTest;

TEST_F(BuildableTest, GridSnapsHalvesToEvenAndFineGridsDoNotSnap) {
  Buildable* tile = Ghost("tile", {8, 0, 8});
  ASSERT_NE(tile, nullptr);
  struct Case {
    float grid;
    glm::vec3 in, out;
  };
  const Case cases[] = {
      {1.0f, {2.5f, 0, 3.5f}, {2, 0, 4}},
      {1.0f, {-1.5f, 0.3f, 0.49f}, {-2, 0.3f, 0}},
      {0.5f, {0.74f, 0, 0.76f}, {0.5f, 0, 1.0f}},
      {0.05f, {2.5f, 0, 3.5f}, {2.5f, 0, 3.5f}},
  };
  for (const Case& c : cases) {
    tile->grid_size = c.grid;
    const glm::vec3 got = tile->FindGridPosition(c.in);
    EXPECT_FLOAT_EQ(got.x, c.out.x) << c.grid;
    EXPECT_FLOAT_EQ(got.y, c.out.y) << c.grid;
    EXPECT_FLOAT_EQ(got.z, c.out.z) << c.grid;
  }
}

TEST_F(BuildableTest, FloorSpotIsJudgedByOverlapFlatGroundAndTheGroundObstacle) {
  Buildable* crate = Ghost("crate", {6, 0, 6});
  ASSERT_NE(crate, nullptr);
  EXPECT_TRUE(crate->CheckIfCanBuild());

  // A wall inside the footprint.
  GameObject* wall = Obstacle({6.6f, 0.5f, 6}, {0.4f, 1, 1});
  EXPECT_TRUE(crate->CheckIfOverlap());
  EXPECT_FALSE(crate->CheckIfCanBuild());
  scene().DestroyImmediate(wall);
  Physics::SyncTransforms();

  // One of the four ground rays over the edge of a ledge: the floor ends at x = 6.3.
  Obstacle({3, 1.5f, 0}, {6.6f, 1, 10}, 9);  // a raised platform from x = -0.3 to 6.3, top at y = 2
  crate->transform().SetPosition({6.0f, 2.0f, 0});
  Physics::SyncTransforms();
  EXPECT_FALSE(crate->CheckIfFlatGround());
  EXPECT_FALSE(crate->CheckIfCanBuild());
  crate->transform().SetPosition({5.0f, 2.0f, 0});
  Physics::SyncTransforms();
  EXPECT_TRUE(crate->CheckIfFlatGround());
  EXPECT_TRUE(crate->CheckIfCanBuild());

  // Something standing on the ground right under the centre.
  crate->transform().SetPosition({-6, 0, 6});
  Obstacle({-6, 0.05f, 6}, {0.1f, 0.1f, 0.1f});
  EXPECT_TRUE(crate->CheckObstacleGround());
  EXPECT_FALSE(crate->CheckIfCanBuild());
}

TEST_F(BuildableTest, TheCharacterAndTheGhostItselfAreNotObstacles) {
  // The player stands at the origin; a crate half inside its capsule.
  Buildable* crate = Ghost("crate", {0.5f, 0, 0});
  ASSERT_NE(crate, nullptr);
  EXPECT_FALSE(crate->CheckIfOverlap());
  EXPECT_TRUE(crate->CheckIfCanBuild());

  // A second, finished crate next to it is.
  Construction* other = Construction::Create(ConstructionDef("crate"), {1.2f, 0, 0});
  ASSERT_NE(other, nullptr);
  Physics::SyncTransforms();
  EXPECT_TRUE(crate->CheckIfOverlap());
}

TEST_F(BuildableTest, AnywhereSettlesOnTheMeanGroundHeightAndIgnoresOverlap) {
  Buildable* stake = Ghost("stake", {10, 0, 10});
  ASSERT_NE(stake, nullptr);
  // Uneven ground: a step of 1 under the +x ray only (the stake's radius is 0.5).
  Obstacle({10.75f, 0.5f, 10}, {0.5f, 1, 0.5f}, 9);
  const glm::vec3 settled = stake->FindBuildPosition({10, 0, 10});
  EXPECT_NEAR(settled.y, 0.25f, 1e-4f);  // (1 + 0 + 0 + 0) / 4
  EXPECT_FLOAT_EQ(settled.x, 10);

  // No ground under any ray: the height stays.
  const glm::vec3 off = stake->FindBuildPosition({100, 0.2f, 100});
  EXPECT_FLOAT_EQ(off.y, 0.2f);

  // A wall in the footprint does not matter to it; an obstacle under its centre does.
  stake->transform().SetPosition({-10, 0, -10});
  Obstacle({-9.7f, 0.5f, -10}, {0.2f, 1, 1});
  EXPECT_TRUE(stake->CheckIfCanBuild());
  Obstacle({-10, 0.05f, -10}, {0.1f, 0.1f, 0.1f});
  EXPECT_FALSE(stake->CheckIfCanBuild());
}

TEST_F(BuildableTest, TheGhostBlocksNothingAndTurnsRedAndSeeThroughOnABadSpot) {
  Buildable* crate = Ghost("crate", {6, 0, -6});
  ASSERT_NE(crate, nullptr);
  for (const Ref<Collider>& c : crate->colliders) EXPECT_TRUE(c->is_trigger);
  EXPECT_FALSE(crate->GetSelectable()->enabled());
  EXPECT_FALSE(crate->GetDestructible()->enabled());

  MeshRenderer* model = crate->renders.at(0).get();
  ASSERT_EQ(model->materials.size(), 2u);
  Frames(1);
  EXPECT_EQ(model->materials[0].blend_mode, BlendMode::Fade);
  EXPECT_EQ(model->materials[0].color, crate->materials_color[0] * Buildable::kValidTint);

  Obstacle({6, 0.5f, -6}, {0.4f, 1, 0.4f});
  Frames(1);
  for (const Material& m : model->materials) {
    EXPECT_EQ(m.color, Buildable::kInvalidTint);  // red replaces the colour
    EXPECT_EQ(m.blend_mode, BlendMode::Fade);
    EXPECT_EQ(m.renderQueue(), 3000);
  }

  // The same tint again does no work: a slot changed behind its back stays.
  model->materials[1].color = glm::vec4(0, 1, 0, 1);
  crate->SetModelColor(Buildable::kInvalidTint, true);
  EXPECT_EQ(model->materials[1].color, glm::vec4(0, 1, 0, 1));

  // Rays that skip triggers pass the ghost, and meet the built crate (beside
  // the obstacle under its centre).
  const Bounds box = crate->colliders.at(0)->bounds();
  const glm::vec3 above = box.center + glm::vec3(box.extents.x * 0.8f, 5, 0);
  RaycastHit hit;
  const auto solid_below = [&] {
    return Physics::Raycast(above, {0, -1, 0}, hit, 10, LayerMask::kEverything, true) &&
           hit.collider->transform().IsChildOf(&crate->transform());
  };
  EXPECT_FALSE(solid_below());
  crate->FinishBuild();
  for (const Ref<Collider>& c : crate->colliders) EXPECT_FALSE(c->is_trigger);
  EXPECT_TRUE(solid_below());
  EXPECT_TRUE(crate->GetSelectable()->enabled());
  EXPECT_EQ(model->materials[0], crate->materials[0]);  // opaque, its own colour
  EXPECT_EQ(model->materials[1], crate->materials[1]);
}

TEST_F(BuildableTest, OnAPhoneTheGhostIsHiddenUntilItsSpotIsChosen) {
  TheGame::SetMobile(true);
  Buildable* crate = Ghost("crate", {6, 0, 6});
  ASSERT_NE(crate, nullptr);
  EXPECT_FALSE(crate->renders.at(0)->enabled());
  crate->SetBuildPosition({7, 0, 7});
  EXPECT_TRUE(crate->renders.at(0)->enabled());
  EXPECT_EQ(crate->transform().position(), glm::vec3(7, 0, 7));
  crate->SetBuildPosition({9, 0, 9});  // once per build
  EXPECT_EQ(crate->transform().position(), glm::vec3(7, 0, 7));
}

}  // namespace
}  // namespace hollowfen::testing_build
