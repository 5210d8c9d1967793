// Both shipped maps, loaded as they are and played headless as a new player
// meets them: the game sounds, the map has an edge and nobody is lost below
// it, clicks walk around what blocks them, the pointer shows what it is over,
// and the island's plants and rocks can be used like the meadow's.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "actions/action_eat.h"
#include "actions/s_action.h"
#include "core/the_audio.h"
#include "core/the_game.h"
#include "data/craft_data.h"
#include "data/game_data.h"
#include "platform/asset_database.h"
#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/files.h"
#include "platform/input/input.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene.h"
#include "platform/scene_manager.h"
#include "platform/transform.h"
#include "player/player_character.h"
#include "player/the_camera.h"
#include "save/player_data.h"
#include "save/save_system.h"
#include "save/unique_id.h"
#include "support/scene_steps.h"
#include "ui/inventory_bar.h"
#include "ui/item_slot.h"
#include "world/destructible.h"
#include "world/dig_spot.h"
#include "world/item.h"
#include "world/item_provider.h"
#include "world/plant.h"
#include "world/selectable.h"

namespace hollowfen {
namespace {

constexpr float kDt = 0.02f;

// What would reach the speakers: every clip started, in order.
class Speakers : public AudioBackend {
 public:
  void Play(const AudioSource& s) override { started.push_back(s.clip); }
  void Stop(const AudioSource&) override {}
  void SetVolume(const AudioSource&, float) override {}
  void SetGlobalVolume(float) override {}
  bool Played(const AudioClip* clip) const {
    for (const AudioClip* c : started)
      if (c == clip) return true;
    return false;
  }
  std::vector<const AudioClip*> started;
};

bool Drops(const Destructible& d, const std::string& item_id) {
  for (const CraftData* loot : d.loots)
    if (loot && loot->id == item_id) return true;
  return false;
}

class ShippedScene : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("hf_shipped_" + std::to_string(getpid()) + "_" + GetParam());
    std::filesystem::create_directories(dir_);
    Files::SetDataFolder(dir_);
    AudioBackend::Install(&speakers_);
    AssetDatabase::Load(HOLLOWFEN_DEFAULT_CONTENT);
    Load();
  }
  void TearDown() override {
    SceneManager::Unload();
    PlayerData::Unload();
    SaveSystem::Reset();
    AssetDatabase::Clear();
    AudioBackend::Install(nullptr);
    Input::Reset();
    Files::ResetDataFolder();
    std::filesystem::remove_all(dir_);
  }
  void Load() {
    Input::Reset();
    Input::SetScreenSize(1280, 720);
    ASSERT_TRUE(SceneManager::Load(GetParam()));
    Frames(5);
    player_ = PlayerCharacter::Get();
    ASSERT_NE(player_, nullptr);
  }

  Scene& scene() const { return *SceneManager::Current(); }
  glm::vec3 PlayerPos() const { return player_->transform().position(); }
  void Frames(int n) { hollowfen::testing_support::StepFrames(n, kDt); }
  bool Until(const std::function<bool()>& done, float seconds) {
    return hollowfen::testing_support::StepUntil(done, seconds, kDt);
  }
  template <typename T> T* Nearest(const std::function<bool(T&)>& pick) const {
    T* best = nullptr;
    float best_d = 1e9f;
    for (T* t : scene().FindObjectsOfType<T>()) {
      const float d = glm::length(t->transform().position() - PlayerPos());
      if (pick(*t) && d < best_d) best = t, best_d = d;
    }
    return best;
  }

  Speakers speakers_;
  std::filesystem::path dir_;
  PlayerCharacter* player_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Scenes, ShippedScene, ::testing::Values("Meadow", "Island"),
                         [](const auto& info) { return std::string(info.param); });

