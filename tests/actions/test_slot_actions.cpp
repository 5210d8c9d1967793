// The actions on item slots with the real character and record: on which
// slots each is offered, what it changes, and what it refuses (a stack of
// one, a full pack, a storage slot, a bad spot for a seed).
#include "actions/action_build.h"
#include "actions/action_dig.h"
#include "actions/action_drop.h"
#include "actions/action_eat.h"
#include "actions/action_equip.h"
#include "actions/action_learn.h"
#include "actions/action_plant.h"
#include "actions/action_read.h"
#include "actions/action_scene.h"
#include "actions/action_split.h"
#include "platform/canvas/ui_text.h"
#include "ui/read_panel.h"
#include "world/buildable.h"
#include "world/construction.h"
#include "world/dig_spot.h"
#include "world/plant.h"

namespace hollowfen::test {
namespace {

using Type = ItemSlotType;

// Fixture for actions that start from a single slot. It gives the character health and hunger,
// counts cancelled selections, and takes plant definitions out of the global list again. A test
// fills slots through record_, runs the action, and reads the result back from the record or the
// scene.
class SlotActions : public ActionScene {
 protected:
  void SetUp() override {
    ActionScene::SetUp();
    MakePlayer({0, 0, 0}, {Attribute(AttributeType::Health), Attribute(AttributeType::Hunger)});
    Frames(1);
    // Counts the calls, so a test can tell that an action ended the slot selection.
    WorldLinks::Get().cancel_selection = [this] { ++cancels_; };
  }
  void TearDown() override {
    // The global list holds raw pointers to definitions the fixture owns. They have to leave it
    // before the fixture is destroyed, or later tests would meet dangling entries.
    for (PlantData* p : plants_) std::erase(PlantData::plant_data, p);
    ActionScene::TearDown();
  }

  // A template that places as a construction or a plant: selectable, buildable,
  // with an id and a small box.
  Template Placeable(const TypeInfo& kind) {
    // Returned by value, but definitions point at it, so the caller must keep the result alive as
    // long as the definition is in use. The component list also keeps the address of `kind`.
    Template t;
    t.name = "placeable";
    t.root.name = "Placed";
    t.root.components = {{&Selectable::StaticType(), true, {}},
                         {&Buildable::StaticType(), true, {}},
                         {&UniqueID::StaticType(), true, {}},
                         {&kind, true, {}}};
    return t;
  }

  int cancels_ = 0;
  // Owns the definitions. Holding them by unique_ptr keeps their addresses fixed when the vector
  // grows, which the raw pointers in plants_ and the global list depend on.
  std::vector<std::unique_ptr<PlantData>> owned_plants_;
  std::vector<PlantData*> plants_;
};

// One table asks five actions about the same slots, so a condition that is too wide shows up as an
// offer in another row.
TEST_F(SlotActions, EachIsOfferedOnlyWhereItApplies) {
  ItemData* berry = Define("berry", ItemType::Consumable);
  ItemData* axe = Tool("axe", Group("tools"));
  ItemData* stone = Define("stone");
  ItemData* seed = Define("seed");
  // A local definition is enough here: the seed needs a plant to point at, and nothing is sown.
  PlantData carrot;
  seed->plant_data = &carrot;
  record_->AddItemAt(berry->id, 0, 3, 0);
  record_->AddItemAt(axe->id, 1, 1, 10);
  record_->AddItemAt(stone->id, 2, 1, 0);
  record_->AddItemAt(seed->id, 3, 2, 0);
  record_->EquipItem(0, axe->id, 10);
  record_->AddStoredItemAt("box", berry->id, 0, 3, 0);

  const ActionEat eat;
  const ActionEquip equip;
  const ActionDig dig;
  const ActionPlant plant;
  const ActionSplit split;
  struct Case {
    int index;
    Type type;
    bool eat, equip, dig, plant, split;
    const char* what;
  };
  const Case cases[] = {
      {0, Type::Inventory, true, false, false, false, true, "berries"},
      {1, Type::Inventory, false, true, false, false, false, "an axe in the pack (a stack of one)"},
      {0, Type::Equipment, false, true, true, false, false, "the axe in hand"},
      {2, Type::Inventory, false, false, false, false, false, "a stone"},
      {3, Type::Inventory, false, false, false, true, true, "seeds"},
      {9, Type::Inventory, false, false, false, false, false, "an empty slot"},
  };
  // The axe appears twice: in the pack it can be equipped but not dug with, in the hand both.
  // Splitting depends on the quantity: three berries and two seeds qualify, one axe does not.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ItemSlot* slot = Slot(c.index, c.type);
    PlayerCharacter* p = player_;
    EXPECT_EQ(eat.CanDoAction(p, slot), c.eat);
    EXPECT_EQ(equip.CanDoAction(p, slot), c.equip);
    EXPECT_EQ(dig.CanDoAction(p, slot), c.dig);
    EXPECT_EQ(plant.CanDoAction(p, slot), c.plant);
    EXPECT_EQ(split.CanDoAction(p, slot), c.split);
  }

