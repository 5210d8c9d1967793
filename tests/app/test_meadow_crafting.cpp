// Crafting and building in the first map of the default content, as it ships:
// what its recipes need can be found or made there, the categories show with
// their icons, and a player makes a stone axe and builds a campfire through
// the crafting panels with the pointer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/the_game.h"
#include "data/craft_data.h"
#include "data/group_data.h"
#include "platform/asset_database.h"
#include "platform/canvas/ui_button.h"
#include "platform/canvas/ui_rect.h"
#include "platform/canvas/ui_text.h"
#include "platform/files.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene.h"
#include "platform/scene_manager.h"
#include "platform/template.h"
#include "player/player_character.h"
#include "player/player_controls_mouse.h"
#include "save/player_data.h"
#include "support/scene_steps.h"
#include "ui/category_slot.h"
#include "ui/craft_bar.h"
#include "ui/craft_info_panel.h"
#include "ui/craft_sub_bar.h"
#include "ui/item_slot.h"
#include "world/buildable.h"
#include "world/construction.h"
#include "world/destructible.h"
#include "world/item.h"
#include "world/item_provider.h"
#include "world/plant.h"
#include "world/selectable.h"

namespace hollowfen {
namespace {

// Plays crafting and building on the shipped content through simulated keys and pointer clicks,
// stepped at 0.02 seconds a frame. Each test loads the scene anew and uses a data folder that is
// removed afterwards. The helpers build on each other: Click moves, presses and releases over
// separate frames, and CraftFromPanel uses it to go from category to recipe to craft button. One
// test works from the definitions instead, growing the set of things that can be made until it
// stops changing. Results are read from the player's record, the panels' slots and the ghost that
// follows the pointer.
constexpr float kDt = 0.02f;

class MeadowCraftingTest : public ::testing::Test {
 protected:
  // The process id in the folder name keeps test processes that run side by side apart. The data
  // folder and the non-mobile mode are set before the scene loads, so its objects start with both
  // in place.
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("hf_meadow_craft_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    Files::SetDataFolder(dir_);
    Input::Reset();
    Input::SetScreenSize(1280, 720);
    TheGame::SetMobile(false);
    AssetDatabase::Load(HOLLOWFEN_DEFAULT_CONTENT);
    ASSERT_TRUE(SceneManager::Load("Meadow"));
    Frames(5);
    player_ = PlayerCharacter::Get();
    ASSERT_NE(player_, nullptr);
  }
  // The scene goes before the assets because its objects hold plain pointers into them, such as an
  // item's `data`. Mobile mode and input are global and would carry over into the next test, so
  // they are set again here.
  void TearDown() override {
    SceneManager::Unload();
    AssetDatabase::Clear();
    TheGame::SetMobile(true);
    Input::Reset();
    std::filesystem::remove_all(dir_);
  }

  Scene& scene() const { return *SceneManager::Current(); }
  PlayerData& Record() const { return *PlayerData::Get(); }
  void Frames(int n) { hollowfen::testing_support::StepFrames(n, kDt); }
  bool Until(const std::function<bool()>& done, float seconds) {
    return hollowfen::testing_support::StepUntil(done, seconds, kDt);
  }
  // Press and release fall in separate frames, so the scene runs once with the key down and once
  // with it up.
  void PressKey(const char* key) {
    Input::BeginFrame();
    Input::KeyEvent(key, true);
    SceneManager::Frame(kDt);
    Input::BeginFrame();
    Input::KeyEvent(key, false);
    SceneManager::Frame(kDt);
  }
  void PointAt(const glm::vec2& screen) {
    Input::BeginFrame();
    Input::PointerMove(screen.x, screen.y);
    SceneManager::Frame(kDt);
  }
  // The pointer rests on the spot for a frame before the press, and two more frames follow the
  // release so that the panels can react. A whole click takes five frames, or 0.1 seconds.
  void Click(const glm::vec2& screen) {
    PointAt(screen);
    Input::BeginFrame();
    Input::Button(0, true);
    SceneManager::Frame(kDt);
    Input::BeginFrame();
    Input::Button(0, false);
    SceneManager::Frame(kDt);
    Frames(2);
  }
  static glm::vec2 Centre(const Component& c) { return c.GetComponent<UIRect>()->GetScreenRect().center(); }
  static glm::vec2 OnScreen(const glm::vec3& world) { return glm::vec2(Camera::main()->WorldToScreenPoint(world)); }

