// The character's side of items and actions: taking from the ground, gaining,
// dropping, eating, equipping, timed actions, sleep, fishing and the item
// queries, in a real scene with ground items and a provider.
#include <gtest/gtest.h>

#include "actions/action_sleep.h"
#include "core/the_game.h"
#include "platform/mathf.h"
#include "test_player_scene.h"
#include "world/item_provider.h"

namespace hollowfen::test {
namespace {

// Gives a PlayerCharacter item and action orders in a stepped scene and compares three places
// afterwards: the shared record with its inventory, equipment and attributes, the ground items,
// and the character's own busy state. Tests seed the record slot by slot, so slot numbers in the
// orders must match the seeding. Eating, dropping and equipping show in the record at once, while
// taking, timed actions, sleep and fishing need frames to pass before their result can be read.
// The pond fixture further down keeps its own stock, which a catch moves into the record.
class PlayerItems : public PlayerScene {};

// Adds up quantities rather than slots: one ground stack of 3 stones, once taken, counts as 3.
int Count(const PlayerData& record, const std::string& id) { return record.CountItemType(id); }

TEST_F(PlayerItems, TakesAGroundItemAfterTheTakeRoutine) {
  ItemData* stone = Define("stone");
  PlayerCharacter* p = MakePlayer();
  hollowfen::Item* item = PlaceItem(stone, {0, 0, 1}, 3);
  std::vector<hollowfen::Item*> taken;
  p->onTakeItem.AddListener([&](hollowfen::Item* i) { taken.push_back(i); });
  Frames(1);

  p->TakeItem(item);
  EXPECT_TRUE(p->IsDoingAction());
  // Event and turn come at once, before the item changes hands; the stones reach the record
  // somewhere between 0.3 s and 0.5 s later.
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0], item);
  EXPECT_NEAR(p->GetFacing().z, 1, 1e-4f);
  p->TakeItem(item);  // busy: refused
  EXPECT_EQ(taken.size(), 1u);
  Seconds(0.3f);
  EXPECT_EQ(Count(*record_, "stone"), 0);
  Seconds(0.2f);
  EXPECT_EQ(Count(*record_, "stone"), 3);
  EXPECT_FALSE(p->IsDoingAction());
  EXPECT_TRUE(ItemsOf(stone).empty());
}

TEST_F(PlayerItems, ClickingAnItemWalksThereAndTakesIt) {
  ItemData* stone = Define("stone");
  PlayerCharacter* p = MakePlayer();
  hollowfen::Item* item = PlaceItem(stone, {0, 0, 4}, 2);
  Frames(1);
  p->InteractWith(item->GetSelectable(), {5, 0, 5});  // not a surface: the point is ignored
  EXPECT_EQ(p->auto_move_target, glm::vec3(0, 0, 4));
  ASSERT_TRUE(StepUntil([&] { return Count(*record_, "stone") == 2; }, 4.0f));
  EXPECT_FALSE(p->auto_move);
  EXPECT_FALSE(p->auto_move_select);
  // Used from the edge of its use range (2), then eased out short of it.
  EXPECT_GT(PlayerPos().z, 1.9f);
  EXPECT_LT(PlayerPos().z, 3.0f);
}

TEST_F(PlayerItems, TakingRefusedWhenTheInventoryCannotHoldIt) {
  ItemData* stone = Define("stone", ItemType::Basic, 5);
  PlayerCharacter* p = MakePlayer();
  // 5 in each slot matches the stack size given to Define, so neither an empty slot nor a
  // part-filled stack remains.
  for (int slot = 0; slot < PlayerData::inventory_size; ++slot) record_->AddItemAt("stone", slot, 5, 0);
  hollowfen::Item* item = PlaceItem(stone, {0, 0, 1}, 1);
  Frames(1);
  // The room check comes before the action starts, so the character is not kept busy and the stone
  // stays on the ground, where it is counted again below.
  p->TakeItem(item);
  EXPECT_FALSE(p->IsDoingAction());
  // Gains that do not fit fall at the character's feet.
  p->GainItem(stone, 2, {3, 0, 3});
  // The first entry is the stone that was never taken, the second the pair that did not fit; it
  // lies at the player's position, not at the (3, 0, 3) handed to GainItem.
  ASSERT_EQ(ItemsOf(stone).size(), 2u);
  EXPECT_EQ(ItemsOf(stone)[1]->quantity, 2);
  EXPECT_LT(mathf::Distance(ItemsOf(stone)[1]->transform().position(), PlayerPos()), 0.01f);
}

