// The first map of the default content, played headless as a new player
// would: it loads, it has what the game needs, and the player visibly walks,
// takes and chops.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "core/the_game.h"
#include "data/craft_data.h"
#include "platform/animation/animator.h"
#include "platform/asset_database.h"
#include "platform/files.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/render_settings.h"
#include "platform/scene.h"
#include "platform/scene_manager.h"
#include "platform/template.h"
#include "player/player_character.h"
#include "save/player_data.h"
#include "save/unique_id.h"
#include "ui/attribute_bar.h"
#include "ui/equip_bar.h"
#include "ui/inventory_bar.h"
#include "ui/time_clock_ui.h"
#include "world/destructible.h"
#include "world/item.h"
#include "world/item_provider.h"
#include "world/the_render.h"

namespace hollowfen {
namespace {

// Loads the shipped content and its Meadow scene for each test, then steps the game by hand at a
// fixed 0.02 seconds a frame. The fixture looks up the player and its animator once, and its
// helpers do the rest: Frames advances input and scene together, Until steps until a condition
// holds while noting the animation states that pass, and Nearest picks targets around the player.
// The tests then read live scene objects and the player's record.
constexpr float kDt = 0.02f;

// Looks only at the fixed loot list, so a thing that yields the item just by chance through
// `loots_random` does not count. Null entries are skipped.
bool Drops(const Destructible& d, const std::string& item_id) {
  for (const CraftData* loot : d.loots)
    if (loot && loot->id == item_id) return true;
  return false;
}

class MeadowTest : public ::testing::Test {
 protected:
  // The content must be loaded before the scene that is built from it. A fatal assertion here
  // makes gtest skip the test body, so the tests can use `player_` and `anim_` without checking
  // them.
  void SetUp() override {
    Input::SetScreenSize(1280, 720);
    AssetDatabase::Load(HOLLOWFEN_DEFAULT_CONTENT);
    ASSERT_TRUE(SceneManager::Load("Meadow"));
    Frames(5);
    player_ = PlayerCharacter::Get();
    ASSERT_NE(player_, nullptr);
    anim_ = player_->GetComponentInChildren<Animator>();
    ASSERT_NE(anim_, nullptr);
  }

  Scene& scene() const { return *SceneManager::Current(); }
  // Each step opens the input frame before it advances the scene. `each` runs after the scene's
  // update, so it sees the result of that frame.
  void Frames(int n, const std::function<void()>& each = {}) {
    for (int i = 0; i < n; ++i) {
      Input::BeginFrame();
      SceneManager::Frame(kDt);
      if (each) each();
    }
  }
  // Frames until `done` holds, noting every animator state seen on the way.
  bool Until(const std::function<bool()>& done, float seconds) {
    // The condition is tested before each step, so one that already holds costs no frame. A limit
    // of 2 seconds allows about 100 frames.
    for (float t = 0; t < seconds; t += kDt) {
      if (done()) return true;
      // `seen_` is not cleared between calls, so a short pose such as Take can be checked after it
      // has ended.
      Frames(1, [&] { seen_.insert(anim_->GetCurrentStateInfo().name); });
    }
    // The loop ends on a step, so the last frame's result still needs a look.
    return done();
  }
  // Null when nothing passes `pick`, so callers assert on the result. Height counts in the
  // distance too.
  template <typename T> T* Nearest(const std::function<bool(T&)>& pick) const {
    T* best = nullptr;
    float best_d = 1e9f;
    for (T* t : scene().FindObjectsOfType<T>()) {
      const float d = glm::length(t->transform().position() - player_->transform().position());
      if (pick(*t) && d < best_d) best = t, best_d = d;
    }
    return best;
  }

