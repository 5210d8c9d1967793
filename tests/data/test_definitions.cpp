// The definition registry loaded from a real content folder by a real TheData.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "data/attribute_data.h"
#include "data/bonus_effect_data.h"
#include "data/craft_data.h"
#include "data/game_data.h"
#include "data/group_data.h"
#include "data/the_data.h"
#include "platform/asset_database.h"
#include "platform/content_error.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/template.h"
#include "save/player_data.h"
#include "support/temp_content.h"

namespace hollowfen {
namespace {

// Loads content into AssetDatabase, lets a TheData component in a live scene fill the static
// registries from it, and checks what the lookups and rules then return. Assets must be loaded
// before the component wakes, because it reads them at that moment, and destroying the scene
// empties the registries again. Most comparisons are by pointer, since a lookup has to return the
// loaded asset itself and not an equal copy. The rule tests need no content, and the load tests
// write packs of their own to provoke errors or change folders.
const std::string kContent = std::string(HOLLOWFEN_FIXTURES) + "/content_basic";

// Takes a list of any kind derived from CraftData and keeps its order, so comparing the result
// also pins the order of the registry.
std::vector<std::string> Ids(const auto& list) {
  std::vector<std::string> out;
  for (const CraftData* c : list) out.push_back(c->id);
  return out;
}

// Finds a group by its asset name, not by group_id; tools and tools_copy share a group_id but are
// two assets.
const GroupData* Group(const char* name) { return AssetDatabase::Find<GroupData>(name); }

// The fixture pack with the registries filled by a TheData in a live scene.
class Definitions : public ::testing::Test {
 protected:
  void SetUp() override {
    AssetDatabase::Load(kContent);
    scene_ = std::make_unique<Scene>("defs");
    // The object is active, so TheData wakes inside AddComponent and the registries are full when
    // SetUp returns.
    the_data_ = scene_->CreateObject("Managers")->AddComponent<TheData>();
  }
  void TearDown() override {
    // Destroying the scene empties the registries. The record is dropped as well, because what it
    // unlocks would change the craftable lists of the next test.
    scene_.reset();
    PlayerData::SetLoaded(nullptr);
  }
  std::unique_ptr<Scene> scene_;
  TheData* the_data_ = nullptr;
};

TEST_F(Definitions, TheDataFillsEveryRegistryInFolderOrder) {
  EXPECT_EQ(TheData::Get(), the_data_);
  EXPECT_EQ(Ids(ItemData::GetAll()), (std::vector<std::string>{"axe", "berry", "stick", "stone", "torch", "wood"}));
  EXPECT_EQ(Ids(ConstructionData::GetAll()), (std::vector<std::string>{"campfire"}));
  EXPECT_EQ(Ids(PlantData::GetAll()), (std::vector<std::string>{"berry_bush"}));
  EXPECT_EQ(Ids(CharacterData::GetAll()), (std::vector<std::string>{"chicken"}));
  // Items, then constructions, then plants, then creatures (a tame one is crafted too).
  EXPECT_EQ(Ids(CraftData::GetAll()), (std::vector<std::string>{"axe", "berry", "stick", "stone", "torch", "wood",
                                                                "campfire", "berry_bush", "chicken"}));
  EXPECT_EQ(ItemData::item_dict.size(), 6u);
  EXPECT_EQ(ItemData::Get("wood"), AssetDatabase::Find<ItemData>("wood"));
  // Both lookups lead to the same object: the combined registry points at the definitions of each
  // kind.
  EXPECT_EQ(CraftData::Get("campfire"), ConstructionData::Get("campfire"));
  EXPECT_NE(CharacterData::Get("chicken"), nullptr);
  EXPECT_EQ(CraftData::Get("chicken"), CharacterData::Get("chicken"));
  // An empty id and an unknown one are treated alike: each lookup gives null, so callers have to
  // check the result.
  for (const std::string id : {"", "nothing"}) {
    EXPECT_EQ(ItemData::Get(id), nullptr);
    EXPECT_EQ(CraftData::Get(id), nullptr);
    EXPECT_EQ(ConstructionData::Get(id), nullptr);
    EXPECT_EQ(PlantData::Get(id), nullptr);
    EXPECT_EQ(CharacterData::Get(id), nullptr);
  }

  // The global tuning is the asset "game" unless the scene sets another.
  ASSERT_NE(GameData::Get(), nullptr);
  EXPECT_EQ(GameData::Get(), AssetDatabase::Find<GameData>("game"));
  EXPECT_FLOAT_EQ(GameData::Get()->game_time_mult, 48.0f);
  EXPECT_FALSE(GameData::Get()->rotate_shadows);
  EXPECT_FLOAT_EQ(GameData::Get()->night_light_ambient_intensity, 0.5f);
  EXPECT_EQ(GameData::Get()->item_take_fx, AssetDatabase::FindTemplate("take_fx"));

  // Done early to see what the scene's end leaves behind. The reset in TearDown then finds an
  // empty pointer and does nothing.
  scene_.reset();
  EXPECT_EQ(TheData::Get(), nullptr);
  EXPECT_EQ(GameData::Get(), nullptr);
  EXPECT_TRUE(CraftData::GetAll().empty());
  EXPECT_EQ(ItemData::Get("wood"), nullptr);
}

TEST_F(Definitions, FieldsAndReferencesComeFromTheFiles) {
  const ItemData* axe = ItemData::Get("axe");
  const ItemData* berry = ItemData::Get("berry");
  // Both are dereferenced below, so a missing item has to end the test here.
  ASSERT_TRUE(axe && berry);
  // In an item file "type" is the ItemType, not the asset type.
  EXPECT_EQ(axe->type, ItemType::Equipment);
  EXPECT_EQ(axe->durability_type, DurabilityType::UsageCount);
  EXPECT_EQ(axe->equip_slot, EquipSlot::Hand);
  EXPECT_EQ(axe->equip_side, EquipSide::Default);
  EXPECT_TRUE(axe->weapon);
  EXPECT_EQ(axe->damage, 8);
  EXPECT_FLOAT_EQ(axe->range, 1.5f);
  EXPECT_EQ(axe->inventory_max, 20);
  // References written as names in the file are resolved to the loaded assets, so these compare
  // equal by pointer.
  EXPECT_EQ(axe->craft_near, Group("fire"));
  EXPECT_EQ(axe->craft_items, (std::vector<const ItemData*>{ItemData::Get("stick"), ItemData::Get("stone")}));
  EXPECT_EQ(axe->ground_template, AssetDatabase::FindTemplate("axe_ground"));
  EXPECT_TRUE(axe->CanBeDropped());
  EXPECT_FALSE(axe->CanBeSowed());
  EXPECT_EQ(ItemData::Get("wood")->inventory_max, 30);

  EXPECT_EQ(berry->type, ItemType::Consumable);
  EXPECT_EQ(berry->plant_data, PlantData::Get("berry_bush"));
  EXPECT_TRUE(berry->CanBeSowed());
  ASSERT_EQ(berry->eat_bonus.size(), 1u);
  EXPECT_EQ(berry->eat_bonus[0]->type, BonusType::SpeedBoost);
  EXPECT_FLOAT_EQ(berry->eat_bonus[0]->value, 0.5f);

  const ConstructionData* fire = ConstructionData::Get("campfire");
  EXPECT_EQ(fire->take_item_data, ItemData::Get("wood"));
  EXPECT_EQ(fire->construction_template, AssetDatabase::FindTemplate("campfire"));
  EXPECT_TRUE(fire->HasDurability());

  const AttributeData* hunger = AssetDatabase::Find<AttributeData>("hunger");
  ASSERT_NE(hunger, nullptr);
  EXPECT_EQ(hunger->type, AttributeType::Hunger);
  EXPECT_FLOAT_EQ(hunger->value_per_hour, -4.0f);
  EXPECT_FLOAT_EQ(hunger->start_value, 100.0f);
  EXPECT_FLOAT_EQ(hunger->deplete_hp_loss, -100.0f);

  // Kind casts.
  const CraftData* as_craft = fire;
  EXPECT_EQ(as_craft->GetConstruction(), fire);
  // Asking for the wrong kind gives null instead of a bad cast, so code holding a CraftData can
  // probe for its kind.
  EXPECT_EQ(as_craft->GetItem(), nullptr);
  // The cast goes up to the base, so the accessor is reached as it would be for an entry of the
  // combined list.
  EXPECT_EQ(static_cast<const CraftData*>(axe)->GetItem(), axe);
  EXPECT_EQ(static_cast<const CraftData*>(CharacterData::Get("chicken"))->GetCharacter(),
            CharacterData::Get("chicken"));
  EXPECT_EQ(static_cast<const CraftData*>(PlantData::Get("berry_bush"))->GetPlant(), PlantData::Get("berry_bush"));
}

TEST_F(Definitions, CraftCostCountsRepeatsInFirstSeenOrder) {
  CraftCostData cost = ConstructionData::Get("campfire")->GetCraftCost();  // [wood, wood, stone]
  ASSERT_EQ(cost.craft_items.size(), 2u);
  // The two woods merge into one entry with count 2, which keeps the place of the first wood;
  // stone follows with 1.
  EXPECT_EQ(cost.craft_items[0], (std::pair<const ItemData*, int>{ItemData::Get("wood"), 2}));
  EXPECT_EQ(cost.craft_items[1], (std::pair<const ItemData*, int>{ItemData::Get("stone"), 1}));
  EXPECT_EQ(cost.Count(ItemData::Get("wood")), 2);
  // An item that is not part of the cost counts as 0, so callers need not look it up first.
  EXPECT_EQ(cost.Count(ItemData::Get("axe")), 0);
  EXPECT_EQ(cost.craft_near, nullptr);
  EXPECT_EQ(ItemData::Get("axe")->GetCraftCost().craft_near, Group("fire"));
  // Without ingredients the cost is an empty list, which is the normal answer for a raw material.
  EXPECT_TRUE(ItemData::Get("wood")->GetCraftCost().craft_items.empty());
}

// An entry is offered when its craft_quantity is above 0 and it is either craftable from the start
// or unlocked in the loaded record. The steps go from no record, to a fresh one, to one with two
// unlocks, so each condition is seen on its own.
TEST_F(Definitions, CraftableListsNeedQuantityAndCraftableOrUnlock) {
  const GroupData* basic = Group("basic");
  // No record loaded: only what is craftable from the start.
  const std::vector<std::string> from_start{"campfire", "berry_bush", "chicken"};
  EXPECT_EQ(Ids(CraftData::GetAllCraftableInGroup(basic)), from_start);

  // SetLoaded takes ownership and returns a plain pointer, valid until TearDown replaces the
  // record with null.
  PlayerData* record = PlayerData::SetLoaded(std::make_unique<PlayerData>("test"));
  record->FixData();
  // A fresh record unlocks nothing, so the list is the same as with no record at all.
  EXPECT_EQ(Ids(CraftData::GetAllCraftableInGroup(basic)), from_start);
  record->UnlockID("stick");
  record->UnlockID("torch");  // craft_quantity 0: never offered
  // Stick comes first although it was unlocked later: the list follows the registry, where items
  // precede constructions, and not the order of unlocking.
  EXPECT_EQ(Ids(CraftData::GetAllCraftableInGroup(basic)),
            (std::vector<std::string>{"stick", "campfire", "berry_bush", "chicken"}));
  // Plain membership applies neither condition, so torch appears despite its quantity of 0, and so
  // do berry, stone and wood, which are not craftable.
  EXPECT_EQ(Ids(CraftData::GetAllInGroup(basic)), (std::vector<std::string>{"berry", "stick", "stone", "torch", "wood",
                                                                            "campfire", "berry_bush", "chicken"}));
}

TEST_F(Definitions, GroupsAreComparedByIdentity) {
  const GroupData* tools = Group("tools");
  const GroupData* copy = Group("tools_copy");
  ASSERT_TRUE(tools && copy);
  // The ids are equal on purpose: a comparison by group_id would make the checks on copy below
  // fail.
  EXPECT_EQ(tools->group_id, copy->group_id);
  const ItemData* axe = ItemData::Get("axe");
  EXPECT_TRUE(axe->HasGroup(tools));
  EXPECT_FALSE(axe->HasGroup(copy));
  // A null group matches nothing, so an unset group field cannot match an item by accident.
  EXPECT_FALSE(axe->HasGroup(nullptr));
  // One match in the list is enough: copy fails, tools succeeds. An empty list therefore gives
  // false.
  EXPECT_TRUE(axe->HasGroup(std::vector<const GroupData*>{copy, tools}));
  EXPECT_FALSE(axe->HasGroup(std::vector<const GroupData*>{copy, Group("basic")}));
  EXPECT_FALSE(axe->HasGroup(std::vector<const GroupData*>{}));
  EXPECT_EQ(Ids(CraftData::GetAllInGroup(tools)), (std::vector<std::string>{"axe"}));
  EXPECT_TRUE(CraftData::GetAllInGroup(copy).empty());
}

TEST_F(Definitions, StageTemplatesFallBackToThePlant) {
  const PlantData* bush = PlantData::Get("berry_bush");
  const Template* grown = AssetDatabase::FindTemplate("bush");
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(bush->plant_template, grown);
  // The bush has two stages, 0 and 1, each with its own template. An index outside that range,
  // below or above, gives the fully grown plant instead of null.
  EXPECT_EQ(bush->GetStageTemplate(0), AssetDatabase::FindTemplate("sapling"));
  EXPECT_EQ(bush->GetStageTemplate(1), AssetDatabase::FindTemplate("rock"));
  EXPECT_EQ(bush->GetStageTemplate(-1), grown);
  EXPECT_EQ(bush->GetStageTemplate(2), grown);
  EXPECT_EQ(bush->GetStageTemplate(100), grown);
}

TEST(ItemRules, Durability) {
  struct Case {
    DurabilityType type;
    float durability;
    bool has;
  };
  // Spoilage needs a minimum amount: 0.05 counts as no durability, 0.1 does. With type None the
  // amount is ignored, so even 100 gives false.
  const Case cases[] = {
      {DurabilityType::Spoilage, 0.05f, false}, {DurabilityType::Spoilage, 0.1f, true},
      {DurabilityType::UsageCount, 100, true},  {DurabilityType::UsageTime, 1, true},
      {DurabilityType::None, 100, false},
  };
  for (const Case& c : cases) {
    ItemData item;
    item.durability_type = c.type;
    item.durability = c.durability;
    // Items and constructions each have their own HasDurability, and both have to answer every
    // case alike.
    ConstructionData construction;
    construction.durability_type = c.type;
    construction.durability = c.durability;
    EXPECT_EQ(item.HasDurability(), c.has) << c.durability;
    EXPECT_EQ(construction.HasDurability(), c.has) << c.durability;
  }

  struct Percent {
    float durability, current;
    int percent;
  };
  // Results are held within 0 to 100, so 150 gives 100 and -3 gives 0. Halves round to the even
  // neighbour: 12.5 becomes 12 but 13.5 becomes 14. For a durability of 8, 1 left is 12.5 percent
  // and gives 12, while 3 left is 37.5 and gives 38.
  const Percent percents[] = {
      {100, 150, 100}, {100, -3, 0}, {100, 12.5f, 12}, {100, 13.5f, 14}, {100, 50, 50},
      {100, 0.4f, 0},  {8, 1, 12},   {8, 3, 38},       {8, 8, 100},
  };
  for (const Percent& p : percents) {
    ItemData item;
    item.durability_type = DurabilityType::UsageCount;
    item.durability = p.durability;
    EXPECT_EQ(item.GetDurabilityPercent(p.current), p.percent) << p.current << " of " << p.durability;
  }
}

TEST(ItemRules, EquipIndexAndType) {
  const std::pair<EquipSlot, int> slots[] = {
      {EquipSlot::Hand, 0},  {EquipSlot::Head, 1},   {EquipSlot::Body, 2},   {EquipSlot::Feet, 3},
      {EquipSlot::None, -1}, {EquipSlot::Slot5, -1}, {EquipSlot::Slot9, -1},
  };
  for (const auto& [slot, index] : slots) {
    EXPECT_EQ(ItemData::GetEquipIndex(slot), index) << static_cast<int>(slot);
    // The way back is only checked for real indexes. Several slots share -1, so it cannot lead
    // back to the slot it came from.
    if (index >= 0) {
      EXPECT_EQ(ItemData::GetEquipType(index), slot);
    }
  }
  // Index 4 is the first past the last valid one, Feet at 3. Indexes out of range give None.
  for (int index : {-1, 4, 10, 50}) EXPECT_EQ(ItemData::GetEquipType(index), EquipSlot::None) << index;
}

TEST(BonusRules, AttributeBonusType) {
  // The bonus type is matched per attribute; None and the spare Attribute5 have no bonus of their
  // own and give None.
  const std::pair<AttributeType, BonusType> cases[] = {
      {AttributeType::Health, BonusType::HealthUp}, {AttributeType::Hunger, BonusType::HungerUp},
      {AttributeType::Thirst, BonusType::ThirstUp}, {AttributeType::Happiness, BonusType::HappyUp},
      {AttributeType::None, BonusType::None},       {AttributeType::Attribute5, BonusType::None},
  };
  for (const auto& [attribute, bonus] : cases)
    EXPECT_EQ(BonusEffectData::GetAttributeBonusType(attribute), bonus) << static_cast<int>(attribute);
}

using testing_support::TempContent;

// The database itself accepts two items with one id; the clash is found when ItemData::Load
// registers them in folder order. The file names are chosen so that apple sorts before the
// duplicate and zebra after it.
TEST(DefinitionLoad, DuplicateItemIdStopsTheLoadNamingBothFiles) {
  TempContent c;
  c.Write("Items/apple.json", R"({"id": "apple"})");
  c.Write("Items/wood.json", R"({"id": "wood"})");
  c.Write("Items/wood_again.json", R"({"id": "wood"})");
  c.Write("Items/zebra.json", R"({"id": "zebra"})");
  c.Write("Constructions/hut.json", R"({"id": "hut", "construction_template": "hut"})");
  c.Write("Templates/hut.json", R"({"name": "hut"})");
  AssetDatabase::Load(c.root());

  // The later file, wood_again.json, is blamed and the one that registered the id first is named
  // as the other holder.
  const std::string expected =
      "content/Items/wood_again.json: field \"id\": expected an id no other item has, \"wood\" is also the id of "
      "content/Items/wood.json";
  try {
    ItemData::Load("Items");
    ADD_FAILURE() << "no error";
  } catch (const ContentError& e) {
    EXPECT_EQ(std::string(e.what()), expected);
  }

  // In a scene the error is logged and the rest of the load does not happen.
  ConstructionData::construction_data.clear();
  {
    // The capture starts before the scene, because TheData loads, and logs the error, as soon as
    // it is added.
    LogCapture log;
    Scene scene("dup");
    scene.CreateObject("Managers")->AddComponent<TheData>();
    EXPECT_TRUE(log.Contains(expected));
    // Loading stops at the duplicate: apple was registered before it and stays, zebra was not
    // reached, and the constructions, which come after the items, were not loaded although hut is
    // valid.
    EXPECT_EQ(ItemData::Get("apple"), AssetDatabase::Find<ItemData>("apple"));
    EXPECT_EQ(ItemData::Get("zebra"), nullptr);
    EXPECT_TRUE(ConstructionData::GetAll().empty());
  }
  // The scene has ended with its block, so no TheData is left using the assets when they are
  // cleared.
  AssetDatabase::Clear();
}

TEST(DefinitionLoad, FoldersAreTheOnesTheDataNames) {
  TempContent c;
  c.Write("Items/a.json", R"({"id": "a"})");
  // Files under Items need no type of their own, but this folder's name implies none, so each file
  // in it states its type.
  c.Write("MoreItems/b.json", R"({"$type": "ItemData", "id": "b"})");
  c.Write("MoreItems/c.json", R"({"$type": "GroupData", "group_id": "c"})");
  c.Write("Extra/game2.json", R"({"type": "GameData", "game_time_mult": 12})");
  AssetDatabase::Load(c.root());
  {
    Scene scene("folders");
    GameObject* go = scene.CreateObject("Managers");
    go->SetActive(false);  // set the fields before Awake, as a scene file does
    auto* the_data = go->AddComponent<TheData>();
    the_data->items_folder = "MoreItems";
    the_data->data = AssetDatabase::Find<GameData>("game2");
    // Activating the object runs Awake, which now reads the changed folder and game data.
    go->SetActive(true);
    // Item a is absent because MoreItems replaces the Items folder and is not searched in addition
    // to it.
    EXPECT_EQ(Ids(ItemData::GetAll()), (std::vector<std::string>{"b"}));  // the group in that folder is no item
    EXPECT_FLOAT_EQ(GameData::Get()->game_time_mult, 12.0f);
  }
  AssetDatabase::Clear();
}

}  // namespace
}  // namespace hollowfen