  // Waits for the count to rise above its earlier value, so it also works when the player already
  // carries some. The fatal assertions need a void function and end only this helper, not the test
  // that called it.
  void Take(const char* id) {
    Item* best = nullptr;
    for (Item* item : Item::GetAll())
      if (item->data && item->data->id == id &&
          (!best || glm::distance(item->transform().position(), player_->transform().position()) <
                        glm::distance(best->transform().position(), player_->transform().position())))
        best = item;
    ASSERT_NE(best, nullptr) << id;
    const int before = Record().CountItemType(id);
    player_->InteractWith(best->GetSelectable());
    ASSERT_TRUE(Until([&] { return Record().CountItemType(id) > before; }, 15.0f)) << id;
  }

  // Finds hidden slots as well, which lets a test check that a category is hidden.
  CategorySlot* Category(const char* group_id) const {
    for (const Ref<CategorySlot>& slot : CraftBar::Get()->slots)
      if (slot && slot->group && slot->group->group_id == group_id) return slot.get();
    return nullptr;
  }
  // Unlike Category, this skips slots that are inactive themselves or through a parent, so a
  // recipe has to be on show to be found.
  ItemSlot* Recipe(const char* id) const {
    for (const Ref<ItemSlot>& slot : CraftSubBar::Get()->slots)
      if (slot && slot->gameObject().activeInHierarchy() && slot->item && slot->item->id == id) return slot.get();
    return nullptr;
  }
  // Opens a recipe from the panels and presses its craft button.
  void CraftFromPanel(const char* category, const char* id) {
    // The craft bar must already be open. The recipe is looked up only after the category click,
    // since that click decides what the sub bar's slots hold.
    CategorySlot* cat = Category(category);
    ASSERT_NE(cat, nullptr) << category;
    Click(Centre(*cat));
    ItemSlot* recipe = Recipe(id);
    ASSERT_NE(recipe, nullptr) << id;
    Click(Centre(*recipe));
    CraftInfoPanel* info = CraftSubBar::Get()->craft_info.get();
    ASSERT_EQ(info->GetData(), recipe->item);
    ASSERT_TRUE(info->craft_btn->interactable) << id;
    Frames(10);  // the panel fades in
    Click(Centre(*info->craft_btn));
  }

