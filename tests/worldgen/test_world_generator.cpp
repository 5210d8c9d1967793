// The world generator: reproducible worlds from a seed, the order of its
// draws, the starting zone, shared corners, walls, the navigation bake, the
// seed in the player record and the run at scene start.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "core/the_game.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/physics/box_collider.h"
#include "platform/random.h"
#include "save/player_data.h"
#include "save/unique_id.h"
#include "worldgen/voronoi.h"
#include "worldgen/world_dump.h"
#include "worldgen/world_generator.h"
#include "worldgen_test_content.h"

using namespace hollowfen;
using namespace hollowfen::worldgen;
using namespace worldgen_test;

namespace {

// On the fixture's stone: counts what the scene start lets it see.
class WorldGenProbe : public Component {
 public:
  // The counters are static, so they add up over the stones of all scenes in the process. A test
  // that reads them has to set them to zero first.
  HF_COMPONENT_TYPE(WorldGenProbe)
  static inline int awoken = 0, awoken_paused = 0, started = 0, started_with_id = 0;
  // The paused count needs a TheGame to ask. In a scene without one the null check leaves
  // awoken_paused alone while awoken still rises.
  void Awake() override {
    ++awoken;
    if (TheGame* game = TheGame::Get(); game && game->IsPaused()) ++awoken_paused;
  }
  // Start looks for an id on its own object, so started_with_id falls behind started if ids are
  // handed out too late or not at all.
  void Start() override {
    ++started;
    if (UniqueID* id = GetComponent<UniqueID>(); id && id->HasUID()) ++started_with_id;
  }
};
HF_REGISTER_COMPONENT(WorldGenProbe, 0)

class WorldGeneratorTest : public ::testing::Test {
 protected:
  // Content, player record and links are global and outlive a test. The new record brings
  // world_seed back to 0, which the tests of loading and of editor mode count on, and the cleared
  // link keeps one test's player position out of the next.
  void SetUp() override {
    LoadContent();
    PlayerData::NewGame();
    TheGame::Links().player_position = nullptr;
  }
  void TearDown() override { TheGame::Links().player_position = nullptr; }

  static std::vector<const BiomeData*> Biomes(std::initializer_list<const char*> names) {
    std::vector<const BiomeData*> out;
    for (const char* n : names) out.push_back(AssetDatabase::Find<BiomeData>(n));
    return out;
  }

  // Sets the generator up but builds nothing; the tests call the generating step themselves. The
  // mode stays at its default, and the sizes 60 and 20 are repeated as plain numbers in the replay
  // and dump layout tests, so change them together.
  WorldGenerator* MakeGenerator(Scene& s, float map_size = 60, float nb_zones = 20) {
    auto* gen = s.CreateObject("WorldGenerator")->AddComponent<WorldGenerator>();
    gen->map_size = map_size;
    gen->nb_zones = nb_zones;
    gen->iterations = 300;
    gen->biomes = Biomes({"grass", "rocks", "lake"});
    return gen;
  }

