// Navigation in a world the size of the default generated island (440 by 440
// units with its walls): 100 zone floors as convex prisms, 4 walls, 3,000
// blocks. Bakes on one thread and on all cores, from a triangle soup and from
// the scene's colliders; then path queries between random points on the mesh,
// with their median and 95th percentile in the counters.
#include <benchmark/benchmark.h>

#include <filesystem>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/navigation/nav_cache.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/random.h"
#include "platform/render/mesh.h"
#include "platform/scene.h"

using namespace hollowfen;

namespace {

constexpr float kMap = 200;  // half the map side; walls stand outside it
constexpr int kZonesPerSide = 10;
constexpr int kObstacles = 3000;

// The outline lists each corner once, without repeating the first. Either direction round will do,
// because PrismMesh orients every face itself.
struct Prism {
  std::vector<glm::vec2> outline;  // convex, on x/z
  float bottom, top;
};
struct Block {
  glm::vec3 center, size;
  float yaw;  // degrees about +y
};
struct World {
  std::vector<Prism> floors;
  std::vector<Block> blocks;
};

// Zone floors: a grid of cells whose inner corners are pushed about, each
// cell a little higher or lower than its neighbours (within a step).
void AddZones(World& world) {
  // 2 * 200 / 10 gives cells 40 units wide.
  const float cell = 2 * kMap / kZonesPerSide;
  std::vector<glm::vec2> corners;
  for (int z = 0; z <= kZonesPerSide; ++z)
    for (int x = 0; x <= kZonesPerSide; ++x) {
      glm::vec2 p(-kMap + float(x) * cell, -kMap + float(z) * cell);
      // Only inner corners move, so the outer edge of the floors stays straight at 200 and meets
      // the walls. A shift of at most 8 on each axis leaves neighbouring corners at least 24 apart
      // along their row or column, which keeps every cell convex, as PrismMesh and the convex
      // colliders need. A larger shift could fold a cell.
      const bool inner = x > 0 && z > 0 && x < kZonesPerSide && z < kZonesPerSide;
      if (inner) p += glm::vec2(Random::Range(-8.0f, 8.0f), Random::Range(-8.0f, 8.0f));
      corners.push_back(p);
    }
  // Corners lie row by row along x, 11 to a row: corner(3, 2) is entry 2 * 11 + 3 = 25. Cells
  // share these points, so neighbouring floors meet without gaps.
  auto corner = [&](int x, int z) { return corners[size_t(z * (kZonesPerSide + 1) + x)]; };
  for (int z = 0; z < kZonesPerSide; ++z)
    for (int x = 0; x < kZonesPerSide; ++x)
      world.floors.push_back(
          {{corner(x, z), corner(x + 1, z), corner(x + 1, z + 1), corner(x, z + 1)}, -2, Random::Range(0.0f, 0.3f)});
}

// Built on first use and then shared, so the soup and the scene describe the same floors and
// blocks. The seed is set just before the draws, and the draws come from one sequence: adding or
// moving a Random call changes everything generated after it.
const World& TheWorld() {
  static const World world = [] {
    World w;
    Random::InitState(20240601);
    AddZones(w);
    const float m = kMap;
    // A wall 20 thick centred at 210 spans 200 to 220. The two walls along z are 440 long and fill
    // the corners; the two along x are 400 long and fit between them.
    w.blocks.push_back({{m + 10, 0, 0}, {20, 20, 2 * m + 40}, 0});
    w.blocks.push_back({{-m - 10, 0, 0}, {20, 20, 2 * m + 40}, 0});
    w.blocks.push_back({{0, 0, m + 10}, {2 * m, 20, 20}, 0});
    w.blocks.push_back({{0, 0, -m - 10}, {2 * m, 20, 20}, 0});
    for (int i = 0; i < kObstacles; ++i) {
      const glm::vec3 size(Random::Range(0.5f, 3.0f), Random::Range(0.5f, 4.0f), Random::Range(0.5f, 3.0f));
      // The height is drawn first because the centre depends on it. Each block's bottom sits at
      // -0.5, below the lowest floor top at 0, so none floats: a block 4 high reaches up to 3.5.
      const glm::vec3 at(Random::Range(-m + 5, m - 5), size.y * 0.5f - 0.5f, Random::Range(-m + 5, m - 5));
      w.blocks.push_back({at, size, Random::Range(0.0f, 90.0f)});
    }
    return w;
  }();
  return world;
}

// A closed prism, faces outward (Mesh winding), in its own space.
Mesh PrismMesh(const Prism& prism, glm::vec3 offset = glm::vec3(0.0f)) {
  Mesh mesh;
  const int n = static_cast<int>(prism.outline.size());
  // The bottom ring takes indices 0 to n - 1 and the top ring n to 2n - 1, so n + i is the point
  // straight above i.
  for (float y : {prism.bottom, prism.top})
    for (const glm::vec2& p : prism.outline) mesh.vertices.push_back(glm::vec3(p.x, y, p.y) - offset);
  // The mean of the vertices lies inside a convex solid, which makes it a fixed point to judge
  // outward from.
  glm::vec3 center(0.0f);
  for (const glm::vec3& v : mesh.vertices) center += v / float(mesh.vertices.size());
  auto face = [&](int a, int b, int c) {
    const auto& v = mesh.vertices;
    // A normal pointing back towards the centre means the triangle is wound inward, and b and c
    // are swapped. This holds only for convex prisms.
    const bool inward =
        glm::dot(glm::cross(v[size_t(b)] - v[size_t(a)], v[size_t(c)] - v[size_t(a)]), v[size_t(a)] - center) < 0;
    mesh.triangles.insert(mesh.triangles.end(), {uint32_t(a), uint32_t(inward ? c : b), uint32_t(inward ? b : c)});
  };
  // Both caps are fans from their first corner, n - 2 triangles each. With two per side, a
  // four-cornered prism has 2 + 2 + 8 = 12.
  for (int i = 1; i + 1 < n; ++i) {
    face(0, i, i + 1);
    face(n, n + i, n + i + 1);
  }
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    face(i, j, n + j);
    face(i, n + j, n + i);
  }
  mesh.RecalculateBounds();
  return mesh;
}

