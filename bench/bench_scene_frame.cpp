// One headless frame of each shipped map, as the game runs it: the scene's
// managers, the player, the HUD's pointer handling, physics steps and the
// active area. Measured after the start-up frames (world generation, bake).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/asset_database.h"
#include "platform/files.h"
#include "platform/input/input.h"
#include "platform/log.h"
#include "platform/scene_manager.h"

using namespace hollowfen;

namespace {

void SceneFrame(benchmark::State& state, const std::string& scene) {
  const auto data = std::filesystem::temp_directory_path() / ("hf_bench_scene_" + scene);
  std::filesystem::remove_all(data);
  Files::SetDataFolder(data);
  Log::SetQuiet(true);
  AssetDatabase::Load(HOLLOWFEN_DEFAULT_CONTENT);
  Input::SetScreenSize(1280, 720);
  SceneManager::Load(scene);
  for (int i = 0; i < 120; ++i) {
    Input::BeginFrame();
    SceneManager::Frame(1.0f / 60.0f);
  }
  for (auto _ : state) {
    Input::BeginFrame();
    SceneManager::Frame(1.0f / 60.0f);
  }
  SceneManager::Unload();
  std::filesystem::remove_all(data);
}

}  // namespace

BENCHMARK_CAPTURE(SceneFrame, Meadow, std::string("Meadow"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SceneFrame, Island, std::string("Island"))->Unit(benchmark::kMicrosecond);