  Scene scene{"island"};
};

TEST_F(WorldGeneratorTest, SameSeedSameWorldOtherSeedOtherWorld) {
  WorldGenerator* gen = MakeGenerator(scene);
  gen->GenerateRandomWorld(77);
  const std::string first = WorldDumpJson(*gen);
  // A second run on the same generator must clear away the first world and its random state, or
  // leftovers would show up in the dump.
  gen->GenerateRandomWorld(77);  // regenerated in place
  EXPECT_EQ(WorldDumpJson(*gen), first);
  {
    Scene other("other");
    WorldGenerator* again = MakeGenerator(other);
    again->GenerateRandomWorld(77);
    EXPECT_EQ(WorldDumpJson(*again), first);
  }
  gen->GenerateRandomWorld(78);
  EXPECT_NE(WorldDumpJson(*gen), first);

  // The world is real: objects with ids, and zones of every kind.
  auto j = nlohmann::json::parse(first);
  std::set<std::string> biomes;
  size_t objects = 0;
  for (auto& z : j["zones"]) {
    biomes.insert(z["biome"]);
    for (auto& o : z["objects"]) {
      ++objects;
      // Fails just for a stone with an empty uid; other templates may go without one.
      EXPECT_FALSE(o["uid"].get<std::string>().empty() && o["template"] == "stone");
    }
  }
  EXPECT_EQ(biomes, (std::set<std::string>{"grass", "lake", "rocks"}));
  EXPECT_GT(objects, 50u);
}

TEST_F(WorldGeneratorTest, IndexedSearchesBuildTheSameWorlds) {
  WorldGenerator* gen = MakeGenerator(scene);
  for (int seed : {1, 2, 3, -77, 123456}) {
    // Both switches are static. Every round ends with them on again, and since EXPECT does not
    // leave the loop, later tests are not left with the plain search.
    Voronoi::use_index = BiomeZone::use_index = false;
    gen->GenerateRandomWorld(seed);
    const std::string plain = WorldDumpJson(*gen);
    Voronoi::use_index = BiomeZone::use_index = true;
    gen->GenerateRandomWorld(seed);
    EXPECT_EQ(WorldDumpJson(*gen), plain) << seed;
  }
}

TEST_F(WorldGeneratorTest, DrawsComeInTheirOrder) {
  WorldGenerator* gen = MakeGenerator(scene);
  gen->seed = 4242;
  gen->GenerateZones();
  // Replay: the sites and colours, then per kept cell a biome and a seed.
  Random::InitState(4242);
  // Refills the static cell list from the same state, using up the same draws as GenerateZones did
  // before it reached the zones.
  Voronoi::Generate(60, 20);
  size_t z = 0;
  for (const VoronoiCell& cell : Voronoi::cells) {
    // A cell with fewer than three corners makes no zone and takes no draws, so z must not advance
    // here either.
    if (cell.borderCoordinates.size() < 3) continue;
    ASSERT_LT(z, gen->zones.size());
    BiomeZone* zone = gen->zones[z++].get();
    EXPECT_EQ(zone->transform().position(), cell.sitePos);
    EXPECT_EQ(zone->points.size(), cell.borderCoordinates.size());
    // The value is thrown away, but the draw has to happen: without it the next one would return
    // the biome's number in place of the zone's seed.
    Random::Range(0.0f, 4.0f);  // biome
    EXPECT_EQ(zone->seed, Random::Range(INT_MIN, INT_MAX));
  }
  EXPECT_EQ(z, gen->zones.size());
  EXPECT_EQ(z, 20u);  // every random site's cell is closed
}

TEST_F(WorldGeneratorTest, ZonesShareCornersWithEqualCoordinates) {
  WorldGenerator* gen = MakeGenerator(scene);
  gen->seed = 9;
  gen->GenerateZones();
  std::map<std::tuple<float, float, float>, GameObject*> by_pos;
  size_t corners = 0;
  for (auto& z : gen->zones)
    for (auto& p : z->points) {
      ++corners;
      glm::vec3 v = p->transform().position();
      // try_emplace keeps the first object seen at a position, so a later zone with the same
      // corner must point to that very object. The key compares floats exactly; corners that are
      // merely close count as different.
      auto [it, added] = by_pos.try_emplace({v.x, v.y, v.z}, p.get());
      EXPECT_EQ(it->second, p.get());
      EXPECT_EQ(p->transform().parent(), &gen->transform());
    }
  // Equal sizes mean the generator's own list holds a shared corner once, not once per zone.
  EXPECT_EQ(gen->points.size(), by_pos.size());
  EXPECT_LT(by_pos.size(), corners);  // neighbours do share
}

TEST_F(WorldGeneratorTest, WallsStandJustOutsideTheMap) {
  WorldGenerator* gen = MakeGenerator(scene, 200, 10);
  gen->iterations = 0;
  gen->GenerateRandomWorld(5);
  ASSERT_EQ(gen->walls.size(), 4u);
  struct Box {
    glm::vec3 min, max;
  };
  // Order is +x, -x, +z, -z. Walls are 20 thick and start at the map edge, 200. The x walls run to
  // 220 at both ends and so fill the corners, while the z walls stop at 200.
  const Box expected[] = {
      {{200, -10, -220}, {220, 10, 220}},
      {{-220, -10, -220}, {-200, 10, 220}},
      {{-200, -10, 200}, {200, 10, 220}},
      {{-200, -10, -220}, {200, 10, -200}},
  };
  for (size_t i = 0; i < 4; ++i) {
    GameObject* wall = gen->walls[i].get();
    EXPECT_EQ(wall->name, "wall");
    EXPECT_EQ(wall->transform().parent(), &gen->world->transform());
    auto* box = wall->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    const Bounds b = box->bounds();
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(b.min()[k], expected[i].min[k], 1e-3f) << "wall " << i << " axis " << k;
      EXPECT_NEAR(b.max()[k], expected[i].max[k], 1e-3f) << "wall " << i << " axis " << k;
    }
  }
}

