// One headless frame of each shipped map, as the game runs it: the scene's
// managers, the player, the HUD's pointer handling, physics steps and the
// active area. Measured after the start-up frames (world generation, bake).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/input/input.h"
#include "platform/scene_manager.h"
#include "shipped_scene.h"

using namespace hollowfen;

namespace {

void SceneFrame(benchmark::State& state, const std::string& scene) {
  const auto data = bench::StartShippedScene(scene, "scene", 120);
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
