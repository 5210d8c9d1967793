// Constructions and plants through their records: built, saved, re-created at
// scene start, worn out, killed; plants growing, fruiting and regrowing.
#include <gtest/gtest.h>

#include "save/unique_id.h"
#include "world/build_fixture.h"
#include "world/destructible.h"
#include "world/item.h"
#include "world/selectable.h"

namespace hollowfen::testing_build {
namespace {

using ConstructionTest = BuildTest;
using PlantTest = BuildTest;

// Creates constructions and plants in the yard, lets time pass or forces a change, and compares
// the live objects with their entries in the player's record. The uid is the link between the two:
// growth replaces the object and a reload destroys it, so the tests keep the uid and look the
// object up again instead of reusing an old pointer. Times are chosen just before and just after
// each threshold.
TEST_F(ConstructionTest, ABuiltConstructionComesBackOnceWithItsUidAndNotAfterItDies) {
  Construction* crate = Construction::Create(ConstructionDef("crate"), {4, 0, 4});
  ASSERT_NE(crate, nullptr);
  const std::string uid = crate->GetUID();
  ASSERT_FALSE(uid.empty());
  ASSERT_NE(Record().GetConstructed(uid), nullptr);
  EXPECT_EQ(Record().GetConstructed(uid)->scene, "Yard");

  SaveAndReload();
  // Exactly one: the record must not be spawned twice at scene start.
  ASSERT_EQ(Construction::GetAll().size(), 1u);
  Construction* back = Construction::GetByUID(uid);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->transform().position(), glm::vec3(4, 0, 4));
  EXPECT_TRUE(back->was_spawned);
  EXPECT_EQ(back->transform().parent()->gameObject().name, "SaveFileSpawns");

  back->Kill();
  Frames(1);
  EXPECT_EQ(Record().GetConstructed(uid), nullptr);
  // The second reload shows that the death reached the save file too, not just the record in
  // memory.
  SaveAndReload();
  EXPECT_TRUE(Construction::GetAll().empty());
}

TEST_F(ConstructionTest, AGhostLeavesNoRecordAndARecordOfAnUnknownConstructionMakesNothing) {
  Construction* ghost = Construction::CreateBuildMode(ConstructionDef("crate"), {4, 0, 4});
  ASSERT_NE(ghost, nullptr);
  ghost->GetBuildable()->StartBuild();
  EXPECT_EQ(Record().built_constructions->size(), 0u);

  // This record exists but its id has no definition, while \"missing\" below has no record at all.
  // Spawn has to return null for both.
  const auto stray = Record().AddConstruction("no_such_thing", "Yard", {1, 0, 1}, glm::quat(1, 0, 0, 0), 1);
  EXPECT_EQ(Construction::Spawn(stray->uid, nullptr), nullptr);
  EXPECT_EQ(Construction::Spawn("missing", nullptr), nullptr);
}

TEST_F(ConstructionTest, ASpoilingConstructionIsKilledWhenItsDurabilityRunsOut) {
  // The tent lasts 2 game hours; one game hour passes per second here.
  Construction* tent = Construction::Create(ConstructionDef("tent"), {-4, 0, 4});
  ASSERT_NE(tent, nullptr);
  const std::string uid = tent->GetUID();
  // 2 hours less 1.5 leaves 0.5; the tolerance allows for a few frames of 0.02.
  Seconds(1.5f);
  ASSERT_NE(Record().GetConstructed(uid), nullptr);
  EXPECT_NEAR(Record().GetConstructed(uid)->durability, 0.5f, 0.05f);
  // 2.2 hours in total, past the tent's 2. Both the record and the object must be gone.
  Seconds(0.7f);
  EXPECT_EQ(Record().GetConstructed(uid), nullptr);
  EXPECT_EQ(Construction::GetByUID(uid), nullptr);
}

TEST_F(ConstructionTest, NearestAndByUidQueriesFollowTheRules) {
  Construction* a = Construction::Create(ConstructionDef("crate"), {3, 0, 0});
  Construction* b = Construction::Create(ConstructionDef("crate"), {-3, 0, 0});
  ASSERT_TRUE(a && b);
  // Both crates are exactly 3 away, so only the order of creation decides.
  EXPECT_EQ(Construction::GetNearest({0, 0, 0}, 10), a);       // a tie keeps the earlier
  EXPECT_EQ(Construction::GetNearest({0, 0, 0}, 3), nullptr);  // exactly at the range is not found
  EXPECT_EQ(Construction::GetByUID(b->GetUID()), b);
  EXPECT_EQ(Construction::GetByUID(""), nullptr);
}

TEST_F(PlantTest, StagesGrowInGameHoursAndWateringDoublesTheSpeed) {
  // Grow time 8 game hours, one game hour per second.
  Plant* dry = Plant::Create(PlantDef("crop"), {3, 0, 3}, 0);
  Plant* wet = Plant::Create(PlantDef("crop"), {-3, 0, 3}, 0);
  ASSERT_TRUE(dry && wet);
  const std::string dry_uid = dry->GetUID(), wet_uid = wet->GetUID();
  wet->AddWater(nullptr);
  EXPECT_TRUE(wet->HasWater());

  // Watered, the 8 hours take 4 seconds. 3.9 is just short of that and the next 0.3 brings it to
  // 4.2, when the dry crop is only about half way.
  Seconds(3.9f);
  EXPECT_EQ(Record().GetSowedPlant(wet_uid)->growth_stage, 0);
  Seconds(0.3f);
  EXPECT_EQ(Record().GetSowedPlant(wet_uid)->growth_stage, 1);
  EXPECT_EQ(Record().GetSowedPlant(dry_uid)->growth_stage, 0);
  // 8.2 seconds in total, so the dry crop has now passed its full 8 hours.
  Seconds(4.0f);
  EXPECT_EQ(Record().GetSowedPlant(dry_uid)->growth_stage, 1);

  // The grown stage is a new object with the same uid, and it never grows further.
  Plant* grown = Plant::GetByUID(dry_uid);
  ASSERT_NE(grown, nullptr);
  EXPECT_TRUE(grown->IsFullyGrown());
  EXPECT_EQ(Plant::GetAll().size(), 3u);  // both crops and the yard's own
}

TEST_F(PlantTest, AScenePlacedPlantThatGrowsLivesOnAsARecord) {
  Plant* old = Plant::GetByUID("old_crop");
  ASSERT_NE(old, nullptr);
  // A plant placed in the scene starts without a sowed record. Growing marks the original as
  // removed and records the next stage under a uid of its own.
  old->GrowPlant();
  EXPECT_TRUE(Record().IsObjectRemoved("old_crop"));
  // Stops the test here if there is no record, before front() would read an empty list.
  ASSERT_EQ(Record().sowed_plants->size(), 1u);
  const std::string uid = Record().sowed_plants->keys().front();
  EXPECT_EQ(Record().GetSowedPlant(uid)->growth_stage, 1);

  SaveAndReload();
  // The removal mark keeps the scene's own copy away; without it two plants would stand on one
  // spot after the reload.
  EXPECT_EQ(Plant::GetByUID("old_crop"), nullptr);
  Plant* back = Plant::GetByUID(uid);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->growth_stage, 1);
  EXPECT_EQ(back->transform().position(), glm::vec3(-5, 0, -5));
}