TEST_P(ShippedScene, MusicStartsAndChoppingATreeIsHeard) {
  ASSERT_NE(TheAudio::Get(), nullptr) << "the scene has no audio manager";
  bool music = false;
  for (const AudioClip* track : GameData::Get()->music_playlist) music |= speakers_.Played(track);
  EXPECT_TRUE(music) << "no track of the playlist was heard";
  EXPECT_TRUE(TheAudio::Get()->IsMusicPlaying("music"));

  Destructible* tree =
      Nearest<Destructible>([](Destructible& d) { return Drops(d, "wood") && d.hit_sound && d.CanBeAttacked(); });
  ASSERT_NE(tree, nullptr);
  const AudioClip* chop = tree->hit_sound;
  EXPECT_EQ(chop->name(), "chop");
  EXPECT_FALSE(speakers_.Played(chop));
  player_->Attack(tree);
  EXPECT_TRUE(Until([&] { return speakers_.Played(chop); }, 30.0f)) << "no chop was heard";
}

// Making a cord and hurting the first wild animal that comes out are heard,
// each with its own sound rather than a borrowed one.
TEST_P(ShippedScene, CraftingAndWildlifeAreHeard) {
  const CraftData* rope = CraftData::Get("rope");
  ASSERT_NE(rope, nullptr);
  ASSERT_NE(rope->craft_sound, nullptr);
  EXPECT_EQ(rope->craft_sound->name(), "craft");
  PlayerData::Get()->AddItem("fiber", 3, 0.0f);
  player_->CraftCraftable(rope);
  EXPECT_TRUE(speakers_.Played(rope->craft_sound)) << "crafting made no sound";
  EXPECT_EQ(PlayerData::Get()->CountItemType("rope"), rope->GetItem() ? rope->GetItem()->craft_quantity : 1);

  const std::vector<std::string> calls{"wolf", "rabbit", "boar", "bird"};
  Destructible* animal = nullptr;
  const bool came = Until(
      [&] {
        animal = Nearest<Destructible>([&](Destructible& d) {
          return d.hit_sound && !d.dead && std::find(calls.begin(), calls.end(), d.hit_sound->name()) != calls.end();
        });
        return animal != nullptr;
      },
      60.0f);
  ASSERT_TRUE(came) << "no wild animal came out";
  // Bring it before the camera, where its cry carries.
  animal->transform().SetPosition(PlayerPos() + glm::vec3(1.5f, 0.0f, 0.0f));
  Frames(2);
  animal->DealDamage(1);
  EXPECT_TRUE(speakers_.Played(animal->hit_sound)) << "the " << animal->hit_sound->name() << " made no sound";
}

// Eating and the character's death are heard, each with its own sound.
TEST_P(ShippedScene, EatingAndDyingAreHeard) {
  const auto* eat = dynamic_cast<const ActionEat*>(AssetDatabase::Find<SAction>("eat"));
  ASSERT_NE(eat, nullptr);
  ASSERT_NE(eat->eat_audio, nullptr);
  PlayerData::Get()->AddItem("berry", 1, 10.0f);
  InventoryBar* bar = InventoryBar::Get();
  ASSERT_NE(bar, nullptr);
  Frames(10);  // the bar mirrors the record
  ItemSlot* slot = bar->GetSlot(0);
  ASSERT_NE(slot, nullptr);
  eat->DoAction(player_, slot);
  EXPECT_TRUE(speakers_.Played(eat->eat_audio)) << "eating made no sound";

  ASSERT_NE(player_->death_sound, nullptr);
  player_->Kill();
  EXPECT_TRUE(speakers_.Played(player_->death_sound)) << "dying made no sound";
}

// Well past the edge, a little above the ground's height: nothing below.
constexpr glm::vec3 kVoid{450.0f, 1.0f, 30.0f};

TEST_P(ShippedScene, AFallBelowTheWorldEndsWhereThePlayerLastStood) {
  Input::KeyEvent("D", true);
  Frames(25);
  Input::KeyEvent("D", false);
  Frames(25);
  ASSERT_TRUE(player_->is_grounded);
  const glm::vec3 stood = PlayerPos();
  ASSERT_GT(glm::distance(stood, glm::vec3(0.0f)), 0.5f);

  player_->transform().SetPosition(kVoid);
  EXPECT_TRUE(Until([&] { return PlayerPos().y < -1.0f; }, 5.0f)) << "the player did not fall";
  EXPECT_TRUE(Until([&] { return glm::distance(PlayerPos(), stood) < 0.1f; }, 10.0f))
      << "lost at (" << PlayerPos().x << ", " << PlayerPos().y << ", " << PlayerPos().z << ")";
  Frames(50);
  EXPECT_TRUE(player_->is_grounded);
  EXPECT_LT(glm::distance(PlayerPos(), stood), 0.1f);
}

