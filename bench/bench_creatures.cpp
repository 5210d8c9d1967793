// Creatures on the shipped island (seed 7): one game frame with 200 of them
// awake around the player — each physics step casts their five ground and
// three front rays, each frame runs their bodies' and wills' steps — against
// the same frame with none; and the path requests a creature makes, timed
// one by one for their median and 95th percentile.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "creatures/character.h"
#include "data/craft_data.h"
#include "platform/asset_database.h"
#include "platform/files.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/scene_manager.h"
#include "player/player_character.h"
#include "save/player_data.h"
#include "save/save_system.h"
#include "world/nav_mesh_tool.h"
#include "world/selectable.h"
#include "world/spawner.h"

using namespace hollowfen;

namespace {

constexpr float kDt = 0.02f;  // one physics step a frame

// The island with its own animals removed, and `count` wolves, rabbits and
// boars standing within `spread` units of the player: within 18 every one is
// awake; spread over the island most sleep or are beyond the active area.
void LoadIsland(int count, float spread = 18.0f) {
  static const auto dir = std::filesystem::temp_directory_path() / ("hf_bench_creatures_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  Files::SetDataFolder(dir);
  SceneManager::Unload();
  PlayerData::Unload();
  SaveSystem::Reset();
  Random::InitState(7);
  PlayerData::NewGame();
  PlayerData::Get()->world_seed = 7;
  if (!SceneManager::Load("Island")) return;
  for (int i = 0; i < 3; ++i) SceneManager::Frame(kDt);
  Scene& scene = *SceneManager::Current();
  for (Spawner* s : scene.FindObjectsOfType<Spawner>()) scene.DestroyImmediate(&s->gameObject());
  for (Character* c : std::vector<Character*>(Character::GetAll())) scene.DestroyImmediate(&c->gameObject());
  const char* kinds[] = {"wolf", "rabbit", "boar"};
  const glm::vec3 at = PlayerCharacter::Get()->transform().position();
  for (int i = 0; i < count; ++i) {
    const float a = Random::Range(0.0f, 6.2831853f), r = Random::Range(3.0f, spread);
    Character::Create(CharacterData::Get(kinds[i % 3]), at + glm::vec3(std::cos(a) * r, 0.3f, std::sin(a) * r));
  }
  for (int i = 0; i < 10; ++i) SceneManager::Frame(kDt);
}

// What the frame ran: the creatures, the selectables in the active area, and
// how many creatures ended asleep or outside it.
void Count(benchmark::State& state) {
  state.counters["creatures"] = static_cast<double>(Character::GetAll().size());
  state.counters["selectables"] = static_cast<double>(Selectable::GetAllActive().size());
  int sleeping = 0, inactive = 0;
  for (const Character* c : Character::GetAll()) {
    if (c->rigid && c->rigid->IsSleeping()) ++sleeping;
    if (!c->GetSelectable() || !c->GetSelectable()->IsActive()) ++inactive;
  }
  state.counters["sleeping"] = sleeping;
  state.counters["inactive"] = inactive;
}

void BM_IslandFrame(benchmark::State& state) {
  AssetDatabase::Load(HOLLOWFEN_DEFAULT_CONTENT);
  LoadIsland(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Input::BeginFrame();
    SceneManager::Frame(kDt);
  }
  Count(state);
  SceneManager::Unload();
  PlayerData::Unload();
  AssetDatabase::Clear();
}
// A fixed count of frames (20 s of play from the same start), so that faster
// code is timed over the same play and not over a later, different one.
BENCHMARK(BM_IslandFrame)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1000);

// The same 200 spread up to `range` units round the player: 28 starts every
// one inside the active area (40 round a point 10 ahead of the camera's), in
// a herd less packed than the 18 above, and as they play many flee or wander
// out of it (the end counters say how many); 90 is wildlife across the
// island, where most sleep or are beyond the area within the first second.
void BM_IslandFrameSpread(benchmark::State& state) {
  AssetDatabase::Load(HOLLOWFEN_DEFAULT_CONTENT);
  LoadIsland(200, static_cast<float>(state.range(0)));
  for (auto _ : state) {
    Input::BeginFrame();
    SceneManager::Frame(kDt);
  }
  Count(state);
  SceneManager::Unload();
  PlayerData::Unload();
  AssetDatabase::Clear();
}
BENCHMARK(BM_IslandFrameSpread)->Arg(28)->Arg(90)->Unit(benchmark::kMillisecond)->Iterations(1000);

// A creature's request: from where it stands to a point up to 15 units off,
// as wander targets, chases and re-plans ask.
void BM_CreaturePathRequest(benchmark::State& state) {
  AssetDatabase::Load(HOLLOWFEN_DEFAULT_CONTENT);
  LoadIsland(0);
  Random::InitState(11);
  std::vector<double> us;
  int complete = 0;
  for (auto _ : state) {
    const glm::vec3 from(Random::Range(-80.0f, 80.0f), 0.3f, Random::Range(-80.0f, 80.0f));
    const float a = Random::Range(0.0f, 6.2831853f), r = Random::Range(2.0f, 15.0f);
    const glm::vec3 to = from + glm::vec3(std::cos(a) * r, 0.0f, std::sin(a) * r);
    const auto t0 = std::chrono::steady_clock::now();
    NavMeshTool::CalculatePath(from, to, 1, [&](NavMeshToolPath& p) { complete += p.success; });
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(us.begin(), us.end());
  state.counters["median_us"] = us[us.size() / 2];
  state.counters["p95_us"] = us[us.size() * 95 / 100];
  state.counters["max_us"] = us.back();
  state.counters["complete"] = static_cast<double>(complete) / static_cast<double>(us.size());
  SceneManager::Unload();
  PlayerData::Unload();
  AssetDatabase::Clear();
}
BENCHMARK(BM_CreaturePathRequest)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
