// The character's crafting and building in a yard loaded from real content:
// recipes tested and paid, items made, and build mode from the ghost to the
// finished construction, with the rules for bad spots, touch, cancelling and
// ingredients that vanish on the way.
#include <gtest/gtest.h>

#include "data/group_data.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/transform.h"
#include "world/build_fixture.h"
#include "world/item.h"
#include "world/selectable.h"

namespace hollowfen::testing_build {
namespace {

class PlayerBuildTest : public BuildTest {
 protected:
  void Give(const char* id, int quantity) { Record().AddItem(id, quantity, 0); }
  int Count(const char* id) const { return Record().CountItemType(id); }
  void PressAction() {
    Input::BeginFrame();
    Input::KeyEvent("Space", true);
    SceneManager::Frame(kDt);
    Input::BeginFrame();
    Input::KeyEvent("Space", false);
    SceneManager::Frame(kDt);
  }
  Buildable* StartCrate() {
    player_->CraftCraftable(ConstructionDef("crate"));
    return player_->GetCurrentBuildable();
  }
  // Where the pointer would have put the ghost.
  static void Point(Buildable* ghost, const glm::vec3& pos) {
    ghost->transform().SetPosition(pos);
    Physics::SyncTransforms();
  }
  // A station of the fire group with a use range of 3.
  GameObject* Fire(const glm::vec3& pos) {
    GameObject* go = scene().CreateObject("Fire");
    go->SetActive(false);
    go->transform().SetPosition(pos);
    auto* s = go->AddComponent<Selectable>();
    s->use_range = 3;
    s->groups = {AssetDatabase::Find<GroupData>("fire")};
    go->SetActive(true);
    return go;
  }
};

TEST_F(PlayerBuildTest, CanCraftNeedsEveryIngredientAndTheStationNearOrEquipped) {
  const ItemData* soup = ItemDef("soup");  // two water and a stone, near a fire
  Give("water", 2);
  EXPECT_FALSE(player_->CanCraft(soup, true));  // no stone
  EXPECT_EQ(Count("water"), 2);
  Give("stone", 1);
  EXPECT_TRUE(player_->CanCraft(soup, true));
  EXPECT_FALSE(player_->CanCraft(soup, false));  // no fire near

  GameObject* fire = Fire({2.5f, 0, 0});
  EXPECT_TRUE(player_->CanCraft(soup, false));
  fire->transform().SetPosition({3.0f, 0, 0});  // exactly at its use range
  EXPECT_FALSE(player_->CanCraft(soup, false));

  Record().EquipItem(ItemData::GetEquipIndex(EquipSlot::Hand), "tongs", 0);  // tongs count as fire
  EXPECT_TRUE(player_->CanCraft(soup, false));
}

TEST_F(PlayerBuildTest, PayingTakesTheIngredientsAndGivesTheContainersBack) {
  Give("water", 3);
  Give("stone", 2);
  Record().EquipItem(ItemData::GetEquipIndex(EquipSlot::Hand), "tongs", 0);
  player_->CraftCraftable(ItemDef("soup"));
  EXPECT_EQ(Count("water"), 1);
  EXPECT_EQ(Count("bottle"), 2);
  EXPECT_EQ(Count("stone"), 1);
  EXPECT_EQ(Count("soup"), 1);

  // Without the means nothing changes.
  Record().UnequipItem(ItemData::GetEquipIndex(EquipSlot::Hand));
  player_->CraftCraftable(ItemDef("soup"));
  EXPECT_EQ(Count("water"), 1);
  EXPECT_EQ(Count("soup"), 1);
}

TEST_F(PlayerBuildTest, ACraftThatDoesNotFitLandsAtTheFeet) {
  Give("fiber", 2);  // one is left after paying, so the slot stays taken
  for (int slot = 1; slot < PlayerData::inventory_size; ++slot) Record().AddItemAt("wood", slot, 20, 0);
  player_->CraftItem(ItemDef("rope"), true);
  EXPECT_EQ(Count("fiber"), 1);
  EXPECT_EQ(Count("rope"), 0);
  int ropes = 0;
  for (Item* item : Item::GetAll())
    if (item->data == ItemDef("rope")) {
      ropes += item->quantity;
      EXPECT_LT(glm::distance(item->transform().position(), player_->transform().position()), 0.01f);
    }
  EXPECT_EQ(ropes, 3);
}

TEST_F(PlayerBuildTest, BuildModePaysOnlyWhenTheBuildCompletesAfterTheWalk) {
  Give("wood", 2);
  Give("stone", 1);
  Buildable* ghost = StartCrate();
  ASSERT_NE(ghost, nullptr);
  EXPECT_TRUE(player_->IsBuildMode());
  EXPECT_EQ(Count("wood"), 2);

  // Without touch controls a click on a bad spot confirms nothing.
  Obstacle({6, 0.5f, 0}, {0.5f, 1, 0.5f});
  Point(ghost, {6, 0, 0});
  player_->OnClickFloor({6, 0, 0});
  EXPECT_FALSE(player_->clicked_build);
  EXPECT_FALSE(ghost->position_set);
  EXPECT_TRUE(player_->auto_move);  // the click's own walk still happens

  Point(ghost, {6, 0, 4});
  player_->OnClickFloor({6, 0, 4});
  EXPECT_TRUE(player_->clicked_build);
  EXPECT_TRUE(ghost->position_set);
  EXPECT_EQ(Count("wood"), 2);

  ASSERT_TRUE(Until([&] { return player_->GetCurrentBuildable() == nullptr; }, 6));
  EXPECT_LT(glm::distance(player_->transform().position(), glm::vec3(6, 0, 4)), ghost->build_distance + 0.2f);
  EXPECT_EQ(Count("wood"), 0);
  EXPECT_EQ(Count("stone"), 0);
  EXPECT_FALSE(ghost->IsBuilding());
  EXPECT_FALSE(ghost->colliders.at(0)->is_trigger);
  EXPECT_EQ(Record().built_constructions->size(), 1u);
  EXPECT_TRUE(player_->IsDoingAction());  // busy building for a second
  Seconds(1.1f);
  EXPECT_FALSE(player_->IsDoingAction());
}

TEST_F(PlayerBuildTest, WithTouchControlsABadTapFixesTheGhostWithoutWalking) {
  TheGame::SetMobile(true);
  Give("wood", 2);
  Give("stone", 1);
  Buildable* ghost = StartCrate();
  ASSERT_NE(ghost, nullptr);
  Obstacle({5, 0.5f, 5}, {0.5f, 1, 0.5f});
  Point(ghost, {5, 0, 5});
  player_->TryBuildAt({5, 0, 5});
  EXPECT_TRUE(ghost->position_set);
  EXPECT_FALSE(player_->clicked_build);
  EXPECT_EQ(ghost->transform().position(), glm::vec3(5, 0, 5));

  // The action key builds where it stands only once the spot is good.
  PressAction();
  EXPECT_EQ(player_->GetCurrentBuildable(), ghost);
  EXPECT_EQ(Count("wood"), 2);
}

TEST_F(PlayerBuildTest, IngredientsGoneOnTheWayKeepTheGhostAndTheActionKeyBuildsLater) {
  Give("wood", 2);
  Give("stone", 1);
  Buildable* ghost = StartCrate();
  ASSERT_NE(ghost, nullptr);
  Point(ghost, {-5, 0, 3});
  player_->TryBuildAt({-5, 0, 3});
  ASSERT_TRUE(player_->clicked_build);
  Record().RemoveItem("stone", 1);  // dropped on the way

  Seconds(4);
  EXPECT_EQ(player_->GetCurrentBuildable(), ghost);
  EXPECT_TRUE(ghost->IsBuilding());
  EXPECT_EQ(Count("wood"), 2);
  EXPECT_EQ(Record().built_constructions->size(), 0u);

  Give("stone", 1);
  PressAction();
  EXPECT_EQ(player_->GetCurrentBuildable(), nullptr);
  EXPECT_EQ(Count("wood"), 0);
  EXPECT_EQ(Record().built_constructions->size(), 1u);
}

TEST_F(PlayerBuildTest, TheActionKeyBuildsAFarGhostAtOnceAndCancellingPaysNothingBack) {
  Give("wood", 4);
  Give("stone", 2);
  Buildable* far = StartCrate();
  ASSERT_NE(far, nullptr);
  Point(far, {15, 0, 15});
  PressAction();
  EXPECT_EQ(player_->GetCurrentBuildable(), nullptr);
  EXPECT_EQ(far->transform().position(), glm::vec3(15, 0, 15));
  EXPECT_LT(glm::length(player_->transform().position()), 0.5f);  // it did not walk
  EXPECT_EQ(Count("wood"), 2);

  Seconds(1.1f);
  Buildable* ghost = StartCrate();
  ASSERT_NE(ghost, nullptr);
  Point(ghost, {-4, 0, -2});
  player_->TryBuildAt({-4, 0, -2});
  ASSERT_TRUE(player_->clicked_build);
  player_->CancelBuilding();
  Frames(1);
  EXPECT_EQ(player_->GetCurrentBuildable(), nullptr);
  EXPECT_FALSE(player_->clicked_build);
  EXPECT_EQ(Construction::GetAll().size(), 1u);
  EXPECT_EQ(Count("wood"), 2);
  EXPECT_EQ(Count("stone"), 1);
}

TEST_F(PlayerBuildTest, AKitBuildsOneAheadAndKeepsItsWear) {
  Record().AddItemAt("crate_kit", 3, 1, 4.0f);
  player_->BuildItem(3, {20, 0, 20});
  EXPECT_FALSE(Record().HasItemIn(3));
  ASSERT_EQ(Construction::GetAll().size(), 1u);
  Construction* crate = Construction::GetAll().front();
  const glm::vec3 ahead = player_->transform().position() + player_->transform().forward();
  EXPECT_LT(glm::distance(crate->transform().position(), ahead), 0.01f);
  EXPECT_FLOAT_EQ(Record().GetConstructed(crate->GetUID())->durability, 4.0f);
}

TEST_F(PlayerBuildTest, CraftingACreatureSaysItCannotYet) {
  LogCapture log;
  CharacterData chick;
  chick.id = "chick";
  EXPECT_EQ(player_->CraftCharacter(&chick, false), nullptr);
  EXPECT_TRUE(log.Contains("chick"));
}

}  // namespace
}  // namespace hollowfen::testing_build
