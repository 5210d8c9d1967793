// Ground items: dropping and re-creating them from their records, taking,
// spoiling and rotting, and snapping to the ground with the physics ray.
#include "core/the_game.h"
#include "world/world_fixture.h"

using namespace hollowfen;
using namespace hollowfen::testing_world;

namespace {

// Checks items lying in the world against the saved record behind them. The tests compare the live
// object, Item::item_list and the entries in Record(), which have to agree after a drop, a take or
// some ageing. A reload keeps the record but not the objects: dropped items come back through the
// TheGame component that Game() makes, while placed ones are placed again by the test. The same
// component ages the drops, so a test about spoilage creates it before stepping time.
class ItemTest : public WorldTest {
 protected:
  // Spoilage in game hours at the default speed: one game hour is 150 s.
  void StepHours(float hours) { scene_->Step(hours * 150.0f); }
  TheGame* Game() { return scene_->CreateObject("Game")->AddComponent<TheGame>(); }
};

TEST_F(ItemTest, CreateRecordsTheDropAndTheGameLoopBringsItBack) {
  ItemData* berry = Define("berry", DurabilityType::Spoilage, 48);
  // The 30 differs from the definition's 48, so the check on the record shows that the durability
  // passed in is the one stored.
  Item* dropped = Item::Create(berry, {1, 2, 3}, 4, 30);
  ASSERT_NE(dropped, nullptr);
  const std::string uid = dropped->GetUID();
  const auto rec = Record().GetDroppedItem(uid);
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->item_id, "berry");
  EXPECT_EQ(rec->scene, "Meadow");
  EXPECT_EQ(rec->quantity, 4);
  EXPECT_FLOAT_EQ(rec->durability, 30);
  EXPECT_TRUE(dropped->was_spawned);
  EXPECT_EQ(dropped->quantity, 4);
  EXPECT_EQ(Item::GetByUID(uid), dropped);
  EXPECT_EQ(Item::Create(nullptr, {0, 0, 0}, 1, 0), nullptr);

  // A drop recorded in another scene, and one whose item no longer exists.
  Record().AddDroppedItem("berry", "Cave", {0, 0, 0}, 1, 10);
  // The uid comes from the new record because this drop has no live object to ask, and it is kept
  // as a string for use after the reload.
  const std::string lost = Record().AddDroppedItem("removed_item", "Meadow", {0, 0, 0}, 1, 10)->uid;

  SaveAndReload();
  Game();
  scene_->Step(0.0f);
  GameObject* spawns = scene_->Find("SaveFileSpawns");
  ASSERT_NE(spawns, nullptr);
  // Three drops are on record but one is live: the Cave drop belongs to another scene, and
  // removed_item has no definition to build from.
  ASSERT_EQ(Item::item_list.size(), 1u);
  Item* back = Item::GetByUID(uid);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->transform().parent(), &spawns->transform());
  EXPECT_EQ(back->transform().position(), glm::vec3(1, 2, 3));
  EXPECT_EQ(back->quantity, 4);
  EXPECT_EQ(back->data, ItemData::Get("berry"));
  EXPECT_TRUE(Record().GetDroppedItem(lost));  // the record stays
  // Called directly, Spawn returns null both for a record whose item is undefined and for a uid
  // with no record, so a caller has to test the result.
  EXPECT_EQ(Item::Spawn(lost, spawns), nullptr);
  EXPECT_EQ(Item::Spawn("no_such_uid", spawns), nullptr);
}

TEST_F(ItemTest, AnItemAlreadyInTheSceneIsNotSpawnedTwice) {
  Define("stone");
  // Create leaves a record as well as a live object, so the loop starting below meets a recorded
  // drop that is already present and must skip it.
  Item* first = Item::Create(ItemData::Get("stone"), {0, 0, 0}, 1, 0);
  Game();
  scene_->Step(0.0f);
  EXPECT_EQ(Item::item_list.size(), 1u);
  EXPECT_EQ(Item::item_list[0], first);
}

