// The first map's animals as a new player meets them, played headless on the
// shipped content: the rabbit runs, the wolf bites, the boar only fights back,
// birds fly off, spawners refill, and a crafted dog follows.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "core/the_game.h"
#include "creatures/animal.h"
#include "creatures/bird.h"
#include "creatures/character.h"
#include "creatures/pet.h"
#include "data/craft_data.h"
#include "data/group_data.h"
#include "platform/animation/animator.h"
#include "platform/asset_database.h"
#include "platform/files.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/random.h"
#include "platform/render/camera.h"
#include "platform/scene.h"
#include "platform/scene_manager.h"
#include "player/player_character.h"
#include "player/the_camera.h"
#include "save/player_data.h"
#include "save/save_system.h"
#include "support/scene_steps.h"
#include "world/destructible.h"
#include "world/item.h"
#include "world/lure.h"
#include "world/spawner.h"
#include "world/trap.h"

namespace hollowfen {
namespace {

constexpr float kDt = 0.02f;

class MeadowWildlife : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("hf_wildlife_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    Files::SetDataFolder(dir_);
    Input::Reset();
    Input::SetScreenSize(1280, 720);
    Random::InitState(15);
    PlayerData::Unload();  // a fresh player for every test
    SaveSystem::Reset();
    AssetDatabase::Load(HOLLOWFEN_DEFAULT_CONTENT);
    ASSERT_TRUE(SceneManager::Load("Meadow"));
    Frames(5);
    player_ = PlayerCharacter::Get();
    ASSERT_NE(player_, nullptr);
  }
  void TearDown() override {
    SceneManager::Unload();
    PlayerData::Unload();
    SaveSystem::Reset();
    AssetDatabase::Clear();
    Input::Reset();
    std::filesystem::remove_all(dir_);
  }

  Scene& scene() const { return *SceneManager::Current(); }
  void Frames(int n) { hollowfen::testing_support::StepFrames(n, kDt); }
  void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }
  // The player (and the camera with it) stands at `pos`.
  void Teleport(const glm::vec3& pos) {
    player_->transform().SetPosition(pos);
    if (TheCamera* cam = TheCamera::Get()) cam->MoveToTarget(pos);
  }
  Animal* FirstAnimal(AnimalBehavior behavior) const {
    for (Animal* a : scene().FindObjectsOfType<Animal>())
      if (a->behavior == behavior && !a->IsDead()) return a;
    return nullptr;
  }
  float Health() const { return PlayerData::Get()->GetAttributeValue(AttributeType::Health); }
  glm::vec3 PlayerPos() const { return player_->transform().position(); }
  static glm::vec3 Pos(const Component* c) { return c->transform().position(); }

  std::filesystem::path dir_;
  PlayerCharacter* player_ = nullptr;
};

bool Drops(const Destructible& d, const std::string& id) {
  for (const CraftData* loot : d.loots)
    if (loot && loot->id == id) return true;
  for (const RandomLoot& loot : d.loots_random)
    if (loot.item && loot.item->id == id) return true;
  return false;
}

TEST_F(MeadowWildlife, EveryCreatureHasItsBodyLootAndPoses) {
  ASSERT_NE(FirstAnimal(AnimalBehavior::Escape), nullptr);
  ASSERT_NE(FirstAnimal(AnimalBehavior::Aggressive), nullptr);
  ASSERT_NE(FirstAnimal(AnimalBehavior::PassiveDefense), nullptr);
  ASSERT_FALSE(scene().FindObjectsOfType<Bird>().empty());
  for (Character* c : Character::GetAll()) {
    SCOPED_TRACE(c->gameObject().name);
    EXPECT_NE(c->rigid.get(), nullptr);
    ASSERT_NE(c->GetDestructible(), nullptr);
    const Destructible& d = *c->GetDestructible();
    EXPECT_TRUE(Drops(d, "meat") || Drops(d, "feather"));
    EXPECT_FALSE(d.attack_melee_only);  // arrows hurt them
    Animator* anim = c->GetComponentInChildren<Animator>(true);
    ASSERT_NE(anim, nullptr);
    EXPECT_TRUE(anim->HasParameter("Death"));
  }
  std::set<std::string> spawned;
  for (Spawner* s : scene().FindObjectsOfType<Spawner>()) {
    EXPECT_FALSE(s->templates.empty());
    for (const Template* t : s->templates) spawned.insert(t->name);
  }
  EXPECT_EQ(spawned, (std::set<std::string>{"Rabbit", "Wolf", "Boar", "Bird"}));
}