  std::filesystem::path dir_;
  PlayerCharacter* player_ = nullptr;
};

// What the map offers at the start: ground items, loot and provider stock.
std::set<const CraftData*> FoundInTheMap(Scene& scene) {
  // Random loot counts whatever its odds, and amounts are ignored: the set says only that a thing
  // can be had at all.
  std::set<const CraftData*> found;
  for (Item* item : Item::GetAll()) found.insert(item->data);
  for (Destructible* d : scene.FindObjectsOfType<Destructible>()) {
    for (const CraftData* loot : d->loots) found.insert(loot);
    for (const RandomLoot& loot : d->loots_random) found.insert(loot.item);
  }
  for (ItemProvider* p : scene.FindObjectsOfType<ItemProvider>()) found.insert(p->item);
  return found;
}

// The groups that a made thing stands for nearby (its selectable) or in the hand.
std::set<const GroupData*> StationsOf(const CraftData* made) {
  std::set<const GroupData*> out;
  if (const ItemData* item = made->GetItem()) out.insert(item->groups.begin(), item->groups.end());
  // A construction's groups sit in its template, so the description of its Selectable is read
  // without creating the object. `get_if` skips a value that is not a list of assets.
  if (const ConstructionData* c = made->GetConstruction())
    for (const ComponentDesc& comp : c->construction_template->root.components)
      if (comp.type == &Selectable::StaticType())
        for (const auto& [field, value] : comp.fields)
          if (field->name == "groups")
            if (const auto* list = std::get_if<std::vector<const Asset*>>(&value))
              for (const Asset* g : *list) out.insert(static_cast<const GroupData*>(g));
  return out;
}

TEST_F(MeadowCraftingTest, EverythingThePackPromisesCanBeMadeFromTheMap) {
  std::set<const CraftData*> have = FoundInTheMap(scene());
  std::set<const GroupData*> stations;
  // Repeats until a full pass adds nothing, so the order of the definitions does not matter. The
  // stone pickaxe needs stick, stone and a workbench: if it comes up before the workbench, that
  // pass skips it, and once the workbench has added its group the next pass takes it.
  for (bool grew = true; grew;) {
    grew = false;
    for (CraftData* c : CraftData::GetAll()) {
      // Things already counted must be skipped, or `grew` would be set on every pass and the loop
      // would never end.
      if (have.count(c) || !c->craftable) continue;
      bool ok = !c->craft_near || stations.count(c->craft_near);
      // Only the kinds of ingredients matter, not how many: one stick stands for as many as a
      // recipe asks.
      for (const ItemData* part : c->craft_items) ok = ok && have.count(part);
      if (!ok) continue;
      have.insert(c);
      // Only things made in this loop open stations; one that already stood in the map would not
      // count.
      for (const GroupData* g : StationsOf(c)) stations.insert(g);
      grew = true;
    }
  }
  for (const char* id :
       {"stone_axe",   "stone_pickaxe", "spear",        "torch", "rope",        "bow",        "arrow",
        "fishing_rod", "waterskin",     "watering_can", "hoe",   "campfire",    "workbench",  "wooden_chest",
        "bedroll",     "wood_floor",    "wood_wall",    "fence", "carrot_crop", "wheat_crop", "tree_sapling"}) {
    const CraftData* c = CraftData::Get(id);
    ASSERT_NE(c, nullptr) << id;
    EXPECT_TRUE(have.count(c)) << id << " cannot be made from what the map offers";
  }
  // If the workbench asked for the same station as the pickaxe, it would have to exist before it
  // could be built.
  EXPECT_NE(ConstructionData::Get("workbench")->GetCraftCost().craft_near, ItemData::Get("stone_pickaxe")->craft_near);
  EXPECT_EQ(ItemData::Get("stone_pickaxe")->craft_near, AssetDatabase::Find<GroupData>("workbench"));

  // Every placed thing builds its own definition, and every plant stage names its plant.
  for (ConstructionData* c : ConstructionData::GetAll()) {
    // Copies stand unrotated at (40, 0, 40), and each is destroyed before the next is made so that
    // they don't pile up on that spot.
    GameObject* copy = scene().Instantiate(*c->construction_template, {40, 0, 40}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(copy->GetComponent<Buildable>(), nullptr) << c->id;
    ASSERT_NE(copy->GetComponent<Construction>(), nullptr) << c->id;
    EXPECT_EQ(copy->GetComponent<Construction>()->data, c) << c->id;
    scene().DestroyImmediate(copy);
  }
  for (PlantData* p : PlantData::GetAll())
    for (size_t i = 0; i < p->growth_stage_templates.size(); ++i) {
      GameObject* copy = scene().Instantiate(*p->growth_stage_templates[i], {40, 0, 40}, glm::quat(1, 0, 0, 0));
      Plant* plant = copy->GetComponent<Plant>();
      ASSERT_NE(plant, nullptr) << p->id << " stage " << i;
      EXPECT_EQ(plant->data, p) << p->id << " stage " << i;
      EXPECT_EQ(plant->growth_stage, static_cast<int>(i)) << p->id;
      EXPECT_NE(copy->GetComponent<Buildable>(), nullptr) << p->id;
      scene().DestroyImmediate(copy);
    }
}

TEST_F(MeadowCraftingTest, TheCraftKeyOpensTheCategoriesThatHoldRecipesEachWithItsIcon) {
  CraftBar* bar = CraftBar::Get();
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->IsVisible());
  PressKey("C");
  EXPECT_TRUE(bar->IsVisible());
  std::set<std::string> shown;
  for (const Ref<CategorySlot>& slot : bar->slots) {
    ASSERT_TRUE(slot && slot->group);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(HOLLOWFEN_DEFAULT_CONTENT) / slot->group->icon))
        << slot->group->group_id;
    // Hidden slots have their icon checked too, but only the active ones go into the set that is
    // compared.
    if (slot->gameObject().activeSelf()) shown.insert(slot->group->group_id);
  }
  EXPECT_EQ(shown, (std::set<std::string>{"tools", "weapons", "survival", "building", "farming"}));
  PressKey("C");
  EXPECT_FALSE(bar->IsVisible());
}