TEST_F(ItemTest, ATakenSceneItemStaysRemoved) {
  ItemData* stone = Define("stone", DurabilityType::UsageCount, 50);
  Item* placed = PlaceItem(stone, {0, 0, 0}, "stone_1", 2);
  Item* other = PlaceItem(stone, {3, 0, 0}, "stone_2");
  std::vector<int> fx_slots;
  WorldLinks::Get().take_fx = [&](const ItemData*, const glm::vec3&, int slot) { fx_slots.push_back(slot); };
  ASSERT_TRUE(placed->CanTakeItem());
  placed->TakeItem();
  EXPECT_FALSE(placed->CanTakeItem());  // taken already, even before it goes
  // The object stays until the frame runs, so a second take can still be asked for. The stack of 2
  // must count once, giving 2 stones and a single effect, not 4 and two.
  placed->TakeItem();
  EXPECT_EQ(Record().CountItemType("stone"), 2);
  EXPECT_FLOAT_EQ(Record().GetItemSlot(0)->durability, 50);  // the definition's
  EXPECT_EQ(fx_slots, std::vector<int>{0});
  EXPECT_TRUE(Record().IsObjectRemoved("stone_1"));
  Step(kDt);
  EXPECT_EQ(Item::GetByUID("stone_1"), nullptr);
  (void)other;

  SaveAndReload();
  // Held through a Ref because the object is expected to vanish during the step, when a plain
  // pointer could no longer be tested.
  Ref<GameObject> again(&PlaceItem(stone, {0, 0, 0}, "stone_1")->gameObject());
  PlaceItem(stone, {3, 0, 0}, "stone_2");
  scene_->Step(kDt);
  EXPECT_FALSE(again);
  EXPECT_NE(Item::GetByUID("stone_2"), nullptr);
}

// A drop is forgotten by deleting its record, where a placed item has its uid marked as removed.
// Its durability also comes from the record (7.5) and not from the definition (24).
TEST_F(ItemTest, TakingASpawnedStackUsesItsRecord) {
  ItemData* meat = Define("meat", DurabilityType::Spoilage, 24);
  Item* drop = Item::Create(meat, {0, 0, 0}, 3, 7.5f);
  const std::string uid = drop->GetUID();
  drop->TakeItem();
  EXPECT_FALSE(Record().GetDroppedItem(uid));
  EXPECT_FALSE(Record().IsObjectRemoved(uid));
  EXPECT_EQ(Record().GetItemSlot(0)->quantity, 3);
  EXPECT_FLOAT_EQ(Record().GetItemSlot(0)->durability, 7.5f);
}

TEST_F(ItemTest, NoRoomNoTake) {
  ItemData* berry = Define("berry", DurabilityType::None, 0, 10);
  Define("rock", DurabilityType::None, 0, 1);
  // Rocks stack to 1 and fill every slot but the first, so slot 0 is the only room. With 7 of 10
  // berries there, 5 more would make 12 and are refused, while 3 make exactly 10 and fit.
  for (int slot = 1; slot < PlayerData::inventory_size; ++slot) Record().AddItemAt("rock", slot, 1, 0);
  Record().AddItemAt("berry", 0, 7, 0);  // room for 3 more
  Item* five = PlaceItem(berry, {0, 0, 0}, "berries_5", 5);
  Item* three = PlaceItem(berry, {1, 0, 0}, "berries_3", 3);
  EXPECT_FALSE(five->CanTakeItem());
  // A stack that does not fit is refused whole: the count stays at 7 instead of being topped up to
  // 10, and the item is not marked as removed.
  five->TakeItem();
  EXPECT_EQ(Record().CountItemType("berry"), 7);
  EXPECT_FALSE(Record().IsObjectRemoved("berries_5"));
  EXPECT_TRUE(three->CanTakeItem());
  // These berries did fit a moment ago, so the refusal that follows can come only from the object
  // being inactive.
  three->gameObject().SetActive(false);
  EXPECT_FALSE(three->CanTakeItem());
}

TEST_F(ItemTest, SpoilingLeavesTheContainerRottingDoesNot) {
  ItemData* bottle = Define("bottle", DurabilityType::UsageCount, 3);
  ItemData* milk = Define("milk", DurabilityType::Spoilage, 2);
  milk->container_data = bottle;
  Game();
  Item* spoiled = Item::Create(milk, {0, 0, 0}, 2, 1);
  const std::string uid = spoiled->GetUID();
  // The milk starts with 1 hour left. Half an hour leaves 0.5, and the next 0.6 takes it to -0.1,
  // past the end.
  StepHours(0.5f);
  EXPECT_TRUE(Record().GetDroppedItem(uid));
  StepHours(0.6f);  // the game loop's pass reaches it first: the bottles stay
  EXPECT_FALSE(Record().GetDroppedItem(uid));
  ASSERT_EQ(Item::item_list.size(), 1u);
  Item* left = Item::item_list[0];
  EXPECT_EQ(left->data, bottle);
  // Two milks leave two bottles, as a new drop with its own record and the bottle's full
  // durability of 3.
  EXPECT_EQ(left->quantity, 2);
  EXPECT_FLOAT_EQ(Record().GetDroppedItem(left->GetUID())->durability, 3);

  // A record worn out some other way: the item itself rots, leaving nothing.
  Item* rotten = Item::Create(milk, {2, 0, 0}, 1, 2);
  // The item judges itself by its record, so writing zero there is enough to make it rot.
  Record().GetDroppedItem(rotten->GetUID())->durability = 0;
  Ref<GameObject> rotten_object(&rotten->gameObject());
  TheGame::Get()->Pause();
  StepHours(0.1f);
  EXPECT_TRUE(rotten_object);  // nothing while paused
  TheGame::Get()->Unpause();
  // With the loop running, its pass could reach the worn-out record first and leave a bottle,
  // which would make the final count 2 instead of 1.
  TheGame::Get()->SetEnabled(false);  // no ageing pass (as after the player's death)
  scene_->Step(kDt);
  EXPECT_FALSE(rotten_object);
  EXPECT_EQ(Item::item_list.size(), 1u);
}

