// Biome zones: the polygon routines, the floor and water meshes, the scatter's
// cap, spacing and edge rules, the free radius of plain templates, the
// reproducible ids, and the indexed spacing tests against the plain scans.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "actions/s_action.h"
#include "data/group_data.h"
#include "platform/physics/mesh_collider.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "save/unique_id.h"
#include "world/selectable.h"
#include "worldgen/world_gen_tool.h"
#include "worldgen/world_generator.h"
#include "worldgen_test_content.h"

using namespace hollowfen;
using namespace hollowfen::worldgen;
using namespace worldgen_test;

namespace {

// Checks the polygon helpers directly, then builds biome zones in a scene and checks the meshes,
// scattered objects and ids they produce. The fixture loads the test content and owns the group
// and biome definitions that the zones point to. A zone test runs MakeZone, GenerateTerrain and
// GenerateBiomeObjects in that order, because nothing is scattered without a floor;
// GenerateBiomeUID follows where ids matter. Results are read back from the zone's own lists,
// which run in spawn order, so that two scatters can be compared entry by entry.
glm::vec3 V(float x, float z) { return {x, 0.0f, z}; }

TEST(WorldGenToolTest, PolygonRoutines) {
  // A right triangle with legs of 10 and the long side on x + z = 10. So (4, 4), with sum 8, is
  // inside and (6, 6), with sum 12, is outside; the area is 10 * 10 / 2 = 50.
  const std::vector<glm::vec3> tri{V(0, 0), V(0, 10), V(10, 0)};
  struct Case {
    glm::vec3 p;
    bool inside;
  };
  const Case cases[] = {{V(1, 1), true}, {V(4, 4), true}, {V(6, 6), false}, {V(-1, 1), false}, {V(1, -0.1f), false}};
  for (const Case& c : cases) EXPECT_EQ(WorldGenTool::IsPointInPolygon(c.p, tri), c.inside) << c.p.x << "," << c.p.z;
  // A polygon without corners contains no point, not even the origin.
  EXPECT_FALSE(WorldGenTool::IsPointInPolygon(V(0, 0), {}));
  EXPECT_EQ(WorldGenTool::AreaSizePolygon(tri), 50.0f);
  EXPECT_EQ(WorldGenTool::AreaSizePolygon({V(0, 0), V(10, 0), V(0, 10)}), 50.0f);  // either winding
  EXPECT_EQ(WorldGenTool::AreaSizePolygon(Rectangle()), 1000.0f);
  EXPECT_EQ(WorldGenTool::GetPolygonMin(tri), V(0, 0));
  // The maximum is taken per axis and the height is dropped: x = 4 comes from the second corner, z
  // = 2 from the first, and the heights 5 and 7 become 0.
  EXPECT_EQ(WorldGenTool::GetPolygonMax({glm::vec3(-3, 5, 2), glm::vec3(4, 7, -1)}), V(4, 2));
  // A line, not a segment: far beyond the end of the side it is still 1 away.
  EXPECT_FLOAT_EQ(WorldGenTool::GetEdgeDist(V(100, 1), V(0, 0), V(1, 0)), 1.0f);
  EXPECT_FLOAT_EQ(WorldGenTool::GetEdgeDist(glm::vec3(5, 2, 0), V(0, 0), V(1, 0)), 2.0f);  // in 3D
}

class BiomeZoneTest : public ::testing::Test {
 protected:
  void SetUp() override { LoadContent(); }

  // A one-group biome of `tmpl` with the group's density and variance.
  BiomeData& Biome(const std::string& tmpl, float density = 50, float variance = 50) {
    // The reference g stays valid to the end of the method because groups_ does not grow again
    // here; the new biome goes into a different vector.
    auto& g = groups_.emplace_back(std::make_unique<BiomeSpawnData>());
    // The size is read after the insertion, so the first group is named group1 and names stay
    // distinct within a test.
    g->asset_name = "group" + std::to_string(groups_.size());
    g->density = density;
    g->variance = variance;
    g->spawns = {{Tmpl(tmpl), 1.0f}};
    auto& b = biomes_.emplace_back(std::make_unique<BiomeData>());
    b->id = "test";
    b->spawns = {g.get()};
    return *b;
  }

  std::vector<glm::vec3> Positions(const BiomeZone& zone) const {
    std::vector<glm::vec3> out;
    for (const auto& r : zone.spawned_items) out.push_back(r->transform().position());
    return out;
  }