TEST_F(MeadowCraftingTest, APlayerMakesAStoneAxeAndBuildsACampfireWithThePointer) {
  Take("stick");
  Take("stone");
  PressKey("C");
  CraftFromPanel("tools", "stone_axe");
  EXPECT_EQ(Record().CountItemType("stone_axe"), 1);
  EXPECT_EQ(Record().CountItemType("stick"), 0);
  EXPECT_EQ(Record().CountItemType("stone"), 0);

  // The campfire needs two wood and a stick; without them its button stays off.
  CategorySlot* survival = Category("survival");
  Click(Centre(*survival));
  Click(Centre(*Recipe("campfire")));
  CraftInfoPanel* info = CraftSubBar::Get()->craft_info.get();
  EXPECT_FALSE(info->craft_btn->interactable);
  // Added straight to the record, so the open panel has to notice the change by itself and switch
  // its button on within two frames.
  Record().AddItem("wood", 2, 0);
  Record().AddItem("stick", 1, 0);
  Frames(2);
  EXPECT_TRUE(info->craft_btn->interactable);
  Frames(10);
  Click(Centre(*info->craft_btn));
  // For a construction the craft button only starts the placing: the player carries a ghost, and
  // the cost is paid once it is set down.
  Buildable* ghost = player_->GetCurrentBuildable();
  ASSERT_NE(ghost, nullptr);
  EXPECT_EQ(Record().CountItemType("wood"), 2);  // nothing paid yet

  // Over a tree the ghost shows red; on open ground white.
  Destructible* tree = nullptr;
  // Measured from the world origin, near which the player starts, so the chosen tree is close
  // enough for the pointer to reach on screen.
  auto from_start = [](const Destructible* d) { return glm::length(d->transform().position()); };
  for (Destructible* d : scene().FindObjectsOfType<Destructible>())
    if (d->gameObject().name == "Tree" && (!tree || from_start(d) < from_start(tree))) tree = d;
  ASSERT_NE(tree, nullptr);
  PointAt(OnScreen(tree->transform().position()));
  // The ghost moves and changes its tint while the scene runs, so frames must pass before either
  // is checked.
  Frames(2);
  EXPECT_FALSE(ghost->CheckIfCanBuild());
  EXPECT_EQ(ghost->renders.at(0)->materials.at(0).color, Buildable::kInvalidTint);
  const glm::vec3 spot(1.0f, 0, -1.5f);  // open ground near the start
  PointAt(OnScreen(spot));
  Frames(2);
  EXPECT_TRUE(ghost->CheckIfCanBuild());
  EXPECT_NE(ghost->renders.at(0)->materials.at(0).color, Buildable::kInvalidTint);

  Click(OnScreen(spot));
  // The ghost is not released within the click itself, so this allows up to 10 seconds for the
  // player to stop carrying it.
  ASSERT_TRUE(Until([&] { return player_->GetCurrentBuildable() == nullptr; }, 10.0f));
  EXPECT_EQ(Record().CountItemType("wood"), 0);
  ASSERT_EQ(Record().built_constructions->size(), 1u);
  const auto built = Record().GetConstructed(Record().built_constructions->keys().front());
  EXPECT_EQ(built->construction_id, "campfire");
  // The spot is turned into a screen point and back into a place on the ground, so a small
  // difference of up to 0.3 units is allowed.
  EXPECT_LT(glm::distance(built->pos.ToVector3(), spot), 0.3f);
}

}  // namespace
}  // namespace hollowfen

