// The actions on world objects with the real character and record: what
// each one's condition allows, what it changes when it ends, and what it
// refuses (far from the water, no rod, a spot without an id, a full pack).
#include "actions/action_attack.h"
#include "actions/action_cut_plant.h"
#include "actions/action_destroy.h"
#include "actions/action_dig_auto.h"
#include "actions/action_drink_pond.h"
#include "actions/action_fish.h"
#include "actions/action_harvest.h"
#include "actions/action_scene.h"
#include "actions/action_set_trap.h"
#include "actions/action_sleep.h"
#include "actions/action_storage.h"
#include "actions/action_take.h"
#include "actions/action_water_plant.h"
#include "ui/storage_bar.h"
#include "world/construction.h"
#include "world/dig_spot.h"
#include "world/item_provider.h"
#include "world/plant.h"
#include "world/trap.h"

namespace hollowfen::test {
namespace {

// Fixture for actions on objects in the world. The character is made by each test and not in
// SetUp, so it can start where the test needs it. Plants are sown in the record and the scene
// under one id, and many checks step time, since a timed action takes effect when it ends.
class WorldObjectActions : public ActionScene {
 protected:
  void TearDown() override {
    // Same duty as in the slot tests: no raw pointer may stay in the global list once its owner is
    // gone. Erasing one that is no longer there does nothing.
    for (PlantData* p : plants_) std::erase(PlantData::plant_data, p);
    ActionScene::TearDown();
  }

  PlayerCharacter* Player(const glm::vec3& pos = {0, 0, 0}) {
    MakePlayer(pos, {Attribute(AttributeType::Health), Attribute(AttributeType::Hunger),
                     Attribute(AttributeType::Thirst), Attribute(AttributeType::Happiness)});
    Frames(1);
    return player_;
  }

  // The setup runs inside Build's callback, after the Selectable is added, so extra components are
  // in place before the caller gets the object.
  Selectable* Object(const glm::vec3& pos, const std::function<void(GameObject&)>& setup = {}) {
    GameObject* go = Build("Object", pos, [&](GameObject& g) {
      g.AddComponent<Selectable>();
      if (setup) setup(g);
    });
    return go->GetComponent<Selectable>();
  }

  // A pond: a water sphere of radius 2 around `pos`.
  Selectable* Pond(const glm::vec3& pos, const ItemData* fish = nullptr, int stock = 0) {
    // Without fish the pond has water but no provider, so it serves for drinking and is refused
    // for fishing.
    return Object(pos, [&](GameObject& g) {
      g.AddComponent<SphereCollider>()->radius = 2;
      if (!fish) return;
      auto* provider = g.AddComponent<ItemProvider>();
      provider->item = fish;
      provider->item_max = 3;
      provider->nb_item = stock;
    });
  }

  Destructible* Target(Selectable* s, int hp = 10) {
    auto* d = s->gameObject().GetComponent<Destructible>();
    if (!d) return nullptr;
    d->hp = hp;
    return d;
  }

  // A plant definition whose stages are copies of one template with a
  // destructible and, on every stage, a ripe-able fruit.
  PlantData* PlantDef(const std::string& id, int stages, const ItemData* fruit) {
    // There is one stage template for the whole fixture, so a second definition in the same test
    // would rename the stages of the first as well.
    stage_template_.name = id + "_stage";
    stage_template_.root.name = id;
    stage_template_.root.components = {{&Selectable::StaticType(), true, {}},
                                       {&Destructible::StaticType(), true, {}},
                                       {&UniqueID::StaticType(), true, {}},
                                       {&Plant::StaticType(), true, {}}};
    owned_plants_.push_back(std::make_unique<PlantData>());
    PlantData* p = owned_plants_.back().get();
    p->id = id;
    // The same address for each stage: stages differ by their number, not by what they are built
    // from.
    p->growth_stage_templates.assign(stages, &stage_template_);
    PlantData::plant_data.push_back(p);
    plants_.push_back(p);
    // Kept for Sow, which puts the fruit of the latest definition on the plants it builds.
    fruit_ = fruit;
    return p;
  }
  // A sown plant as its record brings it back, its definition known from the start.
  Plant* Sow(const PlantData* data, const glm::vec3& pos, int stage) {
    // The record entry comes first because it creates the id; the object is then built with it, so
    // changes to the plant reach the right entry. The id is copied into a string of its own.
    const std::string uid = record_->AddPlant(data->id, "PlayerTest", pos, glm::quat(1, 0, 0, 0), stage)->uid;
    GameObject* go = Build(data->id, pos, [&](GameObject& g) {
      g.AddComponent<Selectable>();
      g.AddComponent<Destructible>();
      g.AddComponent<UniqueID>()->unique_id = uid;
      auto* plant = g.AddComponent<Plant>();
      plant->data = data;
      plant->growth_stage = stage;
      plant->fruit = fruit_;
      plant->fruit_grow_time = 1000;  // ripens only when a test says so
    });
    return go->GetComponent<Plant>();
  }

