// Physics on a world the size of the default generated island: 440 by 440
// units, 100 convex prisms as floors, 4 border walls and 3,000 box obstacles.
// The ray benchmarks cast 100,000 rays per iteration of the kinds the game
// casts; "per_cast" is the time of one cast.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <span>
#include <vector>

#include "platform/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/random.h"
#include "platform/render/mesh.h"
#include "platform/render/primitives.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/transform.h"

using namespace hollowfen;

namespace {

constexpr float kHalfWorld = 220.0f;
constexpr int kCells = 10;  // 10 x 10 floors of 44 units
constexpr int kObstacles = 3000;
constexpr int kCasts = 100000;

struct Cast {
  glm::vec3 origin, direction;
  float length;
};

std::shared_ptr<Mesh> Prism(const std::vector<glm::vec2>& polygon, float top, float bottom) {
  return std::make_shared<Mesh>(Primitives::Prism(polygon, top, bottom));
}

// Floors as zone cells: an irregular octagon filling each grid cell.
void AddFloors(Scene& scene) {
  const float cell = 2.0f * kHalfWorld / kCells;
  for (int i = 0; i < kCells; ++i)
    for (int j = 0; j < kCells; ++j) {
      const glm::vec3 centre(-kHalfWorld + cell * (static_cast<float>(i) + 0.5f), 0,
                             -kHalfWorld + cell * (static_cast<float>(j) + 0.5f));
      std::vector<glm::vec2> polygon;
      for (int k = 0; k < 8; ++k) {
        const float a = glm::two_pi<float>() * static_cast<float>(k) / 8.0f;
        const float r = cell * 0.5f / std::cos(glm::pi<float>() / 8.0f) * Random::Range(0.9f, 1.05f);
        polygon.emplace_back(std::cos(a) * r, std::sin(a) * r);
      }
      GameObject* go = scene.CreateObject("floor");
      go->layer = 9;
      go->transform().SetPosition(centre);
      auto* collider = go->AddComponent<MeshCollider>();
      collider->convex = true;
      collider->SetMesh(Prism(polygon, Random::Range(0.0f, 1.0f), -10.0f));
    }
}

void AddWalls(Scene& scene) {
  for (int side = 0; side < 4; ++side) {
    const bool along_x = side < 2;
    const float at = (side % 2 ? 1.0f : -1.0f) * kHalfWorld;
    GameObject* go = scene.CreateObject("wall");
    go->transform().SetPosition(along_x ? glm::vec3(0, 5, at) : glm::vec3(at, 5, 0));
    go->AddComponent<BoxCollider>()->size =
        along_x ? glm::vec3(2 * kHalfWorld, 10, 1) : glm::vec3(1, 10, 2 * kHalfWorld);
  }
}

void AddObstacles(Scene& scene) {
  for (int i = 0; i < kObstacles; ++i) {
    const glm::vec3 size(Random::Range(0.5f, 2.0f), Random::Range(0.5f, 3.0f), Random::Range(0.5f, 2.0f));
    GameObject* go = scene.CreateObject("obstacle");
    go->transform().SetPosition({Random::Range(-215.0f, 215.0f), size.y * 0.5f, Random::Range(-215.0f, 215.0f)});
    go->transform().SetRotation(glm::angleAxis(Random::Range(0.0f, 6.28f), glm::vec3(0, 1, 0)));
    go->AddComponent<BoxCollider>()->size = size;
  }
}

glm::vec3 GroundPoint() { return {Random::Range(-215.0f, 215.0f), 0, Random::Range(-215.0f, 215.0f)}; }

glm::vec3 Heading() {
  const float a = Random::Range(0.0f, 6.28f);
  return {std::sin(a), 0, std::cos(a)};
}

struct Island {
  std::unique_ptr<Scene> scene;
  std::vector<Cast> ground, front, camera, across;