TEST_F(PlayerItems, GainGoesIntoTheInventoryWithTheTakeEffect) {
  ItemData* berry = Define("berry");
  berry->durability = 12;
  PlayerCharacter* p = MakePlayer();
  // No slot is numbered -2, so reading 0 later proves that the hook ran and was told the slot that
  // was filled.
  int fx_slot = -2;
  WorldLinks::Get().take_fx = [&](const ItemData* d, const glm::vec3&, int slot) {
    if (d == berry) fx_slot = slot;
  };
  p->GainItem(berry, 4, {1, 0, 1});
  EXPECT_EQ(Count(*record_, "berry"), 4);
  EXPECT_EQ(fx_slot, 0);
  EXPECT_FLOAT_EQ(record_->GetItemSlot(0)->durability, 12);
  p->GainItem(nullptr, 4, {1, 0, 1});  // nothing
}

TEST_F(PlayerItems, DropsAWholeStackWithItsDurability) {
  ItemData* stone = Define("stone");
  PlayerCharacter* p = MakePlayer({2, 0, 1});
  record_->AddItemAt("stone", 3, 5, 7.5f);
  std::vector<hollowfen::Item*> dropped;
  p->onDropItem.AddListener([&](hollowfen::Item* i) { dropped.push_back(i); });
  int cancels = 0;
  WorldLinks::Get().cancel_selection = [&] { ++cancels; };

  p->DropItem(3);
  EXPECT_FALSE(record_->HasItemIn(3));
  ASSERT_EQ(dropped.size(), 1u);
  EXPECT_EQ(dropped[0]->quantity, 5);
  EXPECT_EQ(ItemsOf(stone).size(), 1u);
  // A ground item's durability is kept in the record under its unique id, so the slot's 7.5 has to
  // be carried over there, or it would be lost when the slot is emptied.
  auto record = record_->GetDroppedItem(dropped[0]->GetUID());
  ASSERT_TRUE(record);
  EXPECT_FLOAT_EQ(record->durability, 7.5f);
  EXPECT_EQ(record->quantity, 5);
  EXPECT_EQ(cancels, 1);

  p->DropItem(3);  // empty now
  EXPECT_EQ(dropped.size(), 1u);
  Define("ghost")->ground_template = nullptr;  // neither droppable nor buildable
  record_->AddItemAt("ghost", 4, 1, 0);
  p->DropItem(4);
  EXPECT_TRUE(record_->HasItemIn(4));
}

TEST_F(PlayerItems, ArrivingWithASelectedSlotDropsIt) {
  ItemData* stone = Define("stone");
  ItemData* hat = Define("hat", ItemType::Equipment);
  hat->equip_slot = EquipSlot::Head;
  PlayerCharacter* p = MakePlayer();
  record_->AddItemAt("stone", 0, 2, 0);
  record_->EquipItem(1, "hat", 3);
  Frames(1);
  p->MoveTo({0, 0, 2});
  // Both fields hold slot numbers, inventory and equipment in turn. 0 is a real slot, so nothing
  // to drop is told by -1.
  p->auto_move_drop = 0;
  p->auto_move_drop_equip = 1;
  ASSERT_TRUE(StepUntil([&] { return !p->auto_move; }, 3.0f));
  EXPECT_FALSE(record_->HasItemIn(0));
  EXPECT_FALSE(record_->GetEquippedItemSlot(1));
  ASSERT_EQ(ItemsOf(stone).size(), 1u);
  ASSERT_EQ(ItemsOf(hat).size(), 1u);
  EXPECT_EQ(ItemsOf(hat)[0]->quantity, 1);
  EXPECT_FLOAT_EQ(record_->GetDroppedItem(ItemsOf(hat)[0]->GetUID())->durability, 3);
  EXPECT_LT(mathf::Distance(ItemsOf(stone)[0]->transform().position(), {0, 0, 2}), 0.35f);
}