  std::vector<std::unique_ptr<PlantData>> owned_plants_;
  std::vector<PlantData*> plants_;
  // A member and not a local, since the definitions keep pointers to it.
  Template stage_template_;
  const ItemData* fruit_ = nullptr;
};

// Thirst and health are raised by one sip, in rows that vary the place and the starting thirst.
TEST_F(WorldObjectActions, DrinkingAddsEachAmountUpToTheMaximumAndOnlyAtTheWater) {
  ActionDrinkPond drink;
  drink.drink_hp = 5;
  drink.drink_thirst = 30;
  struct Case {
    glm::vec3 at;
    float thirst;
    bool offered;
    float thirst_after;
    const char* why;
  };
  // The pond's water reaches 2 units from its centre at (0, 0, 6).
  const Case cases[] = {
      {{0, 0, 3}, 40, true, 70, "on the shore"},
      {{0, 0, 3}, 90, true, 100, "capped at the maximum"},
      {{0, 0, 3}, 100, true, 100, "already full"},
      {{0, 0, -4}, 40, false, 40, "far from the water"},
  };
  // From z = 3 the water's edge at z = 4 is 1 away; from z = -4 it is 8 away. The thirst of 30
  // gives 40 + 30 = 70, while 90 + 30 = 120 stops at 100.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // SetUp has already run once for this test, so each row tears that scene down and builds a new
    // one. The last scene is left to the framework's own TearDown.
    TearDown();
    SetUp();
    PlayerCharacter* p = Player(c.at);
    Selectable* pond = Pond({0, 0, 6});
    record_->SetAttributeValue(AttributeType::Thirst, c.thirst);
    record_->SetAttributeValue(AttributeType::Health, 50);
    ASSERT_EQ(drink.CanDoAction(p, pond), c.offered);
    if (c.offered) drink.DoAction(p, pond);
    // The sip ends between 0.3 and 0.7 seconds. The refused row waits as well, to show that
    // nothing changes there.
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(Value(AttributeType::Thirst), c.thirst) << "nothing before the sip ends";
    Seconds(0.4f);
    EXPECT_FLOAT_EQ(Value(AttributeType::Thirst), c.thirst_after);
    EXPECT_FLOAT_EQ(Value(AttributeType::Health), c.offered ? 55 : 50);
  }
  // Without a character the answer is no, even in the middle of the pond.
  EXPECT_FALSE(drink.CanDoAction(nullptr, Pond({0, 0, 0})));
}

// The second call comes while the first sip is running and is not queued: 10 + 10 = 20, not 30.
TEST_F(WorldObjectActions, ABusyCharacterDropsTheWholeTimedAction) {
  PlayerCharacter* p = Player({0, 0, 3});
  Selectable* pond = Pond({0, 0, 6});
  ActionDrinkPond drink;
  drink.drink_thirst = 10;
  record_->SetAttributeValue(AttributeType::Thirst, 10);
  drink.DoAction(p, pond);
  drink.DoAction(p, pond);
  Seconds(1.0f);
  EXPECT_FLOAT_EQ(Value(AttributeType::Thirst), 20);
}

// The table covers the condition, then one catch is played through to the end.
TEST_F(WorldObjectActions, FishingNeedsFishAndARodAndLandsOneFish) {
  GroupData* rods = Group("fishing_rod");
  ItemData* rod = Tool("rod", rods);
  ItemData* fish = Define("fish");
  ActionFish action;
  action.fishing_rod = rods;
  PlayerCharacter* p = Player({0, 0, 3});
  struct Case {
    int stock;
    bool rod;
    bool offered;
  };
  for (const Case c : {Case{1, true, true}, Case{0, true, false}, Case{1, false, false}}) {
    // The hand is emptied first, or the rod of an earlier row would still count in the row without
    // one.
    record_->UnequipItem(0);
    if (c.rod) record_->EquipItem(0, rod->id, rod->durability);
    Selectable* pond = Pond({0, 0, 6}, fish, c.stock);
    EXPECT_EQ(action.CanDoAction(p, pond), c.offered) << c.stock << " fish, rod " << c.rod;
    // The ponds share one place, so the old one has to be gone, a frame later, before the next is
    // built.
    pond->Destroy();
    Frames(1);
  }
  EXPECT_FALSE(action.CanDoAction(p, Pond({0, 0, 6})));  // water without fish

  Selectable* pond = Pond({0, 0, 6}, fish, 2);
  action.DoAction(p, pond);
  // Waits for the fish with a limit of 4 seconds, so the test does not depend on the exact length
  // of the action. The stock then goes from 2 to 1, matching the one fish landed.
  ASSERT_TRUE(StepUntil([&] { return Count(fish) == 1; }, 4.0f));
  EXPECT_EQ(pond->GetComponent<ItemProvider>()->GetNbItem(), 1);
}

// Rates are per game hour, so the test has to turn real seconds into game time.
TEST_F(WorldObjectActions, SleepingInABedRunsTheGameFasterAndRestoresAtTheBedsRates) {
  PlayerCharacter* p = Player();
  ActionSleep sleep;
  sleep.sleep_hp_hour = 10;
  sleep.sleep_hunger_hour = -2;
  EXPECT_FLOAT_EQ(sleep.sleep_speed_mult, 8);

  sleep.DoAction(p, Object({0, 0, 1}));  // a rock is no bed
  EXPECT_FALSE(p->IsSleeping());

  // A Construction component is what makes this object a bed; the rock before it had none.
  Selectable* bed = Object({0, 0, 1}, [](GameObject& g) { g.AddComponent<Construction>(); });
  record_->SetAttributeValue(AttributeType::Health, 50);
  record_->SetAttributeValue(AttributeType::Hunger, 50);
  sleep.DoAction(p, bed);
  EXPECT_TRUE(p->IsSleeping());
  // The character keeps the address of the action while asleep, so the action has to outlive the
  // sleep.
  EXPECT_EQ(p->sleep_target, &sleep);
  EXPECT_FLOAT_EQ(game_->speed_multiplier, 8);
  // 8 x 24 game hours an hour: one game hour in 18.75 s.
  Seconds(18.75f);
  // 3600 / (8 x 24) = 18.75 seconds for one game hour, so health gains 10 and hunger loses 2. The
  // tolerance allows for the steps not adding up to the hour exactly.
  EXPECT_NEAR(Value(AttributeType::Health), 60, 0.1f);
  EXPECT_NEAR(Value(AttributeType::Hunger), 48, 0.1f);
  // Moving wakes the character, and the game's speed must go back to 1 with it.
  p->MoveTo({0, 0, -3});
  ASSERT_TRUE(StepUntil([&] { return !p->IsSleeping(); }, 1.0f));
  EXPECT_FLOAT_EQ(game_->speed_multiplier, 1);
}

// The box is chosen by the object's unique id. No character is passed, as opening does not need
// one.
TEST_F(WorldObjectActions, StorageOpensTheBoxOfTheObjectsIdOnly) {
  StorageBar* bar =
      Build("Storage", {0, 0, 0}, [](GameObject& g) { g.AddComponent<StorageBar>(); })->GetComponent<StorageBar>();
  Frames(1);
  ActionStorage storage;
  EXPECT_EQ(storage.max_storage, 10);
  storage.DoAction(nullptr, Object({0, 0, 2}));
  EXPECT_EQ(bar->GetStorageUID(), "") << "no id: nothing opens";
  Selectable* chest = Object({0, 0, 2}, [](GameObject& g) { g.AddComponent<UniqueID>()->unique_id = "chest_1"; });
  storage.max_storage = 6;
  // The bar takes its size from the action, 6 here in place of the default 10.
  storage.DoAction(nullptr, chest);
  EXPECT_EQ(bar->GetStorageUID(), "chest_1");
  EXPECT_EQ(bar->max_items, 6);
}

// The item returned has to carry the wear of the placed object, and the object may go only if the
// item finds room.
TEST_F(WorldObjectActions, TakingAConstructionBackKeepsItsWearAndRemovesItsRecord) {
  ItemData* kit = Define("chest_kit", ItemType::Basic, 1);
  kit->durability_type = DurabilityType::UsageTime;
  kit->durability = 100;
  ConstructionData chest;
  chest.id = "chest";
  chest.take_item_data = kit;
  PlayerCharacter* p = Player();
  ActionTake take;
  struct Case {
    bool recorded;
    bool pack_full;
    int kits;
    float durability;
    const char* why;
  };
  // The third row's durability is never compared, as there is no kit to read it from.
  const Case cases[] = {{true, false, 1, 40, "the built record's durability"},
                        {false, false, 1, 100, "no record: the kit's own"},
                        {true, true, 0, 0, "no room: the chest stays"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    record_->RemoveItem(kit->id, 99);
    ItemData* filler = Define("filler", ItemType::Basic, 1);
    if (c.pack_full)
      for (int i = 0; i < PlayerData::inventory_size; ++i) record_->AddItemAt(filler->id, i, 1, 0);
    // The unrecorded chest gets a made-up id; a recorded one must use the id the record hands out,
    // or the two would not match.
    std::string uid = "placed_chest";
    if (c.recorded) uid = record_->AddConstruction("chest", "PlayerTest", {0, 0, 2}, glm::quat(1, 0, 0, 0), 40)->uid;
    Selectable* s = Object({0, 0, 2}, [&](GameObject& g) {
      g.AddComponent<UniqueID>()->unique_id = uid;
      g.AddComponent<Construction>()->data = &chest;
    });
    take.DoAction(p, s);
    // The object is removed by the next frame, so the checks wait for it.
    Frames(1);
    EXPECT_EQ(Count(kit), c.kits);
    if (c.kits) {
      EXPECT_FLOAT_EQ(record_->GetItemSlot(SlotOf(kit))->durability, c.durability);
    }
    // The chest is looked up by its id: gone after the first two rows, still standing after the
    // third.
    EXPECT_EQ(s == nullptr || Construction::GetByUID(uid) == nullptr, !c.pack_full);
    // The entry outlives the action in the third row alone, where nothing was taken. The second
    // row never had one.
    EXPECT_EQ(record_->GetConstructed(uid) != nullptr, c.recorded && c.pack_full);
    // The rows share a scene, so the pack is emptied and a chest that was left standing is removed
    // before the next one.
    for (int i = 0; i < PlayerData::inventory_size; ++i) record_->RemoveItemAt(i, 99);
    if (Construction* left = Construction::GetByUID(uid)) left->GetSelectable()->Destroy();
    Frames(1);
  }
}

// The kill comes when the timed action ends, so the test looks at both sides of the half second:
// alive at 0.4, dead at 0.6.
TEST_F(WorldObjectActions, DestroyKillsHalfASecondLaterAndOnlyWhatLives) {
  PlayerCharacter* p = Player();
  Selectable* wall = Object({0, 0, 1.5f}, [](GameObject& g) { g.AddComponent<Destructible>(); });
  ActionDestroy destroy;
  // An object without a Destructible is refused.
  EXPECT_FALSE(destroy.CanDoAction(p, Object({0, 0, 3})));
  ASSERT_TRUE(destroy.CanDoAction(p, wall));
  Ref<Destructible> d = wall->GetDestructible();
  d->destroy_delay = 1;  // still there, dead, when asked again
  destroy.DoAction(p, wall);
  EXPECT_TRUE(p->IsDoingAction());
  Seconds(0.4f);
  EXPECT_FALSE(d->IsDead());
  Seconds(0.2f);
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->IsDead());
  // The dead wall is still in the scene because of the delay, so this refusal comes from its being
  // dead, not from its being gone.
  EXPECT_FALSE(destroy.CanDoAction(p, wall));
}

// The action sets the target and leaves the rest to the character, who walks up and strikes by
// itself.
TEST_F(WorldObjectActions, AttackFromTheMenuGoesAfterTheDestructible) {
  PlayerCharacter* p = Player();
  ActionAttack attack;
  // Nothing here can be damaged, so no target may be set.
  attack.DoAction(p, Object({0, 0, 3}));
  EXPECT_FALSE(p->auto_move_attack);
  Selectable* tree = Object({0, 0, 3}, [](GameObject& g) { g.AddComponent<Destructible>()->hp = 12; });
  attack.DoAction(p, tree);
  EXPECT_EQ(p->auto_move_attack.get(), tree->GetDestructible());
  // The tree is 3 away, so time is allowed for the walk as well as for the blow.
  ASSERT_TRUE(StepUntil([&] { return tree->GetDestructible()->hp < 12; }, 5.0f));
}

// The tool is asked for at the start and looked at again at the end: the first decides whether
// digging is offered, the second whether it wears.
TEST_F(WorldObjectActions, DiggingNeedsTheToolAndWearsItOnlyIfStillHeld) {
  GroupData* shovels = Group("shovel");
  ItemData* shovel = Tool("shovel", shovels);
  ActionDigAuto dig;
  dig.required_item = shovels;
  PlayerCharacter* p = Player();
  // Builds the same spot twice, one after the other, since the first is used up.
  auto spot = [&] {
    return Object({0, 0, 1.5f}, [](GameObject& g) {
      g.AddComponent<Destructible>();
      g.AddComponent<DigSpot>();
    });
  };
  Selectable* first = spot();
  Ref<DigSpot> first_spot = first->GetComponent<DigSpot>();
  EXPECT_FALSE(dig.CanDoAction(p, first));
  record_->EquipItem(0, shovel->id, 10);
  ASSERT_TRUE(dig.CanDoAction(p, first));
  dig.DoAction(p, first);
  // Still there at 1.4 seconds and gone at 1.6, so the dig ends in between.
  Seconds(1.4f);
  EXPECT_TRUE(first_spot);
  Seconds(0.2f);
  EXPECT_FALSE(first_spot) << "dug up";
  EXPECT_FLOAT_EQ(record_->GetEquippedItemSlot(0)->durability, 9);

  // Unequipped while digging: the spot is dug, the shovel keeps its uses.
  Frames(1);
  Selectable* second = spot();
  Ref<DigSpot> second_spot = second->GetComponent<DigSpot>();
  dig.DoAction(p, second);
  Seconds(0.5f);
  // Taken off half a second into the dig. The remaining 1.2 seconds still finish it, and the
  // shovel, now in the pack, stays at 9 and does not drop to 8.
  p->UnEquipItem(shovel, 0);
  Seconds(1.2f);
  EXPECT_FALSE(second_spot);
  EXPECT_FLOAT_EQ(record_->GetItemSlot(SlotOf(shovel))->durability, 9);
}

// A cut does not remove the plant for good: it returns to stage 0 in the scene and in the record.
TEST_F(WorldObjectActions, CuttingAPlantRegrowsItFromTheFirstStageAndDropsTheLoot) {
  ItemData* fiber = Define("fiber");
  ItemData* seed = Define("seed");
  PlantData* grass = PlantDef("grass", 3, nullptr);
  PlayerCharacter* p = Player();
  // Sown at stage 2, the last of three, so that going back to 0 is a visible change.
  Plant* plant = Sow(grass, {0, 0, 1.5f}, 2);
  ASSERT_NE(plant, nullptr);
  Frames(1);
  ActionCutPlant cut;
  // Each entry drops one item, and an item may be listed twice: two fibers and one seed. A second
  // cut getting through would double these counts.
  cut.loots = {fiber, fiber, seed};
  EXPECT_FALSE(cut.CanDoAction(p, Object({2, 0, 0})));
  Selectable* s = plant->GetSelectable();
  ASSERT_TRUE(cut.CanDoAction(p, s));
  cut.DoAction(p, s);
  cut.DoAction(p, s);  // busy: the second cut is dropped
  Seconds(0.6f);
  ASSERT_EQ(Plant::GetAll().size(), 1u);
  // Fetched anew from the list, since the old pointer need not survive the change of stage.
  Plant* again = Plant::GetAll().front();
  EXPECT_EQ(again->growth_stage, 0);
  EXPECT_EQ(record_->GetSowedPlant(again->GetUID())->growth_stage, 0);
  EXPECT_EQ(ItemsOf(fiber).size(), 2u);
  EXPECT_EQ(ItemsOf(seed).size(), 1u);
  // Height is multiplied away, so the loot is measured on the ground: within 1 of the plant, with
  // 0.01 for rounding.
  for (hollowfen::Item* i : ItemsOf(fiber))
    EXPECT_LE(glm::distance(i->transform().position() * glm::vec3(1, 0, 1), glm::vec3(0, 0, 1.5f)), 1.01f);
}

// The same plant is asked three times: without fruit, with it, and after the harvest.
TEST_F(WorldObjectActions, HarvestTakesOnlyARipeFruit) {
  ItemData* tomato = Define("tomato");
  PlantData* crop = PlantDef("tomato_plant", 1, tomato);
  PlayerCharacter* p = Player();
  Plant* plant = Sow(crop, {0, 0, 1.5f}, 0);
  Frames(1);
  ActionHarvest harvest;
  Selectable* s = plant->GetSelectable();
  EXPECT_FALSE(harvest.CanDoAction(p, s)) << "not ripe";
  // Set by hand, because Sow gives the fruit a growing time far longer than the test runs.
  plant->has_fruit = true;
  ASSERT_TRUE(harvest.CanDoAction(p, s));
  harvest.DoAction(p, s);
  Seconds(0.6f);
  EXPECT_EQ(Count(tomato), 1);
  EXPECT_FALSE(plant->HasFruit());
  EXPECT_FALSE(harvest.CanDoAction(p, s));
}

// Both tools water through the same group. What the action does to them depends on the item: uses
// are counted down, a container is swapped for its empty form.
TEST_F(WorldObjectActions, WateringWearsACanAndEmptiesABucket) {
  GroupData* waterers = Group("watering");
  ItemData* can = Tool("watering_can", waterers, 5);
  ItemData* pail = Tool("pail", waterers, 0, DurabilityType::None);
  // No durability on either, so the swap is the one trace the watering can leave on the bucket.
  ItemData* bucket = Tool("bucket", waterers, 0, DurabilityType::None);
  bucket->container_data = pail;
  PlantData* crop = PlantDef("carrot_plant", 2, nullptr);
  PlayerCharacter* p = Player();
  Plant* plant = Sow(crop, {0, 0, 1.5f}, 0);
  Frames(1);
  ActionWaterPlant water;
  water.required_item = waterers;
  Selectable* s = plant->GetSelectable();
  EXPECT_FALSE(water.CanDoAction(p, s)) << "nothing to water with";

  record_->EquipItem(0, can->id, 5);
  ASSERT_TRUE(water.CanDoAction(p, s));
  // The water and the wear are there as soon as the call returns, unlike the timed harvest.
  water.DoAction(p, s);
  EXPECT_TRUE(plant->HasWater());
  EXPECT_FLOAT_EQ(record_->GetEquippedItemSlot(0)->durability, 4);
  // Lets the first watering finish, since a character who is still busy would drop the next
  // action.
  Seconds(1.1f);

  record_->EquipItem(0, bucket->id, 0);
  water.DoAction(p, s);
  EXPECT_EQ(record_->GetEquippedItemSlot(0)->item_id, "pail") << "the bucket leaves, its pail stays";
}

// The condition is the reverse of the trap's own state: a new trap is armed and refused, a sprung
// one is accepted.
TEST_F(WorldObjectActions, ASprungTrapIsSetAgainAndAnArmedOneIsLeftAlone) {
  PlayerCharacter* p = Player();
  Selectable* snare = Object({0, 0, 2}, [](GameObject& g) { g.AddComponent<Trap>(); });
  Trap* trap = snare->GetComponent<Trap>();
  ActionSetTrap set;
  EXPECT_FALSE(set.CanDoAction(p, snare)) << "already armed";
  EXPECT_FALSE(set.CanDoAction(p, Object({2, 0, 0})));
  // Waits out the arming time, with a tenth of a second to spare, before the trap is triggered.
  Seconds(Trap::kArmingTime + 0.1f);
  // Sprung with no victim; what matters here is that the trap is no longer active.
  trap->Trigger(nullptr);
  ASSERT_FALSE(trap->IsActive());
  ASSERT_TRUE(set.CanDoAction(p, snare));
  set.DoAction(p, snare);
  EXPECT_TRUE(trap->IsActive());
}

}  // namespace
}  // namespace hollowfen::test
