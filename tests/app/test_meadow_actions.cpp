// The actions as a player meets them in the shipped content: the first map
// and the island played headless as they ship. The character walks up to
// the pond, the camp and the finds, and uses them as a click would (the
// menus' own code is elsewhere; here each menu pick runs the action it
// lists, with its condition asked first, as a menu does).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "actions/m_action.h"
#include "core/the_game.h"
#include "data/craft_data.h"
#include "data/group_data.h"
#include "platform/asset_database.h"
#include "platform/files.h"
#include "platform/input/input.h"
#include "platform/scene.h"
#include "platform/scene_manager.h"
#include "player/player_character.h"
#include "save/player_data.h"
#include "save/save_system.h"
#include "support/scene_steps.h"
#include "ui/inventory_bar.h"
#include "ui/item_slot.h"
#include "ui/read_panel.h"
#include "ui/storage_bar.h"
#include "world/dig_spot.h"
#include "world/firepit.h"
#include "world/item.h"
#include "world/item_provider.h"
#include "world/plant.h"
#include "world/selectable.h"
#include "worldgen/world_generator.h"

namespace hollowfen {
namespace {

constexpr float kDt = 0.02f;
namespace fs = std::filesystem;

class ShippedActions : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("hf_shipped_actions_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Files::SetDataFolder(dir_);
    Input::Reset();
    Input::SetScreenSize(1280, 720);
    PlayerData::Unload();
    SaveSystem::Reset();
    AssetDatabase::Load(HOLLOWFEN_DEFAULT_CONTENT);
  }
  void TearDown() override {
    SceneManager::Unload();
    AssetDatabase::Clear();
    PlayerData::Unload();
    SaveSystem::Reset();
    Input::Reset();
    Files::ResetDataFolder();
    fs::remove_all(dir_);
  }

  void Play(const std::string& scene_name) {
    ASSERT_TRUE(SceneManager::Load(scene_name));
    Frames(5);
    player_ = PlayerCharacter::Get();
    record_ = PlayerData::Get();
    ASSERT_TRUE(player_ && record_);
  }

  Scene& scene() const { return *SceneManager::Current(); }
  void Frames(int n) { hollowfen::testing_support::StepFrames(n, kDt); }
  bool Until(const std::function<bool()>& done, float seconds) {
    return hollowfen::testing_support::StepUntil(done, seconds, kDt);
  }

  Selectable* Object(const std::string& path) const {
    GameObject* go = scene().Find(path);
    return go ? go->GetComponent<Selectable>() : nullptr;
  }
  template <typename T> const T* Action(const std::string& name) const {
    const T* a = AssetDatabase::Find<T>(name);
    EXPECT_NE(a, nullptr) << name;
    return a;
  }

  // Walks up to the object and uses it on arrival, as a click on it does.
  void WalkTo(Selectable* s) {
    ASSERT_NE(s, nullptr);
    player_->InteractWith(s);
    ASSERT_TRUE(Until([&] { return !player_->auto_move_select; }, 20.0f)) << s->gameObject().name;
    Frames(2);
  }

  // The inventory bar's slot that shows `id`, once the bar has caught up.
  ItemSlot* SlotOf(const std::string& id) {
    Frames(6);
    for (const auto& slot : InventoryBar::Get()->slots)
      if (slot && slot->GetItem() && slot->GetItem()->id == id) return slot.get();
    ADD_FAILURE() << "no slot shows " << id;
    return nullptr;
  }
  // A pick in the slot's menu: the action runs only if the menu would list it.
  bool Pick(const std::string& action, ItemSlot* slot) {
    const SAction* a = Action<SAction>(action);
    if (!a || !slot || !a->CanDoAction(player_, slot)) return false;
    a->DoAction(player_, slot);
    return true;
  }
  bool Pick(const std::string& action, Selectable* s) {
    const SAction* a = Action<SAction>(action);
    if (!a || !s || !a->CanDoAction(player_, s)) return false;
    a->DoAction(player_, s);
    return true;
  }
  // Selects the slot in the inventory bar, then walks to the object: on
  // arrival the selected item's merge action runs.
  void UseWith(const std::string& item_id, Selectable* s) {
    ItemSlot* slot = SlotOf(item_id);
    ASSERT_NE(slot, nullptr);
    InventoryBar::Get()->OnClickSlot(slot->index, slot->GetItem());
    ASSERT_EQ(InventoryBar::Get()->GetSelectedSlot(), slot);
    WalkTo(s);
  }

  int Count(const std::string& id) const { return record_->CountItemType(id); }
  float Value(AttributeType t) const { return record_->GetAttributeValue(t); }

