// The HUD's pointer test on a shipped map: what lies under a screen point,
// as the controls and the event system ask it every frame. Eight points
// across the screen are asked in turn, so each ask walks the HUD (the
// frame's answers are kept for four points only).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <glm/glm.hpp>

#include "platform/canvas/event_system.h"
#include "platform/scene_manager.h"
#include "shipped_scene.h"

using namespace hollowfen;

namespace {

void PointerOverUI(benchmark::State& state, const std::string& scene) {
  const auto data = bench::StartShippedScene(scene, "ui_pointer", 60);
  const glm::vec2 points[] = {{0, 0},     {640, 360}, {40, 680},   {1240, 40},
                              {640, 700}, {200, 360}, {1100, 600}, {900, 100}};
  size_t i = 0;
  int over = 0;
  for (auto _ : state) {
    over += EventSystem::IsScreenPointOverUI(points[i]);
    i = (i + 1) % 8;
  }
  state.counters["over"] = static_cast<double>(over) / static_cast<double>(state.iterations());
  SceneManager::Unload();
  std::filesystem::remove_all(data);
}

}  // namespace

BENCHMARK_CAPTURE(PointerOverUI, Meadow, std::string("Meadow"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PointerOverUI, Island, std::string("Island"))->Unit(benchmark::kMicrosecond);