TEST_F(WorldGeneratorTest, TheZoneNearestThePlayerHasAStartingBiome) {
  const glm::vec3 spots[] = {{0, 0, 0}, {40, 0, -35}, {-50, 0, 10}};
  for (int seed = 1; seed <= 12; ++seed) {
    // Seed 1 takes (40, 0, -35), seed 2 (-50, 0, 10) and seed 3 the origin, so twelve seeds try
    // each spot four times.
    const glm::vec3 spot = spots[seed % 3];
    TheGame::Links().player_position = [spot] { return spot; };
    WorldGenerator* gen = MakeGenerator(scene);
    gen->seed = seed;
    gen->GenerateZones();
    BiomeZone* nearest = nullptr;
    for (auto& z : gen->zones)
      if (!nearest ||
          glm::distance(z->transform().position(), spot) < glm::distance(nearest->transform().position(), spot))
        nearest = z.get();
    ASSERT_NE(nearest, nullptr);
    EXPECT_TRUE(nearest->data->starting_zone) << seed;
    EXPECT_EQ(nearest->gameObject().name, nearest->data->id);
    // The rounds share one scene, so the world and then its generator go before the next round
    // makes new ones.
    gen->ClearWorld();
    scene.DestroyImmediate(&gen->gameObject());
  }
}

TEST_F(WorldGeneratorTest, SeedGoesIntoThePlayerRecordAndReloadsTheSameWorld) {
  WorldGenerator* gen = MakeGenerator(scene);
  ASSERT_FALSE(PlayerData::Get()->IsWorldGenerated());
  // With an empty record this draws a seed and stores it; the second generator below finds that
  // seed and rebuilds from it.
  gen->GeneratedOrLoadWorld();
  const int seed = PlayerData::Get()->world_seed;
  EXPECT_EQ(seed, gen->seed);
  EXPECT_NE(seed, 0);
  const std::string world = WorldDumpJson(*gen);

  Scene later("island");
  WorldGenerator* again = MakeGenerator(later);
  Random::InitState(999);  // whatever state the generator is in
  again->GeneratedOrLoadWorld();
  EXPECT_EQ(again->seed, seed);
  EXPECT_EQ(WorldDumpJson(*again), world);

  // Seed 0 means no world yet: the next start draws a new one.
  again->GenerateRandomWorld(0);
  EXPECT_EQ(PlayerData::Get()->world_seed, 0);
  again->GeneratedOrLoadWorld();
  EXPECT_NE(again->seed, 0);
  EXPECT_EQ(PlayerData::Get()->world_seed, again->seed);
}