Prism BlockPrism(const Block& b) {
  const float c = std::cos(glm::radians(b.yaw)), s = std::sin(glm::radians(b.yaw));
  Prism prism{{}, b.center.y - b.size.y * 0.5f, b.center.y + b.size.y * 0.5f};
  for (glm::vec2 h : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
    h *= glm::vec2(b.size.x, b.size.z) * 0.5f;
    // This is the turn about +y that BuildScene makes with angleAxis, so both forms of a block
    // coincide. At 90 degrees a corner offset of (1, 0) becomes (0, -1).
    prism.outline.emplace_back(b.center.x + h.x * c + h.y * s, b.center.z - h.x * s + h.y * c);
  }
  return prism;
}

void AppendMesh(NavBakeInput& input, const Mesh& mesh) {
  std::vector<int> tris(mesh.triangles.begin(), mesh.triangles.end());
  input.Append(mesh.vertices, tris);
}

const NavBakeInput& Soup() {
  static const NavBakeInput soup = [] {
    NavBakeInput input;
    // 100 floors and 3,004 blocks at 12 triangles each hand over 37,248 triangles.
    for (const Prism& p : TheWorld().floors) AppendMesh(input, PrismMesh(p));
    for (const Block& b : TheWorld().blocks) AppendMesh(input, PrismMesh(BlockPrism(b)));
    return input;
  }();
  return soup;
}

// The same world as scene objects: convex mesh colliders for the floors, box
// colliders for walls and blocks.
void BuildScene(Scene& scene) {
  for (const Prism& p : TheWorld().floors) {
    GameObject* go = scene.CreateObject("zone");
    glm::vec3 at(0.0f);
    for (const glm::vec2& q : p.outline) at += glm::vec3(q.x, 0, q.y) / float(p.outline.size());
    go->transform().SetPosition(at);
    auto* collider = go->AddComponent<MeshCollider>();
    collider->convex = true;
    // The object stands at the outline's mean, so the same offset is taken off the vertices;
    // without that the floor would be displaced twice.
    collider->SetMesh(std::make_shared<Mesh>(PrismMesh(p, at)));
  }
  for (const Block& b : TheWorld().blocks) {
    GameObject* go = scene.CreateObject("block");
    go->transform().SetPositionAndRotation(b.center, glm::angleAxis(glm::radians(b.yaw), glm::vec3(0, 1, 0)));
    go->AddComponent<BoxCollider>()->size = b.size;
  }
}