  Island() {
    Time::Reset();
    Random::InitState(7);
    scene = std::make_unique<Scene>("island");
    AddFloors(*scene);
    AddWalls(*scene);
    AddObstacles(*scene);
    scene->Step(0.02f);  // one physics step: everything placed
    for (int i = 0; i < kCasts; ++i) {
      // A character's five ground rays: from the capsule's centre, straight down.
      ground.push_back({GroundPoint() + glm::vec3(0, 2, 0), {0, -1, 0}, 3.0f});
      // Front rays: along the facing, a little longer than the capsule's radius.
      front.push_back({GroundPoint() + glm::vec3(0, 1.2f, 0), Heading(), 1.5f});
      // The pointer's camera ray onto the floor, 100 long.
      const glm::vec3 target = GroundPoint();
      const glm::vec3 eye = target + glm::vec3(0, 15, -10) + Heading() * 3.0f;
      camera.push_back({eye, target - eye, 100.0f});
      // Worst case: long level rays across the island.
      across.push_back({GroundPoint() + glm::vec3(0, Random::Range(0.3f, 3.0f), 0), Heading(), 200.0f});
    }
  }
};

Island& TheIsland() {
  static Island island;
  return island;
}

void Rays(benchmark::State& state, std::vector<Cast> Island::*set, int mask, bool all) {
  Island& island = TheIsland();
  const std::vector<Cast>& casts = island.*set;
  int64_t hits = 0;
  for (auto _ : state) {
    for (const Cast& c : casts) {
      if (all) {
        hits += static_cast<int64_t>(Physics::RaycastAll(c.origin, c.direction, c.length, mask).size());
      } else {
        RaycastHit hit;
        hits += Physics::Raycast(c.origin, c.direction, hit, c.length, mask) ? 1 : 0;
      }
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * kCasts);
  state.counters["per_cast"] =
      benchmark::Counter(kCasts, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations() * kCasts);
}

void GroundRays(benchmark::State& s) { Rays(s, &Island::ground, LayerMask::kEverything, false); }
void FrontRays(benchmark::State& s) { Rays(s, &Island::front, LayerMask::kDefaultRaycastLayers, false); }
void CameraRaysOnFloor(benchmark::State& s) { Rays(s, &Island::camera, LayerMask::Bit(9), false); }
void CameraRaysAll(benchmark::State& s) { Rays(s, &Island::camera, LayerMask::kEverything, true); }
void LongRaysAcross(benchmark::State& s) { Rays(s, &Island::across, LayerMask::kEverything, false); }

void OverlapSpheres(benchmark::State& state) {
  Island& island = TheIsland();
  int64_t found = 0;
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) {
      const Cast& c = island.ground[static_cast<size_t>(i)];
      found += static_cast<int64_t>(Physics::OverlapSphere(c.origin - glm::vec3(0, 1.5f, 0), 0.4f, 1).size());
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}

// One physics step of the island with 30 walking characters: the sync of
// 3,100 colliders, the Bullet step and the write-back.
void StepWithCharacters(benchmark::State& state) {
  Island& island = TheIsland();
  std::vector<GameObject*> walkers;
  for (int i = 0; i < 30; ++i) {
    GameObject* go = island.scene->CreateObject("walker");
    go->transform().SetPosition(GroundPoint() + glm::vec3(0, 1.0f, 0));
    auto* rb = go->AddComponent<Rigidbody>();
    rb->freeze_rotation_x = rb->freeze_rotation_y = rb->freeze_rotation_z = true;
    rb->velocity = Heading() * 4.0f;
    go->AddComponent<CapsuleCollider>()->center = {0, 1, 0};
    walkers.push_back(go);
  }
  for (auto _ : state) island.scene->Step(0.02f);
  for (GameObject* go : walkers) island.scene->DestroyImmediate(go);
  island.scene->Step(0.0f);
}

// A creature's eight rays (five down from the top of its body, three ahead
// along its heading and 45 degrees to each side) at 10,000 spots, each set as
// the creatures cast them, past their own body, against one ray at a time.
constexpr int kCreatureSpots = 10000;

void CreatureRays(benchmark::State& state, bool batched) {
  Island& island = TheIsland();
  GameObject* self = island.scene->CreateObject("self");
  const float r = 0.3f;
  const glm::vec3 offsets[] = {{0, 0, 0}, {-r, 0, 0}, {r, 0, 0}, {0, 0, r}, {0, 0, -r}};
  int64_t hits = 0;
  for (auto _ : state) {
    for (int i = 0; i < kCreatureSpots; ++i) {
      const Cast& c = island.front[static_cast<size_t>(i)];
      const glm::vec3 foot = c.origin - glm::vec3(0, 1.2f, 0);
      Ray down[5];
      for (int k = 0; k < 5; ++k) down[k] = {foot + offsets[k] + glm::vec3(0, 0.8f, 0), {0, -1, 0}};
      const glm::quat left = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
      const Ray ahead[3] = {
          {c.origin, c.direction}, {c.origin, left * c.direction}, {c.origin, glm::inverse(left) * c.direction}};
      if (batched) {
        RaycastHit found[5];
        Physics::RaycastPast(self->transform(), down, 0.9f, LayerMask::kEverything, true, found);
        for (const RaycastHit& h : found) hits += h.collider ? 1 : 0;
        Physics::RaycastPast(self->transform(), ahead, 1.5f, LayerMask::kDefaultRaycastLayers, true,
                             std::span(found).first(3));
        for (int k = 0; k < 3; ++k) hits += found[k].collider ? 1 : 0;
      } else {
        RaycastHit hit;
        for (const Ray& ray : down) hits += Physics::Raycast(ray, hit, 0.9f, LayerMask::kEverything, true) ? 1 : 0;
        for (const Ray& ray : ahead)
          hits += Physics::Raycast(ray, hit, 1.5f, LayerMask::kDefaultRaycastLayers, true) ? 1 : 0;
      }
    }
    benchmark::DoNotOptimize(hits);
  }
  island.scene->DestroyImmediate(self);
  state.counters["per_creature"] =
      benchmark::Counter(kCreatureSpots, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations() * kCreatureSpots * 8);
}
void CreatureRaysBatched(benchmark::State& s) { CreatureRays(s, true); }
void CreatureRaysOneByOne(benchmark::State& s) { CreatureRays(s, false); }

// Bringing the physics world up to date (Physics::SyncTransforms, as before
// every step) on the island's 3,100 colliders when `range(0)` of the
// obstacles moved since the last sync: nothing moved should cost next to
// nothing, however many colliders there are.
void ColliderSync(benchmark::State& state) {
  Island& island = TheIsland();
  std::vector<Transform*> moving;
  for (BoxCollider* box : island.scene->FindObjectsOfType<BoxCollider>()) {
    if (static_cast<int64_t>(moving.size()) >= state.range(0)) break;
    if (box->gameObject().name == "obstacle") moving.push_back(&box->transform());
  }
  float dx = 0.01f;
  for (auto _ : state) {
    for (Transform* t : moving) t->Translate({dx, 0, 0});
    dx = -dx;
    Physics::SyncTransforms();
  }
  for (Transform* t : moving) t->Translate({dx, 0, 0});
  Physics::SyncTransforms();
}

// 200 creature bodies packed within 18 units of one spot, each casting its
// eight rays past its own body once, as the wildlife does every physics step
// round the player. range(0) 1: ground and front rays as one call of two
// groups (as the creatures cast them); 0: as two calls.
void CreatureRaysInACrowd(benchmark::State& state) {
  Island& island = TheIsland();
  Random::InitState(11);  // the same crowd for both ways
  const glm::vec3 centre(-190.0f, 0.0f, -190.0f);  // one floor cell, away from the others' spots
  std::vector<GameObject*> crowd;
  for (int i = 0; i < 200; ++i) {
    const float a = Random::Range(0.0f, 6.28f), r = 18.0f * std::sqrt(Random::Range(0.0f, 1.0f));
    GameObject* go = island.scene->CreateObject("creature");
    go->transform().SetPosition(centre + glm::vec3(std::cos(a) * r, 1.0f, std::sin(a) * r));
    auto* rb = go->AddComponent<Rigidbody>();
    rb->freeze_rotation_x = rb->freeze_rotation_y = rb->freeze_rotation_z = true;
    rb->use_gravity = false;
    auto* capsule = go->AddComponent<CapsuleCollider>();
    capsule->center = {0, 0.5f, 0};
    capsule->radius = 0.3f;
    capsule->height = 1.0f;
    crowd.push_back(go);
  }
  std::vector<glm::vec3> headings;
  for (size_t i = 0; i < crowd.size(); ++i) headings.push_back(Heading());
  island.scene->Step(0.02f);
  const bool grouped = state.range(0) == 1;
  const float r = 0.3f;
  const glm::vec3 offsets[] = {{0, 0, 0}, {-r, 0, 0}, {r, 0, 0}, {0, 0, r}, {0, 0, -r}};
  const glm::quat left = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
  int64_t hits = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < crowd.size(); ++i) {
      const Transform& self = crowd[i]->transform();
      const glm::vec3 foot = self.position();
      Ray down[5];
      for (int k = 0; k < 5; ++k) down[k] = {foot + offsets[k] + glm::vec3(0, 1.0f, 0), {0, -1, 0}};
      const glm::vec3 at = foot + glm::vec3(0, 0.5f, 0), d = headings[i];
      const Ray ahead[3] = {{at, d}, {at, left * d}, {at, glm::inverse(left) * d}};
      RaycastHit below[5], before[3];
      if (grouped) {
        const RayBatch batches[] = {{down, 1.1f, LayerMask::kEverything, true, below},
                                    {ahead, 1.5f, LayerMask::kDefaultRaycastLayers, true, before}};
        Physics::RaycastPast(self, batches);
      } else {
        Physics::RaycastPast(self, down, 1.1f, LayerMask::kEverything, true, below);
        Physics::RaycastPast(self, ahead, 1.5f, LayerMask::kDefaultRaycastLayers, true, before);
      }
      for (const RaycastHit& h : below) hits += h.collider ? 1 : 0;
      for (const RaycastHit& h : before) hits += h.collider ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
  }
  for (GameObject* go : crowd) island.scene->DestroyImmediate(go);
  island.scene->Step(0.0f);
  state.counters["per_creature"] = benchmark::Counter(
      static_cast<double>(crowd.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations() * 200 * 8);
}

}  // namespace

BENCHMARK(GroundRays)->Unit(benchmark::kMillisecond);
BENCHMARK(FrontRays)->Unit(benchmark::kMillisecond);
BENCHMARK(CameraRaysOnFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(CameraRaysAll)->Unit(benchmark::kMillisecond);
BENCHMARK(LongRaysAcross)->Unit(benchmark::kMillisecond);
BENCHMARK(OverlapSpheres)->Unit(benchmark::kMillisecond);
BENCHMARK(StepWithCharacters)->Unit(benchmark::kMicrosecond);
BENCHMARK(CreatureRaysBatched)->Unit(benchmark::kMillisecond);
BENCHMARK(CreatureRaysOneByOne)->Unit(benchmark::kMillisecond);
BENCHMARK(ColliderSync)->Arg(0)->Arg(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(CreatureRaysInACrowd)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
