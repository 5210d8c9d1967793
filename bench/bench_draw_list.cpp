// Gathering one frame's draws: culling the scene's renderers against the
// view and the sun's box, batching and sorting. Over the generated island as
// the game shows it and over a plain of 10,000 trees seen from above and from
// low over the trees (where whole cells of the grid lie out of view). The
// GPU copies are stand-ins, so this measures the list alone. The island
// also with its game frames run (untimed) between builds. The forest also
// at the low setting, where far trees take their coarse meshes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "backend/sdl/draw_list.h"
#include "backend/sdl/frustum.h"
#include "backend/sdl/host_mesh_source.h"
#include "platform/asset_database.h"
#include "platform/files.h"
#include "platform/game_object.h"
#include "platform/input/input.h"
#include "platform/log.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene.h"
#include "platform/scene_manager.h"
#include "platform/transform.h"

using namespace hollowfen;

namespace {

// The sun's box as the window fits it: a square around the view, from above.
Frustum SunBox(const glm::vec3& eye) {
  const glm::mat4 view = glm::lookAtLH(eye + glm::vec3(30, 80, 20), eye, glm::vec3(0, 1, 0));
  return Frustum::FromMatrix(glm::orthoLH_NO(-40.0f, 40.0f, -40.0f, 40.0f, 0.0f, 200.0f) * view);
}

// `between`: run untimed before each build (a game frame).
void Measure(benchmark::State& state, const Scene& scene, const Camera& camera,
             ShadowQuality quality = ShadowQuality::High, void (*between)() = nullptr) {
  HostMeshSource meshes;
  DrawList list;
  for (auto _ : state) {
    if (between) {
      state.PauseTiming();
      between();
      state.ResumeTiming();
    }
    const glm::mat4 view_proj = camera.projectionMatrix() * camera.worldToCameraMatrix();
    const Frustum view = Frustum::FromMatrix(view_proj);
    const glm::vec3 eye = camera.transform().position();
    const Frustum sun = SunBox(eye);
    const float focal = CoarseFocalPixels(quality, camera, 720);
    list.Build(scene, view, eye, &sun, meshes, focal);
    benchmark::DoNotOptimize(list.instances.data());
  }
  state.counters["renderers"] = static_cast<double>(list.renderers);
  state.counters["drawn"] = static_cast<double>(list.instances.size());
  state.counters["coarse"] = static_cast<double>(list.coarse);
}

void GameFrame() {
  Input::BeginFrame();
  SceneManager::Frame(1.0f / 60.0f);
}

// `live`: a game frame between builds, so creatures, plants and the player
// move as they do while the window draws.
void Island(benchmark::State& state, bool live) {
  const auto data = std::filesystem::temp_directory_path() / "hf_bench_draw_list";
  std::filesystem::remove_all(data);
  Files::SetDataFolder(data);
  Log::SetQuiet(true);
  AssetDatabase::Load(HOLLOWFEN_DEFAULT_CONTENT);
  Input::SetScreenSize(1280, 720);
  SceneManager::Load("Island");
  for (int i = 0; i < 60; ++i) {
    Input::BeginFrame();
    SceneManager::Frame(1.0f / 60.0f);
  }
  if (Camera* camera = Camera::main())
    Measure(state, *SceneManager::Current(), *camera, ShadowQuality::High, live ? GameFrame : nullptr);
  else state.SkipWithError("the island has no camera");
  SceneManager::Unload();
  std::filesystem::remove_all(data);
}

// `from_above`: most of the forest in view; otherwise the stress scene's own
// camera, low over the trees, which sees part of them.
void Forest(benchmark::State& state, ShadowQuality quality, bool from_above = true) {
  Scene scene("Forest");
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> jitter(-0.8f, 0.8f);
  auto part = [&scene](GameObject* tree, PrimitiveType type, float y, float radius, float height) {
    GameObject* g = scene.CreateObject("part", tree);
    g->transform().SetLocalPosition({0, y, 0});
    auto* f = g->AddComponent<MeshFilter>();
    f->primitive = type;
    f->radius = radius;
    f->height = height;
    f->segments = 8;
    g->AddComponent<MeshRenderer>();
  };
  for (int i = 0; i < 10000; ++i) {
    GameObject* tree = scene.CreateObject("Tree");
    tree->transform().SetPosition({(i % 100 - 50) * 2.8f + jitter(rng), 0, (i / 100 - 50) * 2.8f + jitter(rng)});
    part(tree, PrimitiveType::Cylinder, 1, 0.25f, 2);
    part(tree, PrimitiveType::Cone, 3, 1.4f, 3);
  }
  GameObject* eye = scene.CreateObject("Camera");
  auto* camera = eye->AddComponent<Camera>();
  if (from_above) {
    camera->far_clip = 400;
    eye->transform().SetPosition({0, 60, -70});
    eye->transform().LookAt({0, 0, 0});
  } else {
    eye->transform().SetPosition({0, 9, -16});
    eye->transform().SetRotation(glm::quat(glm::radians(glm::vec3(28, 0, 0))));
  }
  Measure(state, scene, *camera, quality);
}

}  // namespace

BENCHMARK_CAPTURE(Island, still, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Island, live, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Forest, high, ShadowQuality::High)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Forest, low, ShadowQuality::Low)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Forest, low_walker, ShadowQuality::Low, false)->Unit(benchmark::kMicrosecond);