TEST_F(ItemTest, ADropThatSpoiledElsewhereSpoilsInTheFirstFrameBack) {
  ItemData* milk = Define("milk", DurabilityType::Spoilage, 2);
  milk->container_data = Define("bottle");
  // A durability already below zero describes a drop whose time ran out while its scene was not
  // loaded.
  const std::string uid = Record().AddDroppedItem("milk", "Meadow", {4, 0, 0}, 1, -1)->uid;
  Game();
  scene_->Step(kDt);  // re-created at start, spoiled by the first ageing pass
  EXPECT_FALSE(Record().GetDroppedItem(uid));
  EXPECT_EQ(Item::GetByUID(uid), nullptr);
  ASSERT_EQ(Item::item_list.size(), 1u);
  EXPECT_EQ(Item::item_list[0]->data, milk->container_data);
  EXPECT_EQ(Item::item_list[0]->transform().position(), glm::vec3(4, 0, 0));
}

TEST_F(ItemTest, SnapsToTheGroundUnlessTheHoleIsTooDeep) {
  Ground(0.0f, {0, 0}, {10, 10});
  Ground(-25.0f, {20, 0}, {10, 10});  // a floor deeper than the ray reaches
  ItemData* stone = Define("stone");

  struct Case {
    glm::vec3 at;
    float expected_y;
    const char* why;
  };
  // The longest fall that must still snap is 19.9. The deep floor lies 3 + 25 = 28 below its item,
  // out of reach, so that item keeps its height.
  const Case cases[] = {
      {{0, 10, 0}, 0.0f, "falls onto the ground"},  {{1, 0.05f, 1}, 0.05f, "already grounded: stays"},
      {{2, 19.9f, 0}, 0.0f, "within the long ray"}, {{20, 3, 0}, 3.0f, "over a deep hole: stays"},
      {{40, 3, 0}, 3.0f, "nothing below: stays"},
  };
  std::vector<Item*> items;
  for (const Case& c : cases) items.push_back(Item::Create(stone, c.at, 1, 0));
  scene_->Step(kDt);
  for (size_t i = 0; i < items.size(); ++i)
    EXPECT_NEAR(items[i]->transform().position().y, cases[i].expected_y, 1e-3f) << cases[i].why;

  // Without snap_to_ground it stays in the air.
  GameObject* go = Build("Floating", {0, 5, 0}, [&](GameObject& g) {
    g.AddComponent<Selectable>();
    auto* item = g.AddComponent<Item>();
    item->data = stone;
    // Switched off while the object is being built, because the snap happens as early as the first
    // frame.
    item->snap_to_ground = false;
  });
  scene_->Step(kDt);
  EXPECT_FLOAT_EQ(go->transform().position().y, 5.0f);
}

TEST_F(ItemTest, UsingAnItemAsksThePlayerToTakeIt) {
  ItemData* stone = Define("stone");
  Item* item = PlaceItem(stone, {0, 0, 0}, "stone_1");
  Item* taken = nullptr;
  WorldLinks::Get().take_item = [&](PlayerCharacter*, Item& it) { taken = &it; };
  EXPECT_TRUE(item->GetSelectable()->CanInteractWith());
  // Use does not pick the item up itself but passes it to the take_item link, so nothing enters
  // the inventory here.
  item->GetSelectable()->Use(nullptr, {0, 0, 0});
  EXPECT_EQ(taken, item);
  EXPECT_EQ(Item::GetNearest({0.5f, 0, 0}, 1), item);
  // The item is exactly 0.5 away, and a distance equal to the range does not count as inside it.
  EXPECT_EQ(Item::GetNearest({0.5f, 0, 0}, 0.5f), nullptr);
}

}  // namespace