TEST_F(PlayerItems, EatingUsesOneAndLeavesTheContainer) {
  ItemData* bowl = Define("bowl");
  bowl->durability = 4;
  ItemData* soup = Define("soup", ItemType::Consumable);
  soup->container_data = bowl;
  soup->eat_hp = 5;
  soup->eat_hunger = 30;
  soup->eat_thirst = 10;
  soup->eat_bonus = {Effect(BonusType::SpeedBoost, 0.2f), Effect(BonusType::ArmorBoost, 0.5f)};
  soup->eat_bonus_duration = 2;
  ItemData* stone = Define("stone");
  PlayerCharacter* p = MakePlayer({0, 0, 0}, {Attribute(AttributeType::Health), Attribute(AttributeType::Hunger),
                                              Attribute(AttributeType::Thirst)});
  Frames(1);
  record_->SetAttributeValue(AttributeType::Health, 50);
  record_->SetAttributeValue(AttributeType::Hunger, 90);
  record_->AddItemAt("soup", 2, 3, 0);
  // Holding slot 0 with a stone sends the returned bowl to slot 1, the first free one, where its
  // durability is read below.
  record_->AddItemAt("stone", 0, 1, 0);

  // The item and the slot must agree, or a meal would take one thing from the record and grant the
  // effects of another.
  p->EatItem(soup, 0);   // another item in that slot
  p->EatItem(stone, 0);  // not food
  EXPECT_EQ(Count(*record_, "soup"), 3);
  EXPECT_EQ(Count(*record_, "stone"), 1);

  p->EatItem(soup, 2);
  EXPECT_EQ(Count(*record_, "soup"), 2);
  EXPECT_EQ(Count(*record_, "bowl"), 1);
  EXPECT_FLOAT_EQ(record_->GetItemSlot(1)->durability, 4);  // the container's own
  EXPECT_FLOAT_EQ(p->GetAttributeValue(AttributeType::Health), 55);
  EXPECT_FLOAT_EQ(p->GetAttributeValue(AttributeType::Hunger), 100);  // clamped at the maximum
  EXPECT_FLOAT_EQ(p->GetAttributeValue(AttributeType::Thirst), 100);
  EXPECT_FLOAT_EQ(p->GetAttributeValue(AttributeType::Happiness), 0);  // the character has none
  EXPECT_FLOAT_EQ(record_->GetTotalTimedBonus(BonusType::SpeedBoost), 0.2f);
  EXPECT_FLOAT_EQ(record_->GetTotalTimedBonus(BonusType::ArmorBoost), 0.5f);

  p->RemoveItem(2);  // used up without eating
  EXPECT_EQ(Count(*record_, "soup"), 1);
  // Removing one soup hands back a bowl just as eating does, so the container rule belongs to
  // using up the item, not to the meal.
  EXPECT_EQ(Count(*record_, "bowl"), 2);
}

TEST_F(PlayerItems, EquipsUnequipsAndUsesUpEquipment) {
  ItemData* can = Define("can", ItemType::Equipment);
  can->equip_slot = EquipSlot::Hand;
  ItemData* full = Define("full_can", ItemType::Equipment);
  full->equip_slot = EquipSlot::Hand;
  full->container_data = can;
  can->durability = 9;
  ItemData* stone = Define("stone");
  PlayerCharacter* p = MakePlayer();
  record_->AddItemAt("full_can", 4, 1, 2);
  record_->AddItemAt("stone", 5, 1, 0);

  p->EquipItem(stone, 5);  // not equipment
  EXPECT_TRUE(record_->HasItemIn(5));
  p->EquipItem(full, 4);
  EXPECT_FALSE(record_->HasItemIn(4));
  EXPECT_EQ(p->GetEquippedItemData(EquipSlot::Hand), full);

  p->RemoveEquipItem(0);  // poured out: the empty can takes its place
  EXPECT_EQ(p->GetEquippedItemData(EquipSlot::Hand), can);
  // The can replaces the full one in the hand slot and starts with its own 9, not the 2 left on
  // the full can.
  EXPECT_FLOAT_EQ(p->GetEquippedItem(EquipSlot::Hand)->durability, 9);

  p->UnEquipItem(can, 0);
  EXPECT_FALSE(p->GetEquippedItem(EquipSlot::Hand));
  EXPECT_EQ(Count(*record_, "can"), 1);

  // A full inventory keeps the item equipped.
  int can_slot = -1;
  // UnEquipItem chose the slot itself, so the can has to be searched for before it can be equipped
  // again.
  for (int slot = 0; slot < PlayerData::inventory_size; ++slot)
    if (record_->IsItemIn("can", slot)) can_slot = slot;
  p->EquipItem(can, can_slot);
  // Filling comes after equipping, because that empties the can's slot; filled any earlier, that
  // slot would stay open and the can could move back into it.
  for (int slot = 0; slot < PlayerData::inventory_size; ++slot)
    if (!record_->HasItemIn(slot)) record_->AddItemAt("stone", slot, 20, 0);
  p->UnEquipItem(can, 0);
  EXPECT_EQ(p->GetEquippedItemData(EquipSlot::Hand), can);
}