  PlayerCharacter* player_ = nullptr;
  Animator* anim_ = nullptr;
  std::set<std::string> seen_;
};

TEST_F(MeadowTest, TheMapHasWhatANewPlayerNeeds) {
  EXPECT_NE(Camera::main(), nullptr);
  EXPECT_NE(TheRender::Get(), nullptr);
  EXPECT_NE(RenderSettings::Sun(), nullptr);

  // The HUD: four attribute bars, the clock, the inventory and the equipment.
  std::set<AttributeType> bars;
  for (AttributeBar* bar : scene().FindObjectsOfType<AttributeBar>()) bars.insert(bar->attribute);
  EXPECT_EQ(bars, (std::set<AttributeType>{AttributeType::Health, AttributeType::Hunger, AttributeType::Thirst,
                                           AttributeType::Happiness}));
  EXPECT_NE(scene().FindObjectOfType<TimeClockUI>(), nullptr);
  ASSERT_NE(InventoryBar::Get(), nullptr);
  EXPECT_EQ(InventoryBar::Get()->slots.size(), 15u);
  for (const auto& slot : InventoryBar::Get()->slots) EXPECT_TRUE(slot);
  ASSERT_NE(EquipBar::Get(), nullptr);
  EXPECT_EQ(EquipBar::Get()->slots.size(), 4u);

  // Trees, rocks, bushes, and sticks and stones to pick up.
  int trees = 0, rocks = 0, bushes = 0, sticks = 0, stones = 0;
  for (Destructible* d : scene().FindObjectsOfType<Destructible>()) {
    // Each bool adds 0 or 1, so a thing that drops both wood and stone counts as a tree and as a
    // rock.
    trees += Drops(*d, "wood");
    rocks += Drops(*d, "stone");
  }
  for (ItemProvider* p : scene().FindObjectsOfType<ItemProvider>()) bushes += p->item && p->item->id == "berry";
  for (Item* item : Item::GetAll()) {
    sticks += item->data && item->data->id == "stick";
    stones += item->data && item->data->id == "stone";
  }
  EXPECT_GE(trees, 10);
  EXPECT_GE(rocks, 3);
  EXPECT_GE(bushes, 3);
  EXPECT_GE(sticks, 3);
  EXPECT_GE(stones, 3);

  // The pond keeps the player out.
  GameObject* pond = scene().Find("Meadow/Pond");
  ASSERT_NE(pond, nullptr);
  int solid = 0;
  for (Collider* c : pond->GetComponentsInChildren<Collider>()) solid += !c->is_trigger;
  EXPECT_GE(solid, 1);

  // Every authored thing the record remembers has its own fixed id.
  std::set<std::string> ids;
  for (UniqueID* id : scene().FindObjectsOfType<UniqueID>()) {
    if (id->GetComponent<Destructible>() || id->GetComponent<Item>() || id->GetComponent<ItemProvider>()) {
      EXPECT_TRUE(id->HasUID()) << id->gameObject().name;
      // `insert` reports false for an id already in the set, which is how a duplicate shows.
      EXPECT_TRUE(ids.insert(id->unique_id).second) << id->unique_id;
    }
  }
  for (Destructible* d : scene().FindObjectsOfType<Destructible>()) EXPECT_TRUE(d->HasUID());

  // Every item can lie on the ground (loot, drops) and so has an icon model.
  for (Asset* asset : AssetDatabase::FolderAssets("Items")) {
    const auto* data = dynamic_cast<const ItemData*>(asset);
    ASSERT_NE(data, nullptr);
    ASSERT_NE(data->ground_template, nullptr) << data->id;
    GameObject* copy = scene().Instantiate(*data->ground_template);
    Item* item = copy->GetComponent<Item>();
    ASSERT_NE(item, nullptr) << data->id;
    EXPECT_EQ(item->data, data) << data->id;
    scene().DestroyImmediate(copy);
  }
}

TEST_F(MeadowTest, ThePlayerWalksTakesAndChopsATree) {
  EXPECT_EQ(anim_->GetCurrentStateInfo().name, "Idle");
  Transform* leg = anim_->transform().Find("HipL");
  ASSERT_NE(leg, nullptr);
  const glm::quat rest = leg->localRotation();

  Input::KeyEvent("W", true);
  EXPECT_TRUE(Until([&] { return anim_->GetCurrentStateInfo().IsName("Walk"); }, 2.0f));
  Frames(10, [] { Input::KeyEvent("W", true); });
  // For unit quaternions the dot product is the cosine of half the angle between them, so 1 means
  // no change. A difference above 1e-4 takes a turn of roughly 1.6 degrees.
  EXPECT_GT(std::abs(glm::dot(leg->localRotation(), rest) - 1.0f), 1e-4f);  // the leg swings
  Input::KeyEvent("W", false);
  EXPECT_TRUE(Until([&] { return anim_->GetCurrentStateInfo().IsName("Idle"); }, 2.0f));

  Item* stick = Nearest<Item>([](Item& i) { return i.data && i.data->id == "stick"; });
  ASSERT_NE(stick, nullptr);
  player_->InteractWith(stick->GetSelectable());
  PlayerData* record = PlayerData::Get();
  ASSERT_TRUE(Until([&] { return record->CountItemType("stick") >= 1; }, 15.0f));
  EXPECT_TRUE(seen_.count("Take")) << "the take pose never showed";

  Destructible* tree = Nearest<Destructible>([](Destructible& d) { return Drops(d, "wood"); });
  ASSERT_NE(tree, nullptr);
  // Saved before the attack, because the tree is gone by the time its wood is looked for.
  const glm::vec3 at = tree->transform().position();
  // The Ref turns false once the tree is destroyed, which the raw pointer could not tell.
  Ref<Destructible> target(tree);
  player_->Attack(tree);
  ASSERT_TRUE(Until([&] { return !target; }, 40.0f)) << "the tree still stands";
  EXPECT_TRUE(seen_.count("Attack")) << "the attack pose never showed";

  Item* wood = nullptr;
  // Wood has to lie within 3 units of where the tree stood, so pieces elsewhere don't pass. With
  // several matches the last in the list is taken.
  for (Item* item : Item::GetAll())
    if (item->data && item->data->id == "wood" && glm::length(item->transform().position() - at) < 3.0f) wood = item;
  ASSERT_NE(wood, nullptr) << "the tree dropped no wood";
  player_->InteractWith(wood->GetSelectable());
  EXPECT_TRUE(Until([&] { return record->CountItemType("wood") >= 1; }, 15.0f));
}

TEST_F(MeadowTest, NightDimsTheLightAndThePauseFreezesThePose) {
  Light* sun = RenderSettings::Sun();
  ASSERT_NE(sun, nullptr);
  PlayerData::Get()->day_time = 12.0f;
  // 300 frames are 6 seconds, time for the light to settle at noon before it is read. The night
  // reading waits equally long.
  Frames(300);
  const float day_sun = sun->intensity;
  const float day_ambient = RenderSettings::ambient_intensity;
  PlayerData::Get()->day_time = 23.0f;
  Frames(300);
  EXPECT_LT(sun->intensity, day_sun - 0.5f);
  EXPECT_LT(RenderSettings::ambient_intensity, day_ambient - 0.3f);

  TheGame::Get()->paused = true;
  Frames(2);
  EXPECT_FALSE(anim_->enabled());
  const float held = anim_->GetCurrentStateInfo().normalized_time;
  Frames(20);
  // Exact equality, since a paused pose must not advance at all.
  EXPECT_EQ(anim_->GetCurrentStateInfo().normalized_time, held);
  TheGame::Get()->paused = false;
  Frames(2);
  EXPECT_TRUE(anim_->enabled());
}

}  // namespace
}  // namespace hollowfen