TEST_P(ShippedScene, AGameSavedOverTheVoidReloadsOnTheGround) {
  player_->transform().SetPosition(kVoid);
  TheGame::Get()->Save();
  ASSERT_EQ(PlayerData::Get()->current_pos.ToVector3(), kVoid);
  SceneManager::Unload();
  PlayerData::Unload();
  SaveSystem::Reset();
  Load();
  EXPECT_TRUE(Until([&] { return player_->is_grounded && glm::length(PlayerPos()) < 0.5f; }, 10.0f))
      << "lost at (" << PlayerPos().x << ", " << PlayerPos().y << ", " << PlayerPos().z << ")";
}

// What the pointer last pointed at shows its outline: a line around its
// meshes, not a copy drawn over them.
TEST_P(ShippedScene, ThePointerOutlinesWhatItPointsAt) {
  int usable = 0;
  for (Selectable* s : Selectable::GetAll()) {
    if (!s->GetComponent<Destructible>() && !s->GetComponent<ItemProvider>()) continue;
    ++usable;
    ASSERT_NE(s->outline.get(), nullptr) << s->gameObject().name << " has no outline";
    EXPECT_FALSE(s->outline->activeSelf());
    for (MeshRenderer* r : s->outline->GetComponentsInChildren<MeshRenderer>(true)) EXPECT_TRUE(r->outline);
  }
  EXPECT_GT(usable, 10);

  // Stand a few steps in front of the nearest tree, with the camera there.
  Destructible* tree = Nearest<Destructible>([](Destructible& d) { return Drops(d, "wood") && d.CanBeAttacked(); });
  ASSERT_NE(tree, nullptr);
  const glm::vec3 crown = tree->transform().position() + glm::vec3(0, 1.2f, 0);
  player_->transform().SetPosition(tree->transform().position() + glm::vec3(0, 0.5f, -3.0f));
  TheCamera::Get()->MoveToTarget(PlayerPos());
  Frames(25);
  Selectable* select = tree->GetComponent<Selectable>();
  const auto press = [&](const glm::vec3& world) {
    const glm::vec3 at = Camera::main()->WorldToScreenPoint(world);
    ASSERT_GT(at.z, 0.0f);
    Input::BeginFrame();
    Input::PointerMove(at.x, at.y);
    Input::Button(0, true);
    SceneManager::Frame(kDt);
    Input::BeginFrame();
    Input::Button(0, false);
    SceneManager::Frame(kDt);
    Frames(2);
  };
  press(crown);
  EXPECT_TRUE(select->IsHovered());
  EXPECT_TRUE(select->outline->activeSelf());
  press(PlayerPos() + glm::vec3(0.0f, 0.0f, -1.0f));  // the bare ground behind
  EXPECT_FALSE(select->IsHovered());
  EXPECT_FALSE(select->outline->activeSelf());
}

// The first map's edge is walled: walking out from near each side for five
// seconds ends against the wall, still on the ground.
class ShippedMeadow : public ShippedScene {};
INSTANTIATE_TEST_SUITE_P(Scenes, ShippedMeadow, ::testing::Values("Meadow"),
                         [](const auto& info) { return std::string(info.param); });