TEST_F(MeadowWildlife, RabbitRunsFromThePlayer) {
  Animal* rabbit = FirstAnimal(AnimalBehavior::Escape);
  ASSERT_NE(rabbit, nullptr);
  Teleport(Pos(rabbit) + glm::vec3(0, 0, -3));
  Seconds(0.2f);
  player_->MoveTo(Pos(rabbit));
  const float before = glm::distance(Pos(rabbit), PlayerPos());
  Seconds(2);
  EXPECT_EQ(rabbit->state, AnimalState::Escape);
  EXPECT_GT(glm::distance(Pos(rabbit), PlayerPos()), before + 2.0f);
}

TEST_F(MeadowWildlife, WolfBitesAPlayerWhoComesClose) {
  Animal* wolf = FirstAnimal(AnimalBehavior::Aggressive);
  ASSERT_NE(wolf, nullptr);
  Teleport(Pos(wolf) + wolf->transform().forward() * 4.0f);  // where it looks
  Seconds(8);
  EXPECT_EQ(wolf->state, AnimalState::Attack);
  EXPECT_LT(Health(), 100.0f);
}

TEST_F(MeadowWildlife, BoarFightsOnlyOnceHit) {
  Animal* boar = FirstAnimal(AnimalBehavior::PassiveDefense);
  ASSERT_NE(boar, nullptr);
  Teleport(Pos(boar) + glm::vec3(0, 0, 2.5f));
  Seconds(6);
  EXPECT_FLOAT_EQ(Health(), 100.0f);
  player_->Attack(boar->GetComponent<Destructible>());
  Seconds(8);
  EXPECT_LT(boar->GetComponent<Destructible>()->hp, boar->GetComponent<Destructible>()->GetMaxHP());
  EXPECT_LT(Health(), 100.0f);
}

TEST_F(MeadowWildlife, BirdFliesOffWhenThePlayerComes) {
  Bird* bird = scene().FindObjectsOfType<Bird>().front();
  const glm::vec3 start = bird->start_pos;
  Seconds(1);
  // Birds leave their perch by themselves at first; wait for one to sit.
  for (int i = 0; i < 3000 && bird->state != BirdState::Sit; ++i) Frames(1);
  ASSERT_EQ(bird->state, BirdState::Sit);
  Teleport(Pos(bird) + glm::vec3(0, 0, 2));
  Seconds(1.5f);
  EXPECT_EQ(bird->state, BirdState::Fly);
  Seconds(6);
  EXPECT_GT(Pos(bird).y, 10.0f);
  EXPECT_LT(glm::length(glm::vec2(Pos(bird).x - start.x, Pos(bird).z - start.z)), 20.0f);
}

// Killed rabbits near the warren come back, one every in-game hour, never
// more than the warren keeps.
TEST_F(MeadowWildlife, WarrenRefillsItsRabbits) {
  Spawner* warren = nullptr;
  for (Spawner* s : scene().FindObjectsOfType<Spawner>())
    if (s->gameObject().name == "RabbitWarren") warren = s;
  ASSERT_NE(warren, nullptr);
  Teleport(Pos(warren) + glm::vec3(0, 0, -6));
  Seconds(1);
  ASSERT_EQ(warren->spawn_list.size(), 1u);  // the first comes at once
  for (auto& go : warren->spawn_list) go->GetComponent<Character>()->Kill();
  Seconds(5);  // the body lies a few seconds before it goes
  EXPECT_TRUE(warren->spawn_list.empty());
  Seconds(3 * 150 + 5);  // three in-game hours
  EXPECT_EQ(static_cast<int>(warren->spawn_list.size()), warren->spawn_max);
}