void Bake(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  Scene scene("bench");
  NavMesh nav(scene);
  for (auto _ : state) benchmark::DoNotOptimize(nav.Bake(Soup(), scene.settings, threads));
  state.counters["tiles"] = nav.tileCount();
  state.counters["polygons"] = nav.polygonCount();
  state.counters["triangles_in"] = double(Soup().triangles.size() / 3);
}

// The same bake read back from the kept copy (a saved island's start).
void BakeFromCache(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / "hf_bench_navcache";
  // A copy left by an earlier run must go first, so that the untimed bake below writes the one
  // that is read.
  std::filesystem::remove_all(folder);
  NavCache::SetFolder(folder);
  Scene scene("bench");
  NavMesh nav(scene);
  nav.Bake(Soup(), scene.settings, 0);  // writes the copy
  for (auto _ : state) benchmark::DoNotOptimize(nav.Bake(Soup(), scene.settings, 0));
  // Reports on the last bake: 0 means the copy was not used and the times are not those of a cache
  // read.
  state.counters["from_cache"] = nav.fromCache() ? 1 : 0;
  // The folder setting outlives this function, so it is cleared before the directory is deleted.
  NavCache::SetFolder({});
  std::filesystem::remove_all(folder);
}

void BakeFromScene(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  Scene scene("bench");
  BuildScene(scene);
  NavMesh& nav = scene.Service<NavMesh>();
  for (auto _ : state) benchmark::DoNotOptimize(nav.BakeFromScene(threads));
  state.counters["tiles"] = nav.tileCount();
  state.counters["polygons"] = nav.polygonCount();
}

struct Query {
  glm::vec3 from, to;
};

// Draws until it has `count` pairs with both ends on the mesh, so the mesh must have ground within
// reach of the guesses. PathQuery therefore stops early when its bake fails.
std::vector<Query> RandomQueries(const NavMesh& nav, int count) {
  std::vector<Query> out;
  Random::InitState(99);
  auto on_mesh = [&](glm::vec3& p) {
    const glm::vec3 guess(Random::Range(-kMap, kMap), 0, Random::Range(-kMap, kMap));
    return nav.SamplePosition(guess, 2.0f, p);
  };
  while (int(out.size()) < count) {
    Query q;
    if (on_mesh(q.from) && on_mesh(q.to)) out.push_back(q);
  }
  return out;
}

void PathQuery(benchmark::State& state) {
  Scene scene("bench");
  NavMesh nav(scene);
  if (!nav.Bake(Soup(), scene.settings, 0)) {
    state.SkipWithError("bake failed");
    return;
  }
  const std::vector<Query> queries = RandomQueries(nav, 1000);
  std::vector<double> micros;
  int complete = 0, partial = 0;
  size_t corners = 0;
  NavPath path;
  for (auto _ : state) {
    for (const Query& q : queries) {
      const auto t0 = std::chrono::steady_clock::now();
      nav.CalculatePath(q.from, q.to, NavMesh::kAllAreas, path);
      const auto t1 = std::chrono::steady_clock::now();
      // Each query is timed alone, since percentiles need single samples: three passes of 1,000
      // give 3,000, with the median at index 1500 and the 95th percentile at 2850 after sorting.
      micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
      complete += path.status == NavPathStatus::Complete;
      partial += path.status == NavPathStatus::Partial;
      corners += path.corners.size();
    }
  }
  std::sort(micros.begin(), micros.end());
  const double runs = double(state.iterations());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p95_us"] = micros[micros.size() * 95 / 100];
  state.counters["max_us"] = micros.back();
  // Divided by passes, not queries, so this reads as complete paths out of 1,000.
  state.counters["complete"] = complete / runs;
  state.counters["partial"] = partial / runs;
  state.counters["corners_avg"] = double(corners) / double(micros.size());
  state.SetItemsProcessed(state.iterations() * int64_t(queries.size()));
}

}  // namespace

// Argument: worker threads, 0 = one per core.
BENCHMARK(Bake)->Arg(1)->Arg(0)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);
// Wall time is reported because the main thread's CPU time would leave out work done on other
// threads.
BENCHMARK(BakeFromCache)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BakeFromScene)->Arg(0)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PathQuery)->Iterations(3)->Unit(benchmark::kMillisecond);
