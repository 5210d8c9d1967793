// The part of a start the game's own code does, without the window: read the
// content, load the saved island and run its first frame (the world again
// from its seed, the navigation mesh from the data folder's cache). The
// window adds the display, the shaders and the first drawing: its log line
// "first frame ... after the start" gives the whole figure.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/the_game.h"
#include "platform/asset_database.h"
#include "platform/files.h"
#include "platform/input/input.h"
#include "platform/log.h"
#include "platform/navigation/nav_cache.h"
#include "platform/scene_manager.h"
#include "save/player_data.h"
#include "save/save_system.h"

namespace hollowfen {
namespace {

constexpr float kDt = 1.0f / 60.0f;

void BM_SavedIslandStart(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / ("hf_bench_start_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  Files::SetDataFolder(dir);
  NavCache::SetFolder(dir / "navcache");
  Log::SetQuiet(true);
  Input::SetScreenSize(1280, 720);
  // A game saved on the island: its seed, and the bake it left in the cache.
  AssetDatabase::Load(HOLLOWFEN_DEFAULT_CONTENT);
  SceneManager::Load("Island");
  for (int i = 0; i < 30; ++i) SceneManager::Frame(kDt);
  TheGame::Get()->Save();
  for (auto _ : state) {
    state.PauseTiming();  // the last run's teardown is not part of a start
    SceneManager::Unload();
    PlayerData::Unload();
    SaveSystem::Reset();
    AssetDatabase::Clear();
    state.ResumeTiming();
    AssetDatabase::Load(HOLLOWFEN_DEFAULT_CONTENT);
    SceneManager::Load("Island");
    Input::BeginFrame();
    SceneManager::Frame(kDt);
  }
  SceneManager::Unload();
  PlayerData::Unload();
  SaveSystem::Reset();
  AssetDatabase::Clear();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SavedIslandStart)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace hollowfen