TEST_F(PlayerItems, TimedActionRunsItsCallbackAtTheEndAndRefusesASecond) {
  PlayerCharacter* p = MakePlayer();
  std::vector<std::pair<std::string, float>> anims;
  p->onTriggerAnim.AddListener([&](const std::string& a, float d) { anims.emplace_back(a, d); });
  Frames(1);
  int done = 0, second = 0;
  p->TriggerAction("dig", PlayerPos() + glm::vec3(1, 0, 0), 0.5f, [&] { ++done; });
  EXPECT_TRUE(p->IsDoingAction());
  // Refused outright, not queued: its callback has still not run at 0.6 s, though it asked for
  // only 0.1 s.
  p->TriggerAction("chop", PlayerPos() + glm::vec3(-1, 0, 0), 0.1f, [&] { ++second; });
  EXPECT_NEAR(p->GetFacing().x, 1, 1e-4f);  // the refused one did not turn it
  ASSERT_EQ(anims.size(), 1u);
  EXPECT_EQ(anims[0], (std::pair<std::string, float>("dig", 0.5f)));

  // Busy: walks do not move the body.
  p->MoveTo({0, 0, 3});
  // 0.3 s falls short of the 0.5 s action, and the second 0.3 s takes it past the end. The walk
  // order is kept meanwhile, not dropped.
  Seconds(0.3f);
  EXPECT_EQ(done, 0);
  EXPECT_LT(glm::length(PlayerPos() - glm::vec3(0, 0, 0)), 0.02f);
  Seconds(0.3f);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(second, 0);
  EXPECT_FALSE(p->IsDoingAction());
  // The walk goes on once the action is over.
  EXPECT_TRUE(StepUntil([&] { return !p->auto_move; }, 3.0f));
}

TEST_F(PlayerItems, ActionsReachTheCharacterThroughTheWorldHooks) {
  PlayerCharacter* p = MakePlayer();
  ItemData* berry = Define("berry");
  const WorldLinks& links = WorldLinks::Get();
  ASSERT_TRUE(links.trigger_action && links.gain_item && links.take_item && links.character_position);
  int done = 0;
  links.trigger_action(p, "", PlayerPos(), 0.1f, [&] { ++done; });
  Seconds(0.2f);
  EXPECT_EQ(done, 1);
  links.gain_item(p, berry, 2, PlayerPos());
  EXPECT_EQ(Count(*record_, "berry"), 2);
  EXPECT_EQ(links.character_position(p), PlayerPos());
  ASSERT_TRUE(TheGame::Links().player_position);
  EXPECT_EQ(TheGame::Links().player_position(), PlayerPos());
  scene_->DestroyImmediate(&p->gameObject());
  EXPECT_EQ(PlayerCharacter::Get(), nullptr);
  // Destroying the character also takes its hooks down, so callers must test that a hook is set
  // before using it, or they would call into nothing.
  EXPECT_FALSE(WorldLinks::Get().trigger_action);
  EXPECT_FALSE(TheGame::Links().is_player_dead);
}

// The rates count per game hour, so the tenth of an hour slept below gives +2 health, -1 thirst
// and +5 happiness. The bed is returned by value, and the caller has to keep it alive while the
// character sleeps on it.
ActionSleep TestBed() {
  ActionSleep bed;
  bed.sleep_hp_hour = 20;
  bed.sleep_thirst_hour = -10;
  bed.sleep_hapiness_hour = 50;
  return bed;
}

TEST_F(PlayerItems, SleepRestoresAtTheBedsRatesUntilTheCharacterMoves) {
  PlayerCharacter* p = MakePlayer({0, 0, 0}, {Attribute(AttributeType::Health), Attribute(AttributeType::Thirst),
                                              Attribute(AttributeType::Happiness)});
  Frames(1);
  record_->SetAttributeValue(AttributeType::Health, 40);
  record_->SetAttributeValue(AttributeType::Thirst, 40);
  record_->SetAttributeValue(AttributeType::Happiness, 40);
  const ActionSleep bed = TestBed();
  p->Sleep(&bed);
  EXPECT_TRUE(p->IsSleeping());
  EXPECT_FLOAT_EQ(game_->speed_multiplier, 8);
  // 8 x 24 game hours an hour: one game hour in 18.75 s, here 1/10 hour.
  Seconds(1.875f);
  EXPECT_NEAR(p->GetAttributeValue(AttributeType::Health), 42, 0.05f);
  EXPECT_NEAR(p->GetAttributeValue(AttributeType::Thirst), 39, 0.05f);
  EXPECT_NEAR(p->GetAttributeValue(AttributeType::Happiness), 45, 0.05f);
  EXPECT_TRUE(p->IsSleeping());

  p->MoveTo({0, 0, 3});
  // A walk order ends the sleep within a second of frames, and waking has to put the game speed
  // back from 8 to 1, or the whole game would keep running fast.
  ASSERT_TRUE(StepUntil([&] { return !p->IsSleeping(); }, 1.0f));
  EXPECT_FLOAT_EQ(game_->speed_multiplier, 1);
  EXPECT_EQ(p->sleep_target, nullptr);
}