  fs::path dir_;
  PlayerCharacter* player_ = nullptr;
  PlayerData* record_ = nullptr;
};

// Every action asset is listed by some item, object or generator in the
// shipped files, and together they cover every kind of action.
TEST_F(ShippedActions, EveryActionAssetIsUsedAndEveryKindIsShipped) {
  std::set<std::string> used;
  std::function<void(const nlohmann::json&)> scan = [&](const nlohmann::json& j) {
    if (j.is_object()) {
      for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "actions" && it->is_array())
          for (const auto& a : *it) used.insert(a.get<std::string>());
        if (it.key() == "water_action" && it->is_string()) used.insert(it->get<std::string>());
        scan(*it);
      }
    } else if (j.is_array()) {
      for (const auto& e : j) scan(e);
    }
  };
  for (const auto& f : fs::recursive_directory_iterator(HOLLOWFEN_DEFAULT_CONTENT))
    if (f.path().extension() == ".json" && f.path().parent_path().filename() != "Actions")
      scan(nlohmann::json::parse(std::ifstream(f.path())));

  std::set<std::string> kinds;
  for (const Asset* a : AssetDatabase::FolderAssets("Actions")) {
    EXPECT_TRUE(used.count(a->asset_name)) << "no item or object uses " << a->source;
    kinds.insert(a->Type().name);
  }
  const std::set<std::string> all = {
      "ActionAttack",  "ActionCutPlant",    "ActionDestroy", "ActionDigAuto", "ActionDrinkPond", "ActionFish",
      "ActionHarvest", "ActionSetTrap",     "ActionSleep",   "ActionStorage", "ActionTake",      "ActionWaterPlant",
      "ActionBuild",   "ActionDig",         "ActionDrop",    "ActionEat",     "ActionEquip",     "ActionLearn",
      "ActionPlant",   "ActionRead",        "ActionSplit",   "ActionAddFuel", "ActionCook",      "ActionCut",
      "ActionFill",    "ActionFillProvider"};
  EXPECT_EQ(kinds, all);
  for (const std::string& name : used) EXPECT_NE(AssetDatabase::Find<SAction>(name), nullptr) << name;
}

TEST_F(ShippedActions, AtThePondThePlayerDrinksFillsAWaterskinAndFishes) {
  Play("Meadow");
  Selectable* pond = Object("Camp/PondWater");
  record_->SetAttributeValue(AttributeType::Thirst, 40);
  EXPECT_FALSE(Action<SAction>("drink")->CanDoAction(player_, pond)) << "far from the water";
  WalkTo(pond);
  ASSERT_TRUE(Pick("drink", pond));
  ASSERT_TRUE(Until([&] { return Value(AttributeType::Thirst) > 60; }, 2.0f));

  record_->AddItem("waterskin", 1, 0);
  ASSERT_TRUE(Pick("fill_water", SlotOf("waterskin")));
  EXPECT_EQ(Count("waterskin"), 0);
  EXPECT_EQ(Count("waterskin_water"), 1);
  ASSERT_TRUE(Pick("drink_item", SlotOf("waterskin_water")));
  EXPECT_EQ(Count("waterskin"), 1) << "the skin comes back";

  EXPECT_FALSE(Pick("fish", pond)) << "no rod";
  record_->AddItem("fishing_rod", 1, 40);
  ASSERT_TRUE(Pick("equip", SlotOf("fishing_rod")));
  ASSERT_TRUE(Pick("fish", pond));
  ASSERT_TRUE(Until([&] { return Count("fish") == 1; }, 5.0f));
}

TEST_F(ShippedActions, AtTheCampTheFireIsLitWithWoodAndCooksAndTheChestKeepsThingsOverAReload) {
  Play("Meadow");
  Selectable* fire = Object("Camp/Campfire");
  ASSERT_NE(fire, nullptr);
  record_->AddItem("wood", 3, 0);
  record_->AddItem("meat", 2, 36);
  EXPECT_FALSE(Action<MAction>("cook_meat")->CanDoAction(player_, fire)) << "the fire is out";

  UseWith("wood", fire);
  EXPECT_TRUE(fire->GetComponent<Firepit>()->IsOn());
  EXPECT_EQ(Count("wood"), 2);
  UseWith("meat", fire);
  EXPECT_EQ(Count("meat"), 1);
  EXPECT_EQ(Count("cooked_meat"), 1);

  // The chest opens by itself on use; what goes in is there after a reload.
  Selectable* chest = Object("Camp/Chest");
  WalkTo(chest);
  ASSERT_NE(StorageBar::Get(), nullptr);
  EXPECT_EQ(StorageBar::Get()->GetStorageUID(), "meadow_camp_chest");
  record_->SwapStoredItemWithInventory("meadow_camp_chest", record_->GetFirstItemSlot("cooked_meat", 10), 0);
  EXPECT_EQ(Count("cooked_meat"), 0);
  TheGame::Get()->Save();
  SceneManager::Unload();
  PlayerData::Unload();
  SaveSystem::Reset();
  Play("Meadow");
  const auto box = record_->GetStoredData("meadow_camp_chest");
  ASSERT_TRUE(PlayerData::GetStoredItemSlot(box.get(), 0));
  EXPECT_EQ(PlayerData::GetStoredItemSlot(box.get(), 0)->item_id, "cooked_meat");

  // The bedroll: sleep until the character moves.
  Selectable* bed = Object("Camp/Bedroll");
  WalkTo(bed);
  ASSERT_TRUE(Pick("sleep", bed));
  EXPECT_TRUE(player_->IsSleeping());
  EXPECT_FLOAT_EQ(TheGame::Get()->speed_multiplier, 8);
  player_->MoveTo(player_->transform().position() + glm::vec3(2, 0, 0));
  ASSERT_TRUE(Until([&] { return !player_->IsSleeping(); }, 1.0f));
}