// What the crafting panel offers from this definitions: the dog, bait
// and the snare trap, each with its recipe.
TEST_F(MeadowWildlife, CraftedDogFollowsThePlayer) {
  const CharacterData* dog = CharacterData::Get("dog");
  ASSERT_NE(dog, nullptr);
  EXPECT_TRUE(dog->craftable);
  EXPECT_FALSE(dog->craft_items.empty());
  for (const char* id : {"bait", "snare_trap"}) {
    const ItemData* item = ItemData::Get(id);
    ASSERT_NE(item, nullptr) << id;
    EXPECT_TRUE(item->craftable);
    EXPECT_FALSE(item->craft_items.empty());
  }

  Teleport({18, 0, -5});  // away from the mounds it would dig first
  Seconds(0.2f);
  // Each is within the first eight recipes of its crafting category, the ones its bar shows.
  for (const char* id : {"dog", "bait", "snare_trap"}) {
    const CraftData* data = CraftData::Get(id);
    ASSERT_NE(data, nullptr) << id;
    ASSERT_FALSE(data->groups.empty()) << id;
    std::vector<CraftData*> listed = CraftData::GetAllCraftableInGroup(data->groups.front());
    std::stable_sort(listed.begin(), listed.end(),
                     [](const CraftData* a, const CraftData* b) { return a->craft_sort_order < b->craft_sort_order; });
    EXPECT_LE(listed.size(), 8u) << id;
    EXPECT_NE(std::find(listed.begin(), listed.end(), data), listed.end()) << id;
  }

  // Paid from the inventory as the crafting panel's button does.
  PlayerData* record = PlayerData::Get();
  for (const ItemData* part : dog->craft_items) record->AddItem(part->id, 1, part->durability);
  const size_t before = Character::GetAll().size();
  player_->CraftCraftable(dog);
  ASSERT_EQ(Character::GetAll().size(), before + 1);
  Character* c = Character::GetAll().back();
  ASSERT_EQ(c->data, dog);
  EXPECT_EQ(record->CountItemType("meat"), 0);
  ASSERT_NE(PlayerData::Get()->GetCharacter(c->GetUID()), nullptr);
  Pet* pet = c->GetComponent<Pet>();
  ASSERT_NE(pet, nullptr);
  Seconds(3);
  EXPECT_EQ(pet->state, PetState::Follow);
  player_->MoveTo(PlayerPos() + glm::vec3(4, 0, -4));
  Seconds(8);
  EXPECT_LT(glm::distance(Pos(c), PlayerPos()), 4.0f);
}

// A snare set down on the rabbit's way snaps on it; bait draws its wander.
TEST_F(MeadowWildlife, SnareTrapCatchesARabbitAndBaitDrawsIt) {
  Animal* rabbit = FirstAnimal(AnimalBehavior::Escape);
  ASSERT_NE(rabbit, nullptr);
  Teleport(Pos(rabbit) + glm::vec3(-8, 0, -8));
  Item* snare = Item::Create(ItemData::Get("snare_trap"), Pos(rabbit) + glm::vec3(2, 0, 0), 1, 0);
  ASSERT_NE(snare, nullptr);
  Item* bait = Item::Create(ItemData::Get("bait"), Pos(rabbit) + glm::vec3(0, 0, 4), 1, 0);
  ASSERT_NE(bait, nullptr);
  EXPECT_EQ(Lure::GetNearestInRange(Pos(rabbit)), bait->GetComponent<Lure>());
  Seconds(2.5f);  // armed by now
  const glm::vec3 at = Pos(snare);
  glm::vec3 way = at - Pos(rabbit);
  way.y = 0;
  rabbit->MoveToTarget(at + glm::normalize(way) * 1.5f, false);
  Trap* trap = snare->GetComponent<Trap>();
  for (int i = 0; i < 500 && !trap->triggered; ++i) Frames(1);
  EXPECT_TRUE(trap->triggered);
  EXPECT_LT(rabbit->GetComponent<Destructible>()->hp, rabbit->GetComponent<Destructible>()->GetMaxHP());
}

}  // namespace
}  // namespace hollowfen