namespace hollowfen {
namespace {

// Keeps the order of the slots, which the sorting check relies on.
std::vector<std::string> ShownRecipes() {
  std::vector<std::string> ids;
  for (const Ref<ItemSlot>& slot : CraftSubBar::Get()->slots)
    if (slot && slot->gameObject().activeSelf() && slot->item) ids.push_back(slot->item->id);
  return ids;
}

TEST_F(MeadowCraftingTest, ThePanelsFollowTheirRulesForCategoriesOrderAndCosts) {
  // A category whose recipes are all locked hides, and shows within half a
  // second of one being learnt.
  for (CraftData* c : CraftData::GetAllInGroup(AssetDatabase::Find<GroupData>("farming"))) c->craftable = false;
  PressKey("C");
  CategorySlot* farming = Category("farming");
  EXPECT_FALSE(farming->gameObject().activeSelf());
  // The unlock in the record is enough by itself: the definition still has `craftable` set to
  // false at this point.
  Record().UnlockID("carrot_crop");
  // 27 frames are 0.54 seconds, just over the half second.
  Frames(27);
  EXPECT_TRUE(farming->gameObject().activeSelf());
  for (CraftData* c : CraftData::GetAllInGroup(AssetDatabase::Find<GroupData>("farming"))) c->craftable = true;

  // Sort order first, then the title.
  CategorySlot* tools = Category("tools");
  Click(Centre(*tools));
  EXPECT_EQ(ShownRecipes(),
            (std::vector<std::string>{"stone_axe", "stone_pickaxe", "watering_can", "hoe", "fishing_rod"}));
  Click(Centre(*tools));  // the open category again closes it
  EXPECT_EQ(CraftSubBar::Get()->GetCurrentCategory(), nullptr);
  EXPECT_FALSE(CraftSubBar::Get()->is_visible);

  // Two ingredients and a station: the third cost slot shows the station.
  Click(Centre(*tools));
  Click(Centre(*Recipe("stone_pickaxe")));
  CraftInfoPanel* info = CraftSubBar::Get()->craft_info.get();
  ASSERT_EQ(info->GetData(), CraftData::Get("stone_pickaxe"));
  EXPECT_EQ(info->craft_slots.at(0)->item, CraftData::Get("stick"));
  EXPECT_EQ(info->craft_slots.at(1)->item, CraftData::Get("stone"));
  EXPECT_EQ(info->craft_slots.at(2)->title->text, "Workbench");
  EXPECT_FALSE(info->craft_slots.at(3)->gameObject().activeSelf());
  Frames(20);                               // not a double click
  Click(Centre(*Recipe("stone_pickaxe")));  // the shown recipe again closes the panel
  EXPECT_EQ(info->GetData(), nullptr);

  // With as many ingredients as cost slots the station is left out.
  CraftData* chest = CraftData::Get("wooden_chest");
  // With two ingredients the station went to slot 2, right after them. Four would push it to slot
  // 4, past the last one, so slot 3 must still hold the fourth ingredient. The list is changed in
  // memory only.
  chest->craft_items = {ItemData::Get("wood"), ItemData::Get("rope"), ItemData::Get("stick"), ItemData::Get("stone")};
  info->ShowData(chest);
  for (int i = 0; i < 4; ++i) EXPECT_NE(info->craft_slots.at(i)->item, nullptr) << i;
  EXPECT_EQ(info->craft_slots.at(3)->item, CraftData::Get("stone"));
}

}  // namespace
}  // namespace hollowfen