TEST_F(PlantTest, FruitSurvivesAStageChangeAndAHarvestThatKillsRegrowsAtStageZero) {
  // Harvested items leave the plant through this link. Here it writes straight into the record,
  // where HasItem can find them.
  WorldLinks::Get().gain_item = [](PlayerCharacter*, const ItemData* item, int quantity, const glm::vec3&) {
    PlayerData::Get()->AddItem(item->id, quantity, 0);
  };
  Plant* crop = Plant::Create(PlantDef("crop"), {3, 0, -3}, 0);
  ASSERT_NE(crop, nullptr);
  const std::string uid = crop->GetUID();
  Seconds(3.2f);  // fruit after 3 game hours
  ASSERT_TRUE(crop->HasFruit());
  // The fruit flag is kept under the plant's uid, which is how the next stage, a new object with
  // the same uid, still has its fruit.
  EXPECT_EQ(Record().GetUniqueID(uid + "_fruit"), 1);
  ASSERT_TRUE(crop->fruit_model);
  EXPECT_TRUE(crop->fruit_model->activeSelf());

  crop->GrowPlant();
  Frames(1);
  Plant* grown = Plant::GetByUID(uid);
  ASSERT_NE(grown, nullptr);
  EXPECT_TRUE(grown->HasFruit());

  grown->Harvest(nullptr);
  EXPECT_TRUE(Record().HasItem("fiber", 1));
  Frames(1);
  // It died of the harvest and a new crop stands in its place, recorded anew.
  EXPECT_EQ(Record().GetSowedPlant(uid), nullptr);
  // One record, and not under the old uid: the regrown crop has a new one.
  ASSERT_EQ(Record().sowed_plants->size(), 1u);
  const auto regrown = Record().GetSowedPlant(Record().sowed_plants->keys().front());
  EXPECT_EQ(regrown->growth_stage, 0);
  EXPECT_EQ(regrown->pos.ToVector3(), glm::vec3(3, 0, -3));
}

TEST_F(PlantTest, AGhostDoesNotGrow) {
  // The yard's own plant could grow during the 9 seconds and add a record, which would spoil the
  // count of zero below.
  scene().DestroyImmediate(&Plant::GetByUID("old_crop")->gameObject());
  Plant* ghost = Plant::CreateBuildMode(PlantDef("crop"), {3, 0, 3}, 0);
  ASSERT_NE(ghost, nullptr);
  ghost->GetBuildable()->StartBuild();
  // Longer than the crop's 8 hours, so a real plant would have changed stage by now.
  Seconds(9);
  EXPECT_EQ(Record().sowed_plants->size(), 0u);
  EXPECT_EQ(ghost->growth_progress, 0);
}

}  // namespace
}  // namespace hollowfen::testing_build
