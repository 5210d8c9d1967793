// The active area and the nearest queries over a world of 5,000 selectables
// of which 1,000 lie inside the active area: the cost of one pass (nothing
// changes state, as in most passes), of a pass after the area moved so that
// the objects near its edge switch, and of the player's interact-with-nearest
// query.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "platform/random.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "world/selectable.h"
#include "world/the_render.h"
#include "world/world_links.h"

using namespace hollowfen;

namespace {

constexpr int kTotal = 5000;
constexpr int kActive = 1000;

// A script on every object, as ground items and trees have.
class Script : public Component {};

struct World {
  std::unique_ptr<Scene> scene;
  TheRender* render = nullptr;
  glm::vec3 camera{0.0f};

  World() {
    Time::Reset();
    Time::SetFixedDeltaTime(1000.0f);
    Random::InitState(1);
    WorldLinks::Get() = WorldLinks{};
    WorldLinks::Get().camera_target_pos = [this] { return camera; };
    WorldLinks::Get().camera_target_pos_offset_face = [this](float) { return camera; };
    scene = std::make_unique<Scene>("bench");
    render = scene->CreateObject("Render")->AddComponent<TheRender>();
    for (int i = 0; i < kTotal; ++i) {
      // The first kActive within 35 of the centre, the rest from 45 to 500.
      const bool near = i < kActive;
      const float r = near ? Random::Range(0.0f, 35.0f) : Random::Range(45.0f, 500.0f);
      const float a = Random::Range(0.0f, 6.2831853f);
      GameObject* go = scene->CreateObject("Thing");
      go->transform().SetPosition({r * std::cos(a), 0.0f, r * std::sin(a)});
      go->AddComponent<Script>();
      Selectable* s = go->AddComponent<Selectable>();
      s->onUse.AddListener([](PlayerCharacter*) {});
    }
    scene->Step(0.001f);
    render->UpdateActiveArea();
  }
  ~World() {
    scene.reset();
    WorldLinks::Get() = WorldLinks{};
    Time::Reset();
  }
};

void ActiveAreaPass(benchmark::State& state) {
  World world;
  if (Selectable::active_list.size() != kActive) state.SkipWithError("wrong active count");
  for (auto _ : state) world.render->UpdateActiveArea();
  state.SetItemsProcessed(state.iterations() * kTotal);
}

// Alternates between two centres so that every pass turns objects on and off.
void ActiveAreaPassMoving(benchmark::State& state) {
  World world;
  bool shifted = false;
  for (auto _ : state) {
    shifted = !shifted;
    world.camera = shifted ? glm::vec3(8.0f, 0.0f, 0.0f) : glm::vec3(0.0f);
    world.render->UpdateActiveArea();
  }
  state.SetItemsProcessed(state.iterations() * kTotal);
}

void NearestInteractable(benchmark::State& state) {
  World world;
  glm::vec3 from(0.0f);
  Selectable* found = nullptr;
  for (auto _ : state) {
    found = Selectable::GetNearestInteractable(from, 4.0f);
    benchmark::DoNotOptimize(found);
    from.x = from.x > 20.0f ? -20.0f : from.x + 0.37f;
  }
  state.SetItemsProcessed(state.iterations() * kActive);
}

}  // namespace

BENCHMARK(ActiveAreaPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(ActiveAreaPassMoving)->Unit(benchmark::kMicrosecond);
BENCHMARK(NearestInteractable)->Unit(benchmark::kMicrosecond);