TEST_F(WorldGeneratorTest, TheBakedMeshCoversTheLand) {
  WorldGenerator* gen = MakeGenerator(scene);
  // Grass alone keeps the path from depending on what rocks or lakes do to the mesh.
  gen->biomes = Biomes({"grass"});
  gen->GenerateRandomWorld(31);
  NavMesh* nav = scene.FindService<NavMesh>();
  ASSERT_NE(nav, nullptr);
  ASSERT_TRUE(nav->baked());
  NavPath path;
  ASSERT_TRUE(nav->CalculatePath({-40, 0, -40}, {40, 0, 40}, NavMesh::kAllAreas, path));
  // CalculatePath returning true is not enough, as the status tells whether the path reaches its
  // end.
  EXPECT_EQ(path.status, NavPathStatus::Complete);
}

TEST_F(WorldGeneratorTest, RuntimeModeGeneratesAtSceneStartWithScriptsPaused) {
  WorldGenProbe::awoken = WorldGenProbe::awoken_paused = WorldGenProbe::started = WorldGenProbe::started_with_id = 0;
  scene.CreateObject("Managers")->AddComponent<TheGame>();
  WorldGenerator* gen = MakeGenerator(scene);
  gen->mode = WorldGeneratorMode::Runtime;
  // Neither adding the component nor setting the mode generates anything; that waits for the first
  // step.
  EXPECT_TRUE(gen->zones.empty());
  scene.Step(0.02f);
  EXPECT_TRUE(gen->AreZonesGenerated());
  EXPECT_EQ(PlayerData::Get()->world_seed, gen->seed);
  EXPECT_FALSE(TheGame::Get()->IsPaused());
  // Without a stone the equalities below would hold as 0 == 0.
  ASSERT_GT(WorldGenProbe::awoken, 0);
  // Every stone woke during the pause, yet the pause is over once the step returns, and within
  // that same step all of them started with their ids in place.
  EXPECT_EQ(WorldGenProbe::awoken_paused, WorldGenProbe::awoken);
  EXPECT_EQ(WorldGenProbe::started_with_id, WorldGenProbe::started);
  EXPECT_EQ(WorldGenProbe::started, WorldGenProbe::awoken);
}

TEST_F(WorldGeneratorTest, EditorModeLeavesTheSceneAsItIs) {
  WorldGenerator* gen = MakeGenerator(scene);
  scene.Step(0.02f);
  EXPECT_FALSE(gen->AreZonesGenerated());
  EXPECT_EQ(gen->world.get(), nullptr);
  EXPECT_EQ(PlayerData::Get()->world_seed, 0);
}

TEST_F(WorldGeneratorTest, DumpLayout) {
  WorldGenerator* gen = MakeGenerator(scene);
  gen->GenerateRandomWorld(-12345);
  auto j = nlohmann::json::parse(WorldDumpJson(*gen));
  EXPECT_EQ(j["seed"], -12345);
  EXPECT_EQ(j["map_size"], 60.0);
  // The 20 random sites come first, then four fixed ones at three times the map size: 3 * 60 =
  // 180.
  ASSERT_EQ(j["sites"].size(), 24u);
  EXPECT_EQ(j["sites"][20], nlohmann::json::parse("[0, 180]"));
  EXPECT_EQ(j["sites"][23], nlohmann::json::parse("[-180, 0]"));
  ASSERT_EQ(j["zones"].size(), gen->zones.size());
  for (auto& z : j["zones"]) {
    EXPECT_GE(z["polygon"].size(), 3u);
    EXPECT_EQ(z["site"].size(), 2u);
    for (auto& o : z["objects"]) {
      EXPECT_NE(AssetDatabase::FindTemplate(o["template"].get<std::string>()), nullptr);
      EXPECT_EQ(o["pos"].size(), 3u);
    }
  }
  ASSERT_EQ(j["walls"].size(), 4u);
  // The map ends at 60 and the wall is 20 thick, so its centre is 60 + 10 = 70 and its length 2 *
  // 60 + 2 * 20 = 160.
  EXPECT_EQ(j["walls"][0]["center"], nlohmann::json::parse("[70, 0, 0]"));
  EXPECT_EQ(j["walls"][0]["size"], nlohmann::json::parse("[20, 20, 160]"));
}

}  // namespace