class PlayerFishing : public PlayerScene {
 protected:
  ItemProvider* Pond(const ItemData* fish, int stock) {
    GameObject* go = Build("Pond", {0, 0, 2}, [&](GameObject& g) {
      g.AddComponent<Selectable>()->surface = true;
      auto* provider = g.AddComponent<ItemProvider>();
      provider->item = fish;
      provider->item_max = stock;
    });
    auto* provider = go->GetComponent<ItemProvider>();
    provider->nb_item = stock;
    return provider;
  }
};

TEST_F(PlayerFishing, CatchesAfterThreeStillSecondsAndIsInterruptedByMoving) {
  ItemData* fish = Define("fish");
  PlayerCharacter* p = MakePlayer();
  ItemProvider* pond = Pond(fish, 2);
  Frames(1);

  p->FishItem(pond, 1);
  EXPECT_TRUE(p->IsFishing());
  EXPECT_TRUE(p->IsDoingAction());
  Seconds(0.5f);
  EXPECT_FALSE(p->IsDoingAction());  // only the first 0.4 s keep it busy
  EXPECT_TRUE(p->IsFishing());
  // 3.5 s in all, enough for the busy 0.4 s followed by three seconds of standing still.
  Seconds(3.0f);
  EXPECT_FALSE(p->IsFishing());
  EXPECT_EQ(Count(*record_, "fish"), 1);
  EXPECT_EQ(pond->nb_item, 1);

  p->FishItem(pond, 1);
  Seconds(1.0f);
  // The order comes 1 s in, past the busy phase, so the character can walk at once. A further 3 s
  // makes 4 in all, longer than a full catch, so the unchanged counts prove the interruption.
  p->MoveTo({3, 0, 0});
  Seconds(3.0f);
  EXPECT_FALSE(p->IsFishing());
  EXPECT_EQ(Count(*record_, "fish"), 1);  // nothing caught
  EXPECT_EQ(pond->nb_item, 1);            // the pond keeps its fish

  pond->nb_item = 0;
  p->FishItem(pond, 1);
  EXPECT_FALSE(p->IsFishing());
}

TEST_F(PlayerItems, ItemQueriesFollowTheRecordsOrder) {
  GroupData* food = Group("food");
  GroupData* tool = Group("tool");
  ItemData* apple = Define("apple");
  apple->groups = {food};
  ItemData* pear = Define("pear");
  pear->groups = {food};
  ItemData* axe = Define("axe", ItemType::Equipment);
  axe->groups = {tool};
  axe->equip_slot = EquipSlot::Hand;
  PlayerCharacter* p = MakePlayer();

  EXPECT_FALSE(p->HasItemInGroup(food));
  EXPECT_EQ(p->GetFirstItemInGroup(food), nullptr);
  // Slot 6 is filled before slot 2, so pear coming back first shows that the search follows
  // insertion, not slot numbers.
  record_->AddItemAt("pear", 6, 1, 0);
  record_->AddItemAt("apple", 2, 1, 0);
  EXPECT_TRUE(p->HasItemInGroup(food));
  EXPECT_TRUE(p->HasItem(pear));
  EXPECT_EQ(p->GetFirstItemInGroup(food), pear);  // added first, enumerated first
  EXPECT_FALSE(p->HasItemInGroup(tool));
  record_->EquipItem(0, "axe", 1);
  EXPECT_TRUE(p->HasItemInGroup(tool));
  EXPECT_TRUE(p->HasEquippedItemInGroup(tool));
  EXPECT_EQ(p->GetEquippedItemInGroup(tool)->item_id, "axe");
  EXPECT_FALSE(p->HasEquippedItemInGroup(food));

  GameObject* fire = Build("Fire", {0, 0, 1.5f}, [&](GameObject& g) {
    auto* s = g.AddComponent<Selectable>();
    s->groups = {tool};
    s->use_range = 2;
  });
  EXPECT_TRUE(p->IsNearGroup(tool));
  // The comparison is strict: 1.5 is under 2 and counts as near, 2 itself does not.
  fire->transform().SetPosition({0, 0, 2});  // exactly at the use range
  EXPECT_FALSE(p->IsNearGroup(tool));
  EXPECT_FALSE(p->IsNearGroup(food));
}

}  // namespace
}  // namespace hollowfen::test