  Scene scene{"zone"};
  // These own the definitions, while biomes and zones hold plain pointers to them. Holding each
  // one by unique_ptr keeps its address fixed when a later Biome() call makes the vector grow.
  std::vector<std::unique_ptr<BiomeSpawnData>> groups_;
  std::vector<std::unique_ptr<BiomeData>> biomes_;
};

TEST_F(BiomeZoneTest, FloorIsAPrismWithAConvexColliderOnTheFloorLayer) {
  BiomeData& biome = Biome("stone");
  biome.elevation = 2;
  biome.floor_material.color = glm::vec4(0.1f, 0.2f, 0.3f, 1);
  // The site lies off the origin so that the bounds check below can tell local mesh coordinates
  // from world ones.
  const glm::vec3 site(30, 0, -40);
  std::vector<glm::vec3> poly;
  for (const glm::vec3& p : Rectangle()) poly.push_back(p + site);
  BiomeZone* zone = MakeZone(scene, poly, &biome, 1, site);
  zone->GenerateTerrain();

  ASSERT_TRUE(zone->IsTerrainGenerated());
  GameObject* floor = zone->floor.get();
  EXPECT_EQ(floor->name, "floor");
  EXPECT_EQ(zone->gameObject().name, "test");
  EXPECT_EQ(floor->layer, 9);
  EXPECT_EQ(floor->transform().position(), site);
  EXPECT_EQ(floor->GetComponent<MeshRenderer>()->material().color, biome.floor_material.color);
  auto* collider = floor->GetComponent<MeshCollider>();
  ASSERT_NE(collider, nullptr);
  EXPECT_TRUE(collider->convex);
  EXPECT_FALSE(collider->is_trigger);

  const Mesh& mesh = *floor->GetComponent<MeshFilter>()->mesh();
  // Each cap has the n corners plus one more vertex, and each side has four vertices of its own,
  // so a side need not share normals with the caps. The triangles are n per cap and two per side.
  // A polygon of four corners gives 10 + 16 = 26 vertices and 16 triangles.
  const size_t n = poly.size();
  EXPECT_EQ(mesh.vertices.size(), 2 * (n + 1) + 4 * n);
  EXPECT_EQ(mesh.triangleCount(), 4 * n);
  // Local coordinates: the rectangle around the zone's own origin, top at the
  // elevation and bottom at -10.
  EXPECT_EQ(mesh.bounds.min(), glm::vec3(-20, -10, -12.5f));
  EXPECT_EQ(mesh.bounds.max(), glm::vec3(20, 2, 12.5f));
  // Every triangle faces the way its vertices' normal says (outward).
  for (size_t t = 0; t < mesh.triangleCount(); ++t) {
    const glm::vec3 a = mesh.vertices[mesh.triangles[3 * t]], b = mesh.vertices[mesh.triangles[3 * t + 1]],
                    c = mesh.vertices[mesh.triangles[3 * t + 2]];
    // The winding decides the direction of this cross product. A triangle without area gives a
    // zero vector and fails too, since the comparison is strict.
    const glm::vec3 face = glm::cross(b - a, c - a);
    EXPECT_GT(glm::dot(face, mesh.normals[mesh.triangles[3 * t]]), 0.0f) << "triangle " << t;
  }
}

TEST_F(BiomeZoneTest, WaterHasAFloorABlockingColliderAndADrinkSurface) {
  BiomeData& biome = Biome("stone");
  biome.is_water = true;
  biome.elevation = -1;
  // The generator's drink action and group go on the surface.
  SAction drink_action;
  GroupData water_group;
  // The zone is not handed the generator, so the generator must be in the scene with both fields
  // set before GenerateTerrain runs.
  auto* generator = scene.CreateObject("WorldGenerator")->AddComponent<WorldGenerator>();
  generator->water_action = &drink_action;
  generator->water_group = &water_group;
  BiomeZone* zone = MakeZone(scene, Rectangle(), &biome, 1);
  zone->GenerateTerrain();

  GameObject* floor = zone->floor.get();
  ASSERT_NE(floor, nullptr);
  EXPECT_EQ(floor->layer, 4);
  EXPECT_TRUE(floor->GetComponent<MeshRenderer>()->enabled());
  // The lookups below go by child index, so the order matters: first the blocker, then the drink
  // surface.
  ASSERT_EQ(floor->transform().childCount(), 2);
  GameObject* blocker = &floor->transform().GetChild(0)->gameObject();
  GameObject* drink = &floor->transform().GetChild(1)->gameObject();
  EXPECT_EQ(blocker->name, "water-collider");
  EXPECT_EQ(drink->name, "water-drink");
  struct Expect {
    GameObject* go;
    float top, bottom;
    bool trigger;
  };
  // With elevation -1 the floor spans -10 to -1. The blocker starts at the same depth but rises to
  // 4, five above the floor, and is solid. The drink volume is the layer from -1 to 0 and is a
  // trigger, so it can be detected without stopping movement.
  for (const Expect& e : {Expect{floor, -1, -10, false}, Expect{blocker, 4, -10, false}, Expect{drink, 0, -1, true}}) {
    EXPECT_EQ(e.go->layer, 4) << e.go->name;
    const Mesh& mesh = *e.go->GetComponent<MeshFilter>()->mesh();
    EXPECT_EQ(mesh.bounds.max().y, e.top) << e.go->name;
    EXPECT_EQ(mesh.bounds.min().y, e.bottom) << e.go->name;
    auto* collider = e.go->GetComponent<MeshCollider>();
    EXPECT_TRUE(collider->convex) << e.go->name;
    EXPECT_EQ(collider->is_trigger, e.trigger) << e.go->name;
  }
  EXPECT_FALSE(blocker->GetComponent<MeshRenderer>()->enabled());
  EXPECT_FALSE(drink->GetComponent<MeshRenderer>()->enabled());
  auto* select = drink->GetComponent<Selectable>();
  ASSERT_NE(select, nullptr);
  EXPECT_TRUE(select->surface);
  EXPECT_EQ(select->actions, std::vector<const SAction*>{&drink_action});
  EXPECT_EQ(select->groups, std::vector<const GroupData*>{&water_group});
  EXPECT_EQ(select->active_groups, select->groups);  // set before it woke
}

TEST_F(BiomeZoneTest, TerrainStaysWhileObjectsExist) {
  BiomeData& biome = Biome("stone", 5, 50);
  BiomeZone* zone = MakeZone(scene, Rectangle(), &biome, 3);
  zone->GenerateBiomeObjects();
  EXPECT_TRUE(zone->spawned_items.empty());  // nothing without a floor
  zone->GenerateTerrain();
  zone->GenerateBiomeObjects();
  ASSERT_TRUE(zone->AreObjectsGenerated());
  GameObject* floor = zone->floor.get();
  // Counts the floor and the group objects, so a rebuilt floor or a second scatter would show up
  // in the comparison below.
  const int children = zone->transform().childCount();
  zone->GenerateTerrain();
  EXPECT_EQ(zone->floor.get(), floor);
  EXPECT_EQ(zone->transform().childCount(), children);
  // Clearing the objects leaves the floor as the one child. The size maps are keyed by object, so
  // they have to be emptied together with the list.
  zone->ClearBiomeObjects();
  EXPECT_EQ(zone->transform().childCount(), 1);
  EXPECT_TRUE(zone->spawned_items.empty() && zone->group_size.empty() && zone->collider_size.empty());
  zone->GenerateTerrain();
  EXPECT_NE(zone->floor.get(), nullptr);
  // The old pointer is just compared here, not followed, because the object it named has been
  // replaced.
  EXPECT_NE(zone->floor.get(), floor);
  zone->ClearTerrain();
  EXPECT_FALSE(zone->IsTerrainGenerated());
  EXPECT_EQ(zone->transform().childCount(), 0);
}

TEST_F(BiomeZoneTest, DefaultsCapAGroupAtMaxPlusOneAndKeepItsSpacing) {
  // Area 1000 with density 50 and variance 50: max 100, spacing over (150 - 50) / 50.
  BiomeData& biome = Biome("bare");
  BiomeZone* zone = MakeZone(scene, Rectangle(), &biome, 11);
  zone->GenerateTerrain();
  // Enough tries that the cap ends the scatter, not the number of attempts.
  zone->iterations = 20000;
  zone->GenerateBiomeObjects();
  const std::vector<glm::vec3> pos = Positions(*zone);
  EXPECT_EQ(pos.size(), 101u);
  // Checks 101 * 100 / 2 = 5050 pairs; the assertion stops at the first bad one instead of
  // reporting thousands.
  for (size_t i = 0; i < pos.size(); ++i)
    for (size_t j = i + 1; j < pos.size(); ++j) ASSERT_GT(glm::distance(pos[i], pos[j]), 2.0f) << i << " " << j;
  for (const glm::vec3& p : pos) EXPECT_TRUE(zone->IsInsideZone(p));
  // Its group object is named after the group asset and sits at the zone.
  GameObject* group = &zone->transform().GetChild(1)->gameObject();
  EXPECT_EQ(group->name, biome.spawns[0]->asset_name);
  EXPECT_EQ(group->transform().childCount(), 101);
}

TEST_F(BiomeZoneTest, TheCapRoundsHalvesToEven) {
  // Variance 150 leaves no density spacing, so the cap alone ends the group.
  const std::pair<float, size_t> cases[] = {{2.25f, 3}, {3.0f, 3}, {3.75f, 3}, {5.25f, 5}, {6.0f, 5}};
  // On this area of 1000 the counts fit a cap of density * 100 / variance. Density 2.25 gives 1.5,
  // rounded to 2; 3.75 gives 2.5, also rounded to 2; 5.25 gives 3.5, rounded to 4. One more object
  // than the cap is placed, hence 3, 3 and 5.
  for (auto [density, count] : cases) {
    BiomeData& biome = Biome("bare", density, 150);
    BiomeZone* zone = MakeZone(scene, Rectangle(), &biome, 5);
    zone->GenerateTerrain();
    zone->GenerateBiomeObjects();
    EXPECT_EQ(zone->spawned_items.size(), count) << density;  // max + 1
  }
}

TEST_F(BiomeZoneTest, EdgeRules) {
  struct Case {
    const char* tmpl;
    // The lower bound is inclusive and the upper one exclusive; 1e9 stands for no upper bound.
    float min_dist, max_dist;
  };
  const Case cases[] = {
      {"reed", 1, 3},      // NearEdge, edge_dist 3, size 1
      {"hut", 5, 1e9f},    // AvoidEdge, edge_dist 5
      {"stone", 1, 1e9f},  // Default, size 1
  };
  const std::vector<glm::vec3> poly = Rectangle();
  for (const Case& c : cases) {
    // Density 20 with variance 120 gives a spacing of (150 - 120) / 20 = 1.5, small enough for
    // several objects to fit even into the reed's narrow band.
    BiomeData& biome = Biome(c.tmpl, 20, 120);
    BiomeZone* zone = MakeZone(scene, poly, &biome, 8);
    zone->GenerateTerrain();
    // The reed may stand just in the band from 1 to 3 off the sides, about 228 of the 1000 units
    // of area, so most random points are refused and many tries are needed.
    zone->iterations = 3000;
    zone->GenerateBiomeObjects();
    // Without a minimum count, the distance checks below would pass on an empty list.
    ASSERT_GT(zone->spawned_items.size(), 5u) << c.tmpl;
    for (const glm::vec3& p : Positions(*zone)) {
      const float d = NearestSideLine(p, poly);
      EXPECT_GE(d, c.min_dist) << c.tmpl;
      EXPECT_LT(d, c.max_dist) << c.tmpl;
    }
  }
  // An edge_dist below 0.01 turns the edge test off: objects reach the edge.
  BiomeData& biome = Biome("stump", 20, 120);
  BiomeZone* zone = MakeZone(scene, poly, &biome, 8);
  zone->GenerateTerrain();
  zone->iterations = 3000;
  zone->GenerateBiomeObjects();
  float nearest = 1e9f;
  for (const glm::vec3& p : Positions(*zone)) nearest = std::min(nearest, NearestSideLine(p, poly));
  // The size-1 stone above kept at least 1 from the sides, so a stump nearer than that shows that
  // no edge distance was applied.
  EXPECT_LT(nearest, 1.0f);
}

TEST_F(BiomeZoneTest, FreeRadiusOfTemplatesWithoutRoomInfo) {
  // Pebble: a 2x2x2 box collider, so the length of (1, 1, 1); bare: no
  // collider, 0.25; stone: its own size.
  for (auto [tmpl, radius] : {std::pair{"pebble", std::sqrt(3.0f)}, {"bare", 0.25f}, {"stone", 1.0f}}) {
    BiomeData& biome = Biome(tmpl, 5, 50);
    BiomeZone* zone = MakeZone(scene, Rectangle(), &biome, 2);
    zone->GenerateTerrain();
    zone->GenerateBiomeObjects();
    ASSERT_FALSE(zone->spawned_items.empty()) << tmpl;
    // One object per template is enough, and the spacing of (150 - 50) / 5 = 20 leaves room for
    // few more.
    GameObject* first = zone->spawned_items[0].get();
    EXPECT_NEAR(zone->collider_size.at(first), radius, 1e-5f) << tmpl;
    // The two radii have separate sources: the pebble's collider raises its free radius to about
    // 1.73, but its group size stays at the fallback of 0.25.
    EXPECT_EQ(zone->group_size.at(first), std::string(tmpl) == "stone" ? 1.0f : 0.25f) << tmpl;
  }
}

// Holds copied positions and ids rather than object pointers, so a result can still be compared
// after the zone has replaced its objects. Equality is exact, with no tolerance.
struct ZoneResult {
  std::vector<glm::vec3> positions;
  std::vector<const Template*> templates;
  std::vector<std::string> ids;
  bool operator==(const ZoneResult&) const = default;
};

ZoneResult Result(BiomeZone& zone) {
  ZoneResult r;
  for (size_t i = 0; i < zone.spawned_items.size(); ++i) {
    GameObject* go = zone.spawned_items[i].get();
    r.positions.push_back(go->transform().position());
    // spawned_templates runs parallel to spawned_items, so the same index names the template an
    // object came from.
    r.templates.push_back(zone.spawned_templates[i]);
    UniqueID* id = go->GetComponent<UniqueID>();
    // An object without a UniqueID adds an empty string, which keeps the three lists aligned by
    // index.
    r.ids.push_back(id ? id->unique_id : "");
  }
  return r;
}

TEST_F(BiomeZoneTest, SameZoneSeedSameObjectsAndIds) {
  auto biome = std::make_unique<BiomeData>();
  biome->id = "mixed";
  biome->spawns = {AssetDatabase::Find<BiomeSpawnData>("grass_stones"),
                   AssetDatabase::Find<BiomeSpawnData>("grass_pebbles")};
  BiomeZone* zone = MakeZone(scene, Rectangle(60, 40), biome.get(), 1234);
  zone->GenerateTerrain();
  // Reuses one zone and floor for each run. GenerateBiomeObjects must replace the previous
  // objects, since appended ones would make the repeated run longer than the first. Ids come last
  // because they are given to objects that already exist.
  auto run = [&](int seed) {
    zone->seed = seed;
    zone->GenerateBiomeObjects();
    zone->GenerateBiomeUID();
    return Result(*zone);
  };
  const ZoneResult first = run(1234);
  ASSERT_GT(first.positions.size(), 20u);
  for (size_t i = 0; i < first.ids.size(); ++i)  // bare has no UniqueID
    EXPECT_EQ(first.ids[i].empty(), first.templates[i] == Tmpl("bare")) << i;
  EXPECT_TRUE(first.ids[0].starts_with("stone_"));
  EXPECT_EQ(run(1234), first);
  // A seed just one higher must already change both the layout and the ids.
  const ZoneResult other = run(1235);
  EXPECT_NE(other.positions, first.positions);
  EXPECT_NE(other.ids, first.ids);
}

TEST_F(BiomeZoneTest, IndexedSpacingTestsGiveThePlainScansResult) {
  auto biome = std::make_unique<BiomeData>();
  biome->id = "mixed";
  biome->spawns = {AssetDatabase::Find<BiomeSpawnData>("grass_stones"),
                   AssetDatabase::Find<BiomeSpawnData>("grass_pebbles"),
                   &*groups_.emplace_back(std::make_unique<BiomeSpawnData>())};
  // back() is the group added in the list above. Its density and variance are left at their
  // defaults, and its templates mix different edge rules and free radii.
  groups_.back()->asset_name = "dense";
  groups_.back()->spawns = {{Tmpl("bare"), 1}, {Tmpl("reed"), 1}, {Tmpl("pebble"), 0.5f}};
  // An irregular pentagon, larger than the rectangle.
  const std::vector<glm::vec3> poly{V(-30, 10), V(0, 35), V(28, 12), V(20, -25), V(-25, -20)};
  // The seed 0 is replaced before the first scatter; one floor serves all 80 scatters, two for
  // each of 40 seeds.
  BiomeZone* zone = MakeZone(scene, poly, biome.get(), 0);
  zone->GenerateTerrain();
  for (int seed = 1; seed <= 40; ++seed) {
    zone->seed = seed * 7919;
    // The switch is static and so shared by all zones. It is turned back on before the assertion,
    // so a failure that leaves the loop early does not carry the plain scan into later tests.
    BiomeZone::use_index = false;
    zone->GenerateBiomeObjects();
    const ZoneResult plain = Result(*zone);
    BiomeZone::use_index = true;
    zone->GenerateBiomeObjects();
    // The index may change the speed but not a single verdict: one candidate accepted or refused
    // differently would change the lists.
    ASSERT_EQ(Result(*zone), plain) << seed;
  }
}

}  // namespace