TEST_F(ShippedActions, AroundTheMapThePlayerDigsCutsReadsLearnsAndFarms) {
  Play("Meadow");
  // Soft earth needs a hoe in hand; digging it up spills what it holds.
  Selectable* earth = Object("Camp/SoftEarth");
  ASSERT_NE(earth, nullptr);
  Ref<DigSpot> spot = earth->GetComponent<DigSpot>();
  record_->AddItem("hoe", 1, 60);
  ASSERT_TRUE(Pick("equip", SlotOf("hoe")));
  const size_t items_before = Item::GetAll().size();
  WalkTo(earth);
  ASSERT_TRUE(Until([&] { return !spot; }, 3.0f));
  EXPECT_GT(Item::GetAll().size(), items_before);
  EXPECT_FLOAT_EQ(record_->GetEquippedItemSlot(0)->durability, 59);

  // Wild grass gives fibre and grows back from the ground.
  Selectable* grass = Object("Camp/WildGrass");
  const glm::vec3 at = grass->GetPosition();
  WalkTo(grass);
  ASSERT_TRUE(
      Until([&] { return Plant::GetNearest(at, 0.1f) && Plant::GetNearest(at, 0.1f)->growth_stage == 0; }, 2.0f));

  // The note is read; the scroll teaches the bandage and is used up.
  record_->AddItem("old_note", 1, 0);
  record_->AddItem("healer_scroll", 1, 0);
  ASSERT_TRUE(Pick("read", SlotOf("old_note")));
  ASSERT_NE(ReadPanel::Get(), nullptr);
  EXPECT_TRUE(ReadPanel::Get()->visible);
  EXPECT_FALSE(record_->IsIDUnlocked("bandage"));
  ASSERT_TRUE(Pick("learn_bandage", SlotOf("healer_scroll")));
  EXPECT_TRUE(record_->IsIDUnlocked("bandage"));
  EXPECT_EQ(Count("healer_scroll"), 0);

  // A seed is sown where the player places it; grown and ripe, the crop is
  // harvested on use.
  record_->AddItem("carrot_seed", 2, 0);
  EXPECT_TRUE(Pick("split", SlotOf("carrot_seed")));
  ASSERT_TRUE(Pick("plant", SlotOf("carrot_seed")));
  ASSERT_TRUE(player_->IsBuildMode());
  const glm::vec3 field(1.5f, 0.0f, -5.0f);  // open ground south of the start
  player_->CompleteBuilding(field);
  Frames(1);
  EXPECT_EQ(Count("carrot_seed"), 1);
  Plant* sprout = Plant::GetNearest(field, 0.5f);
  ASSERT_NE(sprout, nullptr);
  sprout->GrowPlant(2);
  Plant* crop = Plant::GetNearest(field, 0.5f);
  ASSERT_NE(crop, nullptr);
  Frames(1);
  crop->has_fruit = true;
  WalkTo(crop->GetSelectable());
  ASSERT_TRUE(Until([&] { return Count("carrot") == 1; }, 2.0f));
}

TEST_F(ShippedActions, TheHollowsChestOpensItsStorage) {
  Play("Hollow");
  GameObject* chest = scene().Find("Chest");
  ASSERT_NE(chest, nullptr);
  WalkTo(chest->GetComponent<Selectable>());
  ASSERT_NE(StorageBar::Get(), nullptr);
  EXPECT_EQ(StorageBar::Get()->GetStorageUID(), "hollow_chest_01");
}

TEST_F(ShippedActions, TheIslandsWaterIsDrunkFilledAndFished) {
  Play("Island");
  int surfaces = 0, shoals = 0;
  for (Selectable* s : Selectable::GetAll()) {
    if (s->gameObject().name == "water-drink") {
      ++surfaces;
      ASSERT_EQ(s->actions.size(), 1u);
      EXPECT_EQ(s->actions[0], AssetDatabase::Find<SAction>("drink"));
      EXPECT_TRUE(s->HasGroup(AssetDatabase::Find<GroupData>("water")));
    }
    if (s->GetComponent<ItemProvider>() && s->HasGroup(AssetDatabase::Find<GroupData>("water"))) ++shoals;
  }
  EXPECT_GT(surfaces, 0);
  EXPECT_GT(shoals, 0);
  // The waterskin's fill finds the island's water as a merge target.
  const ItemData* skin = ItemData::Get("waterskin");
  ASSERT_NE(skin, nullptr);
  for (Selectable* s : Selectable::GetAll())
    if (s->gameObject().name == "water-drink") {
      EXPECT_EQ(skin->FindMergeAction(s), AssetDatabase::Find<MAction>("fill_water"));
      break;
    }
}

}  // namespace
}  // namespace hollowfen
