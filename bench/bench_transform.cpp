// Transform changes and reads in the pattern a creature makes each frame: its
// body's pose written back by physics, then its animator turning a few limbs,
// then the world poses read (colliders, renderers, rules). Also one change at
// the root of a deep, wide tree and a read of one leaf. The creatures also
// with a reader of the change log, to show what keeping it costs.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/scene.h"
#include "platform/transform.h"

using namespace hollowfen;

namespace {

// A body with a model under it and `limbs` limbs, each with a tip. With a
// second argument of 1, a reader of the change log looks once a frame, as the
// window's renderer grid does.
void BM_CreatureFrame(benchmark::State& state) {
  const int limbs = static_cast<int>(state.range(0));
  const bool logged = state.range(1) != 0;
  Scene scene{"bench"};
  std::unique_ptr<TransformChanges> reader;
  if (logged) reader = std::make_unique<TransformChanges>();
  size_t reported = 0;
  std::vector<GameObject*> bodies, parts;
  for (int c = 0; c < 200; ++c) {
    GameObject* body = scene.CreateObject("body");
    GameObject* model = scene.CreateObject("model", body);
    for (int l = 0; l < limbs; ++l) {
      GameObject* limb = scene.CreateObject("limb", model);
      parts.push_back(limb);
      parts.push_back(scene.CreateObject("tip", limb));
    }
    bodies.push_back(body);
  }
  float t = 0;
  for (auto _ : state) {
    t += 0.02f;
    for (size_t c = 0; c < bodies.size(); ++c)
      bodies[c]->transform().SetPositionAndRotation(glm::vec3(static_cast<float>(c), 0, t),
                                                    glm::angleAxis(t, glm::vec3(0, 1, 0)));
    for (size_t p = 0; p < parts.size(); p += 2)
      parts[p]->transform().SetLocalRotation(glm::angleAxis(t + static_cast<float>(p), glm::vec3(1, 0, 0)));
    float sum = 0;
    for (GameObject* g : parts) sum += g->transform().position().y + static_cast<float>(g->transform().change_count());
    benchmark::DoNotOptimize(sum);
    if (reader) reader->Look([&reported](Transform&) { ++reported; });
  }
  state.counters["reported"] = static_cast<double>(reported) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CreatureFrame)->Args({4, 0})->Args({12, 0})->Args({4, 1})->Args({12, 1});

// A root over `n` children of 8 grandchildren each: moving the root and
// reading one grandchild's world pose.
void BM_MoveWideTree(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Scene scene{"bench"};
  GameObject* root = scene.CreateObject("root");
  GameObject* leaf = nullptr;
  for (int i = 0; i < n; ++i) {
    GameObject* child = scene.CreateObject("child", root);
    for (int j = 0; j < 8; ++j) leaf = scene.CreateObject("leaf", child);
  }
  float t = 0;
  for (auto _ : state) {
    t += 0.01f;
    root->transform().SetLocalPosition({t, 0, 0});
    benchmark::DoNotOptimize(leaf->transform().position());
  }
}
BENCHMARK(BM_MoveWideTree)->Arg(10)->Arg(1000);

}  // namespace