TEST_P(ShippedMeadow, WalkingOffTheEdgeEndsAtAWall) {
  struct Way {
    const char* key;
    glm::vec3 from;
  };
  for (const Way& w : {Way{"W", {0, 0, 92}}, Way{"S", {0, 0, -92}}, Way{"D", {92, 0, 0}}, Way{"A", {-92, 0, 0}}}) {
    player_->transform().SetPosition(w.from);
    Frames(5);
    Input::KeyEvent(w.key, true);
    Frames(250);
    Input::KeyEvent(w.key, false);
    Frames(5);
    const glm::vec3 p = PlayerPos();
    const float out = std::max(std::abs(p.x), std::abs(p.z));
    EXPECT_GT(out, 98.0f) << w.key << ": never reached the edge";
    EXPECT_LT(out, 100.0f) << w.key << ": past the edge";
    EXPECT_NEAR(p.y, 0.0f, 0.05f) << w.key;
    EXPECT_TRUE(player_->is_grounded) << w.key;
  }
}

// The meadow's ground patches lie flat on the ground: every face turns up and
// none dips to the ground line, where a rim's sideways faces would draw as a
// dark line round each patch.
TEST_P(ShippedMeadow, GroundPatchesAreFlatAndAboveTheGround) {
  GameObject* patches = scene().Find("Meadow/GroundPatches");
  ASSERT_NE(patches, nullptr);
  int count = 0;
  for (MeshFilter* filter : patches->GetComponentsInChildren<MeshFilter>()) {
    ++count;
    const glm::mat4 world = filter->transform().localToWorldMatrix();
    const glm::mat3 normal_matrix = glm::transpose(glm::inverse(glm::mat3(world)));
    const Mesh& mesh = *filter->mesh();
    for (const glm::vec3& n : mesh.normals)
      ASSERT_GT(glm::normalize(normal_matrix * n).y, 0.9998f) << "a face of a patch turns away from the sky";
    for (const glm::vec3& v : mesh.vertices) ASSERT_GT((world * glm::vec4(v, 1.0f)).y, 0.001f);
  }
  EXPECT_GE(count, 10);
}

// The first map bakes its paths at start: a click beyond the pond walks round
// it to the clicked place.
TEST_P(ShippedMeadow, AClickBeyondThePondWalksAroundIt) {
  ASSERT_NE(NavMesh::Current(), nullptr);
  PlayerCharacter* player = player_;
  EXPECT_TRUE(player->use_navmesh);
  GameObject* water = SceneManager::Current()->Find("Meadow/Pond/MainWater");
  ASSERT_NE(water, nullptr);
  const glm::vec3 pond = water->transform().position();

  // Straight through the middle of the pond, on its far side.
  const glm::vec3 start = player->transform().position();
  const glm::vec3 beyond = start + (pond - start) * 1.5f;
  const glm::vec3 click = Camera::main()->WorldToScreenPoint(glm::vec3(beyond.x, 0.0f, beyond.z));
  ASSERT_TRUE(click.x > 0 && click.x < 1280 && click.y > 0 && click.y < 720);
  Input::BeginFrame();
  Input::PointerMove(click.x, click.y);
  Input::Button(0, true);
  SceneManager::Frame(kDt);
  Input::BeginFrame();
  Input::Button(0, false);
  SceneManager::Frame(kDt);
  ASSERT_TRUE(player->auto_move);
  ASSERT_FALSE(player->auto_move_select || player->auto_move_attack) << "the click met an object";

  float closest = 1e9f;
  bool arrived = false;
  for (float t = 0; t < 20.0f && !arrived; t += kDt) {
    Input::BeginFrame();
    SceneManager::Frame(kDt);
    const glm::vec3 p = player->transform().position();
    closest = std::min(closest, glm::length(glm::vec2(p.x - pond.x, p.z - pond.z)));
    arrived = glm::length(glm::vec2(p.x - beyond.x, p.z - beyond.z)) < 0.5f;
  }
  const glm::vec3 p = player->transform().position();
  EXPECT_TRUE(arrived) << "stopped at (" << p.x << ", " << p.z << "), aiming at (" << beyond.x << ", " << beyond.z
                       << ")";
  EXPECT_GT(closest, 2.4f);  // never in the water
}

// The island's trees, rocks, bushes and mushrooms work like the meadow's: a
// tree drops wood, a rock stones, bushes give berries and mushrooms mushrooms.
class ShippedIsland : public ShippedScene {};
INSTANTIATE_TEST_SUITE_P(Scenes, ShippedIsland, ::testing::Values("Island"),
                         [](const auto& info) { return std::string(info.param); });