namespace hollowfen {
namespace {

// The generated island: its meadows and forests get warrens, dens, wallows and
// roosts, and the chasers find their way over the baked navigation mesh.
class IslandWildlife : public MeadowWildlife {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("hf_island_wildlife_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    Files::SetDataFolder(dir_);
    Input::Reset();
    Random::InitState(15);
    PlayerData::Unload();
    SaveSystem::Reset();
    PlayerData::NewGame();
    PlayerData::Get()->world_seed = 7;
    AssetDatabase::Load(HOLLOWFEN_DEFAULT_CONTENT);
    ASSERT_TRUE(SceneManager::Load("Island"));
    Frames(5);
    player_ = PlayerCharacter::Get();
    ASSERT_NE(player_, nullptr);
  }
};

TEST_F(IslandWildlife, BiomesBringTheirAnimalsAndWolvesWalkPaths) {
  std::set<std::string> kinds;
  for (Character* c : Character::GetAll()) kinds.insert(c->gameObject().name);
  EXPECT_TRUE(kinds.count("Rabbit") && kinds.count("Wolf") && kinds.count("Boar") && kinds.count("Bird"))
      << kinds.size();
  EXPECT_GE(Character::GetAll().size(), 30u);

  Character* wolf = nullptr;
  for (Character* c : Character::GetAll())
    if (c->gameObject().name == "Wolf") wolf = c;
  ASSERT_NE(wolf, nullptr);
  ASSERT_TRUE(wolf->use_navmesh);
  const glm::vec3 to = Pos(wolf) + glm::vec3(4, 0, 3);
  wolf->MoveTo(to);
  EXPECT_TRUE(wolf->follow_path);
  EXPECT_GE(wolf->nav_paths.size(), 2u);
}

}  // namespace
}  // namespace hollowfen

namespace hollowfen {
namespace {

// The dog finds a mound near the start and digs it up: what was buried drops.
TEST_F(MeadowWildlife, DogDigsUpAMound) {
  GameObject* mound = scene().Find("Wildlife/DigMound");
  ASSERT_NE(mound, nullptr);
  Ref<GameObject> spot(mound);
  Teleport(mound->transform().position() + glm::vec3(0, 0, -2));
  const size_t items = Item::GetAll().size();
  Character* dog = Character::Create(CharacterData::Get("dog"), PlayerPos() + glm::vec3(1, 0, 0));
  ASSERT_NE(dog, nullptr);
  for (int i = 0; i < 600 && spot.get() && !spot->GetComponent<Destructible>()->IsDead(); ++i) Frames(1);
  EXPECT_TRUE(!spot.get() || spot->GetComponent<Destructible>()->IsDead());
  EXPECT_GE(Item::GetAll().size(), items + 2);  // stone and fibre at least
  EXPECT_TRUE(PlayerData::Get()->IsObjectRemoved("meadow_dig_01"));
}

}  // namespace
}  // namespace hollowfen

namespace hollowfen {
namespace {

// The pack's bow and arrows: the arrow flies and hurts a boar by the bow's damage.
TEST_F(MeadowWildlife, PacksBowShootsABoar) {
  Animal* boar = FirstAnimal(AnimalBehavior::PassiveDefense);
  ASSERT_NE(boar, nullptr);
  Destructible* hide = boar->GetComponent<Destructible>();
  PlayerData* record = PlayerData::Get();
  record->EquipItem(ItemData::GetEquipIndex(EquipSlot::Hand), "bow", 80);
  record->AddItemAt("arrow", 0, 4, 0);
  Teleport(Pos(boar) + glm::vec3(0, 0, -6));
  Seconds(0.2f);
  ASSERT_TRUE(player_->CanWeaponAttackRanged(hide));
  player_->Attack(hide);
  for (int i = 0; i < 200 && hide->hp == hide->GetMaxHP(); ++i) Frames(1);
  EXPECT_EQ(hide->hp, hide->GetMaxHP() - ItemData::Get("bow")->damage);
  EXPECT_LT(record->CountItemType("arrow"), 4);
}

}  // namespace
}  // namespace hollowfen
