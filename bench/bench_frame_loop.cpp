// Frame loop cost: 10,000 objects, each with one component whose frame step
// does a little work, or none (an empty hook should cost nothing after the
// first frame). Items per second are components stepped.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/scene.h"
#include "platform/time.h"

using namespace hollowfen;

namespace {

class Spinner : public Component {
 public:
  float angle = 0;
  void Update() override { angle += 0.5f * Time::deltaTime(); }
};

class Idle : public Component {};

template <typename C> void FrameLoop(benchmark::State& state) {
  Time::Reset();
  Time::SetFixedDeltaTime(1000.0f);  // no physics steps: frame hooks only
  const int count = static_cast<int>(state.range(0));
  Scene scene("bench");
  for (int i = 0; i < count; ++i) scene.CreateObject("o")->AddComponent<C>();
  scene.Step(0.001f);  // runs the Starts
  for (auto _ : state) scene.Step(0.001f);
  state.SetItemsProcessed(state.iterations() * count);
  Time::Reset();
}

// A large world: most objects lie outside the active area and sleep; only
// every hundredth runs. Sleeping components should cost next to nothing.
void FrameLoopMostlyAsleep(benchmark::State& state) {
  Time::Reset();
  Time::SetFixedDeltaTime(1000.0f);
  const int count = static_cast<int>(state.range(0));
  Scene scene("bench");
  std::vector<GameObject*> objects;
  for (int i = 0; i < count; ++i) {
    objects.push_back(scene.CreateObject("o"));
    objects.back()->AddComponent<Spinner>();
  }
  scene.Step(0.001f);  // all start, then most go to sleep
  for (int i = 0; i < count; ++i)
    if (i % 100 != 0) objects[static_cast<size_t>(i)]->SetActive(false);
  scene.Step(0.001f);
  for (auto _ : state) scene.Step(0.001f);
  state.SetItemsProcessed(state.iterations() * count);
  Time::Reset();
}

}  // namespace

BENCHMARK(FrameLoopMostlyAsleep)->Arg(40000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameLoop<Spinner>)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameLoop<Idle>)->Arg(10000)->Unit(benchmark::kMicrosecond);