  // A storage slot shares its number with an inventory slot but is not it.
  ItemSlot* stored = Slot(0, Type::Storage);
  // Filled in by hand so that the refusals come from the slot's type and not from its being empty.
  // Inventory slot 0 holds berries too, so an action that looked at the index alone would change
  // them.
  stored->item = berry;
  stored->quantity = 3;
  EXPECT_FALSE(eat.CanDoAction(player_, stored));
  EXPECT_FALSE(split.CanDoAction(player_, stored));
  // Dropping is run without asking first, so DoAction itself must refuse the storage slot.
  ActionDrop().DoAction(player_, stored);
  EXPECT_EQ(Count(berry), 3);
}

// The smaller half moves: 5 gives 5 / 2 = 2 to the new stack and leaves 3. A single piece or a
// full pack leaves the stack whole.
TEST_F(SlotActions, SplitHalvesAStackIntoTheFirstEmptySlot) {
  ItemData* stick = Define("stick");
  ItemData* filler = Define("filler", ItemType::Basic, 1);
  struct Case {
    int quantity;
    bool full;
    bool offered;
    int left, made;
  };
  const Case cases[] = {
      {5, false, true, 3, 2}, {2, false, true, 1, 1}, {1, false, false, 1, 0}, {6, true, false, 6, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quantity);
    // Empties the pack between rows; 99 is more than any stack used here.
    for (int i = 0; i < PlayerData::inventory_size; ++i) record_->RemoveItemAt(i, 99);
    // The stack sits in slot 4, so the first empty slot is 0 and the new half can be looked for
    // there.
    record_->AddItemAt(stick->id, 4, c.quantity, 7);
    if (c.full)
      for (int i = 0; i < PlayerData::inventory_size; ++i)
        if (i != 4) record_->AddItemAt(filler->id, i, 1, 0);
    ItemSlot* slot = Slot(4);
    ActionSplit split;
    // The action is run even when it is not offered, so the refused rows test DoAction as well as
    // the condition.
    ASSERT_EQ(split.CanDoAction(player_, slot), c.offered);
    split.DoAction(player_, slot);
    EXPECT_EQ(record_->GetItemSlot(4)->quantity, c.left);
    const auto made = record_->GetItemSlot(0);
    // Slot 0 may be empty or, in the full pack, hold a filler. Either counts as nothing made.
    EXPECT_EQ(made && made->item_id == "stick" ? made->quantity : 0, c.made);
    if (c.made) {
      EXPECT_FLOAT_EQ(made->durability, 7);
    }
  }
}

// The three actions share one character and one record, so each step starts from what the one
// before left behind.
TEST_F(SlotActions, EatEquipAndDropActThroughTheCharacter) {
  ItemData* berry = Define("berry", ItemType::Consumable);
  berry->eat_hunger = 10;
  ItemData* axe = Tool("axe", Group("tools"));
  record_->AddItemAt(berry->id, 0, 2, 0);
  record_->AddItemAt(axe->id, 1, 1, 6);
  // A known value below the maximum, so the 10 from the berry shows in full: 50 + 10 = 60.
  record_->SetAttributeValue(AttributeType::Hunger, 50);

  ActionEat().DoAction(player_, Slot(0));
  EXPECT_EQ(Count(berry), 1);
  EXPECT_FLOAT_EQ(Value(AttributeType::Hunger), 60);

  ActionEquip equip;
  // The same action works both ways: on a pack slot it puts the axe on, on an equipment slot it
  // takes it off again.
  equip.DoAction(player_, Slot(1));
  ASSERT_TRUE(record_->GetEquippedItemSlot(0));
  EXPECT_EQ(Count(axe), 0);
  equip.DoAction(player_, Slot(0, Type::Equipment));
  EXPECT_FALSE(record_->GetEquippedItemSlot(0));
  EXPECT_EQ(Count(axe), 1);
  // The eating and the two equips together cancel the selection twice.
  EXPECT_EQ(cancels_, 2);

  // One berry was left, so the slot now holds 1 + 4 = 5. They land as one item of quantity 5, not
  // as five items.
  record_->AddItemAt(berry->id, 0, 4, 0);
  ActionDrop drop;
  drop.DoAction(player_, Slot(0));
  ASSERT_EQ(ItemsOf(berry).size(), 1u);
  EXPECT_EQ(ItemsOf(berry)[0]->quantity, 5);
  // A second axe, as the first is still in the pack. The drop must take the equipped one.
  record_->EquipItem(0, axe->id, 3);
  drop.DoAction(player_, Slot(0, Type::Equipment));
  EXPECT_FALSE(record_->GetEquippedItemSlot(0));
  ASSERT_EQ(ItemsOf(axe).size(), 1u);
}

TEST_F(SlotActions, LearningUnlocksTheListAndUsesUpTheBookUnlessToldNot) {
  ItemData* book = Define("book");
  ItemData* bow = Define("bow");
  ItemData* arrow = Define("arrow");
  for (const bool destroy : {true, false}) {
    SCOPED_TRACE(destroy);
    // Both passes share a record, so the unlocks and any book kept by the pass before are cleared
    // first.
    record_->RemoveUnlockedID("bow");
    record_->RemoveUnlockedID("arrow");
    record_->RemoveItem(book->id, 99);
    record_->AddItemAt(book->id, 2, 1, 0);
    ActionLearn learn;
    EXPECT_TRUE(learn.destroy_on_learn);
    learn.destroy_on_learn = destroy;
    // The null in the middle must be skipped without ending the list: the arrow after it still has
    // to be unlocked.
    learn.learn_list = {bow, nullptr, arrow};
    learn.DoAction(player_, Slot(2));
    EXPECT_TRUE(record_->IsIDUnlocked("bow"));
    EXPECT_TRUE(record_->IsIDUnlocked("arrow"));
    EXPECT_EQ(Count(book), destroy ? 0 : 1);
  }
}

TEST_F(SlotActions, ReadShowsTheItemsTitleAndText) {
  // The action is given no panel, so one has to exist in the scene for it to find.
  GameObject* go = Build("Read", {0, 0, 0}, [](GameObject& g) {
    auto* panel = g.AddComponent<ReadPanel>();
    panel->title = g.AddComponent<UIText>();
    panel->desc = g.scene().CreateObject("Desc", &g)->AddComponent<UIText>();
  });
  ReadPanel* panel = go->GetComponent<ReadPanel>();
  ItemData* note = Define("note");
  note->title = "A damp note";
  note->desc = "The chest is by the big oak.";
  record_->AddItemAt(note->id, 0, 1, 0);
  // The empty slot goes first, while the panel has not yet shown any text that could hide a
  // change.
  ActionRead().DoAction(player_, Slot(5));  // nothing there
  EXPECT_EQ(panel->title->text, "");
  ActionRead().DoAction(player_, Slot(0));
  EXPECT_EQ(panel->title->text, "A damp note");
  EXPECT_EQ(panel->desc->text, "The chest is by the big oak.");
  EXPECT_TRUE(panel->visible);
}

// The action gets the slot alone and finds the spot itself, 1.5 away.
TEST_F(SlotActions, DiggingFromTheHandDigsTheNearestSpotAndAlwaysWearsTheTool) {
  ItemData* shovel = Tool("shovel", Group("shovel"));
  record_->EquipItem(0, shovel->id, 10);
  GameObject* spot = Build("Spot", {0, 0, 1.5f}, [](GameObject& g) {
    g.AddComponent<Selectable>();
    g.AddComponent<Destructible>();
    g.AddComponent<DigSpot>();
  });
  // A Ref turns false when the component is destroyed, where a raw pointer would dangle.
  Ref<DigSpot> held = spot->GetComponent<DigSpot>();
  ActionDig dig;
  dig.DoAction(player_, Slot(0, Type::Equipment));
  Seconds(1.6f);
  EXPECT_FALSE(held) << "dug up";
  EXPECT_FLOAT_EQ(record_->GetEquippedItemSlot(0)->durability, 9);
  // Wear does not depend on a find: 10 goes to 9 with a spot and to 8 without one.
  dig.DoAction(player_, Slot(0, Type::Equipment));  // nothing left to dig
  Seconds(1.6f);
  EXPECT_FLOAT_EQ(record_->GetEquippedItemSlot(0)->durability, 8);
}

// The item has to survive the whole build mode and be taken at the end, so both ways out of it are
// tried.
TEST_F(SlotActions, BuildingFromAnItemUsesItUpOnlyWhenPlacedAndKeepsItsWear) {
  const Template chest_template = Placeable(Construction::StaticType());
  ConstructionData chest;
  chest.id = "chest";
  chest.construction_template = &chest_template;
  ItemData* kit = Define("chest_kit", ItemType::Basic, 5);
  kit->construction_data = &chest;
  kit->durability_type = DurabilityType::UsageTime;
  kit->durability = 100;
  // Two kits worn to 40 of 100: the value on the placed chest then tells the slot's wear from the
  // definition's.
  record_->AddItemAt(kit->id, 0, 1, 40);
  record_->AddItemAt(kit->id, 1, 1, 40);

  ActionBuild build;
  build.DoAction(player_, Slot(0));
  ASSERT_TRUE(player_->IsBuildMode());
  player_->CancelBuilding();
  Frames(1);
  EXPECT_EQ(Count(kit), 2) << "cancelled: nothing used";

  build.DoAction(player_, Slot(0));
  player_->CompleteBuilding({0, 0, 3});
  Frames(1);
  EXPECT_EQ(Count(kit), 1);
  // A single construction also shows that the cancelled attempt left none behind.
  ASSERT_EQ(Construction::GetAll().size(), 1u);
  const auto placed = record_->GetConstructed(Construction::GetAll()[0]->GetUID());
  ASSERT_TRUE(placed);
  EXPECT_FLOAT_EQ(placed->durability, 40);
}

// Sowing uses the same build mode as constructions, but a bad spot keeps the mode open instead of
// ending it.
TEST_F(SlotActions, SowingUsesTheSeedOnlyOnAGoodSpot) {
  const Template sprout = Placeable(Plant::StaticType());
  owned_plants_.push_back(std::make_unique<PlantData>());
  PlantData* carrot = owned_plants_.back().get();
  carrot->id = "carrot";
  carrot->growth_stage_templates = {&sprout, &sprout};
  // Registered so that the plant can be found by its id, and noted in plants_ so that TearDown
  // takes it out again.
  PlantData::plant_data.push_back(carrot);
  plants_.push_back(carrot);
  ItemData* seed = Define("carrot_seed");
  seed->plant_data = carrot;
  record_->AddItemAt(seed->id, 0, 3, 0);
  Box("Rock", {0, 0.5f, 3}, {1, 1, 1});

  ActionPlant plant;
  plant.DoAction(player_, Slot(0));
  ASSERT_TRUE(player_->IsBuildMode());
  // The rock stands on this spot, so the placement is refused and the three seeds stay.
  player_->CompleteBuilding({0, 0, 3});  // on the rock
  Frames(1);
  EXPECT_EQ(Count(seed), 3);
  EXPECT_TRUE(player_->IsBuildMode()) << "still placing";
  player_->CancelBuilding();
  Frames(1);
  EXPECT_EQ(Count(seed), 3);

  plant.DoAction(player_, Slot(0));
  // Clear of the rock: one seed goes, 3 to 2, and the record starts the plant at its first stage,
  // 0.
  player_->CompleteBuilding({3, 0, 0});
  Frames(1);
  EXPECT_EQ(Count(seed), 2);
  ASSERT_EQ(Plant::GetAll().size(), 1u);
  EXPECT_EQ(record_->GetSowedPlant(Plant::GetAll()[0]->GetUID())->growth_stage, 0);
}

}  // namespace
}  // namespace hollowfen::test
