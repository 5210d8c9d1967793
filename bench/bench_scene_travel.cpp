// One crossing through a gate of the shipped maps, as the player makes it:
// the save, the old map's removal, the new map's load and first frames, and
// its fade from black.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/scene_nav.h"
#include "platform/asset_database.h"
#include "platform/files.h"
#include "platform/scene_manager.h"
#include "save/player_data.h"
#include "ui/black_panel.h"

namespace hollowfen {
namespace {

constexpr float kDt = 1.0f / 60.0f;

void BM_SceneChange(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / ("hf_bench_travel_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  Files::SetDataFolder(dir);
  AssetDatabase::Load(HOLLOWFEN_DEFAULT_CONTENT);
  SceneManager::Load("Meadow");
  for (int i = 0; i < 5; ++i) SceneManager::Frame(kDt);
  const char* maps[] = {"Hollow", "Meadow"};
  int next = 0;
  int fade_frames = 0;
  for (auto _ : state) {
    SceneNav::GoToLevel(maps[next], 1);  // saves, then changes at the frame's end
    next ^= 1;
    SceneManager::Frame(kDt);
    SceneManager::Frame(kDt);  // the new map's first frame: placement, re-created objects
    // The fade itself is game time (frames counted), not work.
    state.PauseTiming();
    int frames = 1;
    while (BlackPanel::Get() && BlackPanel::Get()->GetAlpha() > 0.01f && frames < 120) {
      SceneManager::Frame(kDt);
      ++frames;
    }
    fade_frames = frames;
    state.ResumeTiming();
  }
  state.counters["fade_frames"] = fade_frames;
  SceneManager::Unload();
  PlayerData::Unload();
  AssetDatabase::Clear();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SceneChange)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace hollowfen