TEST_P(ShippedIsland, ItsPlantsAndRocksCanBeUsed) {
  int trees = 0, rocks = 0, bushes = 0, mushrooms = 0;
  for (Destructible* d : scene().FindObjectsOfType<Destructible>()) {
    EXPECT_NE(d->GetComponent<Selectable>(), nullptr);
    EXPECT_TRUE(d->HasUID());
    trees += Drops(*d, "wood");
    rocks += Drops(*d, "stone");
  }
  std::vector<ItemProvider*> providers = scene().FindObjectsOfType<ItemProvider>();
  for (ItemProvider* p : providers) {
    EXPECT_NE(p->GetComponent<Selectable>(), nullptr);
    EXPECT_NE(p->GetComponent<UniqueID>(), nullptr);
    bushes += p->item && p->item->id == "berry";
    mushrooms += p->item && p->item->id == "mushroom";
  }
  EXPECT_GE(trees, 50);
  EXPECT_GE(rocks, 10);
  EXPECT_GE(bushes, 10);
  EXPECT_GE(mushrooms, 5);

  // Using the nearest of each kind of provider takes what it gives.
  PlayerCharacter* player = player_;
  PlayerData* record = PlayerData::Get();
  for (const char* item : {"berry", "mushroom"}) {
    ItemProvider* nearest = nullptr;
    for (ItemProvider* p : providers)
      if (p->item && p->item->id == item &&
          (!nearest || glm::distance(p->transform().position(), player->transform().position()) <
                           glm::distance(nearest->transform().position(), player->transform().position())))
        nearest = p;
    ASSERT_NE(nearest, nullptr) << item;
    player->InteractWith(nearest->GetComponent<Selectable>());
    EXPECT_TRUE(Until([&] { return record->CountItemType(item) >= 1; }, 60.0f)) << "no " << item << " taken";
  }

  // The island has places to dig, as the meadow does; with a hoe in hand the
  // nearest one is dug up and spills what it held.
  EXPECT_GE(DigSpot::GetAll().size(), 5u);
  Ref<DigSpot> spot = DigSpot::GetNearest(player->transform().position(), 1e6f);
  ASSERT_TRUE(spot);
  record->AddItem("hoe", 1, 60);
  ASSERT_NE(CraftData::Get("hoe"), nullptr);
  player->EquipItem(CraftData::Get("hoe")->GetItem(), record->GetFirstItemSlot("hoe", 1));
  const size_t items_before = Item::GetAll().size();
  player->InteractWith(spot->GetComponent<Selectable>());
  EXPECT_TRUE(Until([&] { return !spot; }, 60.0f)) << "the dig spot was not dug";
  EXPECT_GT(Item::GetAll().size(), items_before);

  // Wild grass grows in its meadows as in the first map's, each with its own
  // id; cutting one leaves fibre on the ground.
  Plant* grass = nullptr;
  int tufts = 0;
  for (Plant* p : Plant::GetAll()) {
    if (!p->data || p->data->id != "wild_grass") continue;
    ++tufts;
    EXPECT_NE(p->GetComponent<UniqueID>(), nullptr);
    grass = p;
  }
  EXPECT_GE(tufts, 5);
  ASSERT_NE(grass, nullptr);
  const SAction* cut = AssetDatabase::Find<SAction>("cut_grass");
  ASSERT_NE(cut, nullptr);
  Selectable* tuft = grass->GetComponent<Selectable>();
  ASSERT_NE(tuft, nullptr);
  player->transform().SetPosition(tuft->GetPosition() + glm::vec3(0.8f, 0.0f, 0.0f));
  Frames(5);
  ASSERT_TRUE(cut->CanDoAction(player, tuft));
  const size_t before_cut = Item::GetAll().size();
  cut->DoAction(player, tuft);
  EXPECT_TRUE(Until([&] { return Item::GetAll().size() > before_cut; }, 10.0f)) << "cutting left no fibre";
}

}  // namespace
}  // namespace hollowfen
