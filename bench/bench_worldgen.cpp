// World generation with the default island content: the whole run (zones,
// terrain, walls, scatter, ids, navigation bake) and each step on its own.
// The argument is the zone count; the map grows with it so that zones keep
// the default size (100 zones on a 400 by 400 map).
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/asset_database.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "save/player_data.h"
#include "worldgen/biome_data.h"
#include "worldgen/biome_zone.h"
#include "worldgen/voronoi.h"
#include "worldgen/world_generator.h"

using namespace hollowfen;
using namespace hollowfen::worldgen;

namespace {

constexpr int kSeed = 20240611;

// The area, not the side, grows in step with the zone count, hence the root. The result is half
// the side: 100 zones give 200, 400 give 400 and 1000 give about 632.
float MapSizeFor(int zones) { return 200.0f * std::sqrt(static_cast<float>(zones) / 100.0f); }

// The benchmark library may call one function several times while it settles the iteration count,
// so the flag keeps the content load and the new game to once per process.
void LoadContent() {
  static bool loaded = false;
  if (loaded) return;
  AssetDatabase::Load(HOLLOWFEN_DEFAULT_CONTENT);
  PlayerData::NewGame();
  loaded = true;
}

// The generator is a component of an object in the given scene, so the scene must outlive the use
// of the returned pointer.
WorldGenerator* MakeGenerator(Scene& scene, int zones) {
  LoadContent();
  auto* gen = scene.CreateObject("WorldGenerator")->AddComponent<WorldGenerator>();
  gen->map_size = MapSizeFor(zones);
  gen->nb_zones = static_cast<float>(zones);
  // The lookup by id relies on LoadContent having filled the asset database above.
  for (const char* id : {"meadow", "forest", "rocky_hills", "beach", "water"})
    gen->biomes.push_back(AssetDatabase::Find<BiomeData>(id));
  gen->seed = kSeed;
  return gen;
}

size_t ObjectCount(const WorldGenerator& gen) {
  size_t n = 0;
  for (const auto& z : gen.zones) n += z->spawned_items.size();
  return n;
}

void WholeWorld(benchmark::State& state) {
  const int zones = static_cast<int>(state.range(0));
  Scene scene("bench");
  WorldGenerator* gen = MakeGenerator(scene, zones);
  // One generator serves all passes, so from the second pass on a run starts from the world the
  // last one left.
  for (auto _ : state) gen->GenerateRandomWorld(kSeed);
  state.counters["objects"] = static_cast<double>(ObjectCount(*gen));
}

void VoronoiStep(benchmark::State& state) {
  const int zones = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // Seeding again in each pass gives the same random sequence, so the passes do equal work. The
    // cells are static, which lets the count be read after the loop.
    Random::InitState(kSeed);
    Voronoi::Generate(MapSizeFor(zones), static_cast<float>(zones));
  }
  state.counters["cells"] = static_cast<double>(Voronoi::cells.size());
}

// Times one step of a world built up to it; `setup` runs untimed before each.
template <typename Setup, typename StepFn> void Step(benchmark::State& state, Setup setup, StepFn step) {
  const int zones = static_cast<int>(state.range(0));
  Scene scene("bench");
  WorldGenerator* gen = MakeGenerator(scene, zones);
  for (auto _ : state) {
    state.PauseTiming();
    // The generator is kept between passes, so a setup meets what the last step left behind. It
    // must either build its stage again or leave a finished world alone.
    setup(*gen);
    state.ResumeTiming();
    step(*gen);
  }
  state.counters["objects"] = static_cast<double>(ObjectCount(*gen));
}

// Zones are the first stage and need nothing built before them, so the setup is empty.
void ZonesStep(benchmark::State& state) {
  Step(
      state, [](WorldGenerator&) {}, [](WorldGenerator& g) { g.GenerateZones(); });
}

void TerrainStep(benchmark::State& state) {
  Step(
      state, [](WorldGenerator& g) { g.GenerateZones(); },
      [](WorldGenerator& g) {
        // Terrain and walls are timed together as one figure, on zones made afresh before each
        // pass.
        g.GenerateAllTerrain();
        g.GenerateWalls();
      });
}

void ScatterStep(benchmark::State& state) {
  Step(
      state,
      [](WorldGenerator& g) {
        // The stages go in the order zones, terrain, walls, and are repeated untimed so that each
        // scatter starts from newly built ground.
        g.GenerateZones();
        g.GenerateAllTerrain();
        g.GenerateWalls();
      },
      [](WorldGenerator& g) { g.GenerateAllBiomesObjects(); });
}

void IdsStep(benchmark::State& state) {
  // The flag is local because each call of this function makes a new scene through Step. It is
  // captured by reference, so the change survives although Step takes the lambda by value.
  bool built = false;
  Step(
      state,
      [&](WorldGenerator& g) {
        if (built) return;  // ids are cleared and drawn again each time
        g.GenerateRandomWorld(kSeed);
        built = true;
      },
      [](WorldGenerator& g) { g.GenerateAllUID(); });
}

void NavBakeStep(benchmark::State& state) {
  bool built = false;
  Step(
      state,
      [&](WorldGenerator& g) {
        if (built) return;
        // The full run already includes a navigation bake, so even the first timed pass bakes
        // again, over a world that stays the same.
        g.GenerateRandomWorld(kSeed);
        built = true;
      },
      [](WorldGenerator& g) { g.GenerateNavmesh(); });
}

}  // namespace

// A whole run is slow at the larger sizes, so a minimum of one second of measuring gives the mean
// more passes to rest on.
BENCHMARK(WholeWorld)->Arg(100)->Arg(400)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(VoronoiStep)->Arg(100)->Arg(400)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(ZonesStep)->Arg(100)->Arg(400)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(TerrainStep)->Arg(100)->Arg(400)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(ScatterStep)->Arg(100)->Arg(400)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(IdsStep)->Arg(100)->Arg(400)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(NavBakeStep)->Arg(100)->Arg(400)->Arg(1000)->Unit(benchmark::kMillisecond);
