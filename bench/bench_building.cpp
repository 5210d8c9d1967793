// Placement and world growth: the build ghost's frame step (following the
// pointer, settling, the validity tests and the tint) on the generated island,
// and what 500 constructions and 500 growing plants add to a frame of the
// first map.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/the_game.h"
#include "data/craft_data.h"
#include "platform/asset_database.h"
#include "platform/files.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/random.h"
#include "platform/scene_manager.h"
#include "platform/time.h"
#include "player/player_character.h"
#include "player/player_controls_mouse.h"
#include "save/player_data.h"
#include "save/save_system.h"
#include "world/buildable.h"
#include "world/construction.h"
#include "world/plant.h"

using namespace hollowfen;

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct Game {
  std::filesystem::path dir;
  explicit Game(const char* scene) {
    dir = std::filesystem::temp_directory_path() / ("hf_bench_build_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    Files::SetDataFolder(dir);
    PlayerData::Unload();
    SaveSystem::Reset();
    Input::Reset();
    Input::SetScreenSize(1280, 720);
    TheGame::SetMobile(false);
    Random::InitState(3);
    AssetDatabase::Load(HOLLOWFEN_DEFAULT_CONTENT);
    SceneManager::Load(scene);
    Frames(10);
  }
  ~Game() {
    SceneManager::Unload();
    AssetDatabase::Clear();
    PlayerData::Unload();
    SaveSystem::Reset();
    Input::Reset();
    Files::ResetDataFolder();
    std::filesystem::remove_all(dir);
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Input::BeginFrame();
      SceneManager::Frame(kDt);
    }
  }
};

// One ghost of `id` following a mouse that moves between two points each
// frame, so that it is placed, settled and tested every time; with argument 1
// the tint is applied every frame too, as when the spot keeps changing
// between good and bad.
void GhostFrame(benchmark::State& state, const char* id) {
  Game game("Island");
  PlayerCharacter* player = PlayerCharacter::Get();
  PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
  if (!player || !mouse) {
    state.SkipWithError("the island has no player");
    return;
  }
  player->CraftConstructionBuildMode(ConstructionData::Get(id), false, nullptr);
  Buildable* ghost = player->GetCurrentBuildable();
  if (!ghost) {
    state.SkipWithError("no ghost");
    return;
  }
  const bool force_tint = state.range(0) != 0;
  int flips = 0;
  bool valid = false;
  bool right = false;
  for (auto _ : state) {
    right = !right;
    // As if the spot turned from good to bad: the tint is applied again.
    if (force_tint) ghost->prev_color = glm::vec4(0.0f);
    Input::PointerMove(right ? 760.0f : 540.0f, right ? 330.0f : 420.0f);
    mouse->using_mouse = true;
    ghost->Update();
    const bool now = ghost->prev_color == Buildable::kValidTint;
    flips += now != valid;
    valid = now;
  }
  state.counters["tint_changes_per_frame"] = static_cast<double>(flips) / static_cast<double>(state.iterations());
}

void GhostCampfire(benchmark::State& state) { GhostFrame(state, "campfire"); }  // free placement, every test
void GhostWall(benchmark::State& state) { GhostFrame(state, "wood_wall"); }     // grid, then settled

// A frame of the first map, with and without 500 campfires and 500 crops
// standing within the active area around the player.
void MeadowFrame(benchmark::State& state) {
  Game game("Meadow");
  const bool crowded = state.range(0) != 0;
  if (crowded) {
    const ConstructionData* fire = ConstructionData::Get("campfire");
    const PlantData* crop = PlantData::Get("wheat_crop");
    for (int i = 0; i < 1000; ++i) {
      const glm::vec3 pos(-31.0f + 2.0f * static_cast<float>(i % 32), 0.0f, -31.0f + 2.0f * static_cast<float>(i / 32));
      if (i % 2) Construction::Create(fire, pos);
      else Plant::Create(crop, pos, 0);
    }
    Game::Frames(60);  // the active area has seen them
  }
  for (auto _ : state) Game::Frames(1);
  state.counters["constructions"] = static_cast<double>(Construction::GetAll().size());
  state.counters["plants"] = static_cast<double>(Plant::GetAll().size());
}

}  // namespace

BENCHMARK(GhostCampfire)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(GhostWall)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(MeadowFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
