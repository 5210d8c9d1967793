// Navigation over real Recast/Detour meshes baked from small worlds: paths
// around obstacles, partial and invalid paths, the agent settings, areas, and
// bakes that do not depend on the number of threads.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/log.h"
#include "platform/nav_test_world.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/random.h"
#include "platform/render/mesh.h"
#include "platform/render/primitives.h"
#include "platform/scene.h"

using namespace hollowfen;
using namespace hollowfen::navtest;

namespace {

constexpr float kHeightSlack = 0.15f;  // one cell height and rounding

// Where segment p-q crosses the plane x = 0, its z.
float ZAtXZero(const glm::vec3& p, const glm::vec3& q) { return p.z + (q.z - p.z) * (0 - p.x) / (q.x - p.x); }

class NavMeshTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetQuiet(true); }
  void TearDown() override { Log::SetQuiet(false); }

  NavMesh& Bake(const NavBakeInput& input, int threads = 0) {
    NavMesh& nav = scene.Service<NavMesh>();
    EXPECT_TRUE(nav.Bake(input, scene.settings, threads));
    return nav;
  }
  NavPath Path(const NavMesh& nav, glm::vec3 from, glm::vec3 to, int mask = 1) {
    NavPath path;
    const bool found = nav.CalculatePath(from, to, mask, path);
    EXPECT_EQ(found, path.status != NavPathStatus::Invalid);
    EXPECT_EQ(path.corners.empty(), path.status == NavPathStatus::Invalid);
    return path;
  }

  Scene scene{"nav"};
};

TEST_F(NavMeshTest, PathGoesAroundAWall) {
  NavBakeInput world;
  AddFloor(world, {-10, -10}, {10, 10});
  AddBox(world, {0, 1, 0}, {1, 2, 12});  // z from -6 to 6, too high to climb
  const NavMesh& nav = Bake(world);

  // From slightly above the ground: corners lie on the surface.
  const NavPath path = Path(nav, {-5, 0.5f, 0}, {5, 0, 0});
  ASSERT_EQ(path.status, NavPathStatus::Complete);
  ASSERT_GE(path.corners.size(), 3u);
  EXPECT_NEAR(path.corners.front().x, -5, 1e-4);
  EXPECT_NEAR(path.corners.front().z, 0, 1e-4);
  EXPECT_NEAR(path.corners.back().x, 5, 1e-4);
  EXPECT_NEAR(path.corners.back().z, 0, 1e-4);
  for (const glm::vec3& c : path.corners) EXPECT_NEAR(c.y, 0, kHeightSlack);
  // Wherever the walk crosses the wall's line it passes beyond an end of it,
  // about an agent radius clear (contours may cut a corner by a cell).
  int crossings = 0;
  for (size_t i = 1; i < path.corners.size(); ++i) {
    const glm::vec3 &p = path.corners[i - 1], &q = path.corners[i];
    if ((p.x < 0) == (q.x < 0)) continue;
    ++crossings;
    EXPECT_GT(std::abs(ZAtXZero(p, q)), 6.0f + 0.5f - 0.25f);
  }
  EXPECT_EQ(crossings, 1);

  // With nothing in the way the path is the straight line.
  const NavPath open = Path(nav, {-5, 0, 8}, {5, 0, 8});
  ASSERT_EQ(open.status, NavPathStatus::Complete);
  EXPECT_EQ(open.corners.size(), 2u);
}

TEST_F(NavMeshTest, UnconnectedIslandGivesAPartialPath) {
  NavBakeInput world;
  AddFloor(world, {-10, -5}, {10, 5});
  AddFloor(world, {15, -5}, {25, 5});  // across a 5 unit gap
  const NavMesh& nav = Bake(world);

  const NavPath path = Path(nav, {0, 0, 0}, {20, 0, 0});
  ASSERT_EQ(path.status, NavPathStatus::Partial);
  ASSERT_FALSE(path.corners.empty());
  EXPECT_NEAR(path.corners.front().x, 0, 1e-4);
  // It stops at the near shore, an agent radius in from the edge.
  EXPECT_NEAR(path.corners.back().x, 10 - 0.5f, 0.3f);
  EXPECT_NEAR(path.corners.back().z, 0, 0.3f);

  // The island itself is walkable.
  EXPECT_EQ(Path(nav, {17, 0, 0}, {23, 0, 2}).status, NavPathStatus::Complete);
}

TEST_F(NavMeshTest, PointsOffTheMeshGiveNoPath) {
  NavBakeInput world;
  AddFloor(world, {-10, -10}, {10, 10});
  const NavMesh& nav = Bake(world);
  struct Case {
    const char* name;
    glm::vec3 from, to;
    int mask;
  };
  const Case cases[] = {
      {"end far off", {0, 0, 0}, {60, 0, 60}, 1},
      {"start far off", {60, 0, 60}, {0, 0, 0}, 1},
      {"end high above", {0, 0, 0}, {3, 10, 3}, 1},
      {"no area allowed", {0, 0, 0}, {3, 0, 3}, 0},
      {"only an absent area", {0, 0, 0}, {3, 0, 3}, 1 << 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Path(nav, c.from, c.to, c.mask).status, NavPathStatus::Invalid);
  }
  // Just past the edge still counts: the end moves onto the mesh.
  EXPECT_EQ(Path(nav, {0, 0, 0}, {11, 0, 0}).status, NavPathStatus::Complete);
}

TEST_F(NavMeshTest, NoMeshGivesNoPath) {
  NavMesh& nav = scene.Service<NavMesh>();
  EXPECT_FALSE(nav.baked());
  EXPECT_EQ(Path(nav, {0, 0, 0}, {1, 0, 1}).status, NavPathStatus::Invalid);
  EXPECT_FALSE(nav.Bake(NavBakeInput{}, scene.settings));
  // Only obstacles, nothing to walk on.
  NavBakeInput blocks;
  AddBox(blocks, {0, 0, 0}, {4, 4, 4}, 0, NavBakeInput::kNotWalkable);
  EXPECT_FALSE(nav.Bake(blocks, scene.settings));
  EXPECT_FALSE(nav.baked());
  EXPECT_EQ(NavMesh::Current(), nullptr);
}

// A floor with one collider far out (a typo in its size or position) spans
// more cells than a count can hold: the bake is refused with a line, nothing
// more is allocated.
TEST_F(NavMeshTest, GeometryFarBeyondTheWorldIsRefused) {
  for (const float far : {1e6f, 1e12f, 1e30f}) {
    NavBakeInput world;
    AddFloor(world, {-10, -10}, {10, 10});
    AddFloor(world, {far, far}, {far + 10, far + 10});
    LogCapture log;
    NavMesh& nav = scene.Service<NavMesh>();
    EXPECT_FALSE(nav.Bake(world, scene.settings)) << far;
    EXPECT_TRUE(log.Contains("too many tiles")) << far;
  }
}

TEST_F(NavMeshTest, CurrentIsTheBakedMeshOfTheCurrentScene) {
  EXPECT_EQ(NavMesh::Current(), nullptr);
  scene.Service<NavMesh>();
  EXPECT_EQ(NavMesh::Current(), nullptr);  // not baked yet
  NavBakeInput world;
  AddFloor(world, {-5, -5}, {5, 5});
  NavMesh& nav = Bake(world);
  EXPECT_EQ(NavMesh::Current(), &nav);
  nav.Clear();
  EXPECT_EQ(NavMesh::Current(), nullptr);
  {
    Scene other("other");
    EXPECT_EQ(NavMesh::Current(), nullptr);  // the newest scene has none
  }
}

// The agent's radius, climb and slope come from the settings given to the bake.
TEST_F(NavMeshTest, AgentSettingsShapeTheMesh) {
  auto gap_wall = [](NavBakeInput& w) {  // a wall across x = 0 with a 1.6 wide gap
    AddFloor(w, {-10, -10}, {10, 10});
    AddBox(w, {0, 1, -5.4f}, {1, 2, 9.2f});
    AddBox(w, {0, 1, 5.4f}, {1, 2, 9.2f});
  };
  auto ramp_to_platform = [](float ramp_start) {
    return [ramp_start](NavBakeInput& w) {
      AddFloor(w, {-10, -3}, {6, 3});
      AddFloor(w, {6, -3}, {12, 3}, 2.0f);  // a platform 2 up
      AddRamp(w, ramp_start, 0, 6, 2.0f, 4);
    };
  };
  auto step = [](float height) {
    return [height](NavBakeInput& w) {
      AddFloor(w, {-10, -3}, {0, 3});
      AddFloor(w, {0, -3}, {10, 3}, height);
    };
  };
  struct Case {
    const char* name;
    std::function<void(NavBakeInput&)> build;
    std::function<void(SceneSettings&)> tune;
    glm::vec3 from, to;
    NavPathStatus expected;
  };
  const Case cases[] = {
      {"slim agent through the gap", gap_wall, [](SceneSettings&) {}, {-5, 0, 0}, {5, 0, 0}, NavPathStatus::Complete},
      {"wide agent stopped by the gap",
       gap_wall,
       [](SceneSettings& s) { s.agent_radius = 1.0f; },
       {-5, 0, 0},
       {5, 0, 0},
       NavPathStatus::Partial},
      {"gentle ramp", ramp_to_platform(0), [](SceneSettings&) {}, {-5, 0, 0}, {9, 2, 0}, NavPathStatus::Complete},
      {"steep ramp", ramp_to_platform(5), [](SceneSettings&) {}, {-5, 0, 0}, {9, 2, 0}, NavPathStatus::Partial},
      {"gentle ramp, stricter slope",
       ramp_to_platform(0),
       [](SceneSettings& s) { s.agent_slope = 10; },
       {-5, 0, 0},
       {9, 2, 0},
       NavPathStatus::Partial},
      {"step within climb", step(0.3f), [](SceneSettings&) {}, {-5, 0, 0}, {5, 0.3f, 0}, NavPathStatus::Complete},
      {"step above climb",
       step(0.3f),
       [](SceneSettings& s) { s.agent_climb = 0.1f; },
       {-5, 0, 0},
       {5, 0.3f, 0},
       NavPathStatus::Partial},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavBakeInput world;
    c.build(world);
    SceneSettings settings;
    c.tune(settings);
    NavMesh nav(scene);
    ASSERT_TRUE(nav.Bake(world, settings));
    EXPECT_EQ(Path(nav, c.from, c.to).status, c.expected);
  }
}

TEST_F(NavMeshTest, AreaMaskChoosesTheGroundWalkedOn) {
  NavBakeInput world;
  AddFloor(world, {-10, -10}, {-1, 10});
  AddFloor(world, {-1, -10}, {1, 10}, 0, 2);  // a strip of area 2 across the whole floor
  AddFloor(world, {1, -10}, {10, 10});
  const NavMesh& nav = Bake(world);

  EXPECT_EQ(Path(nav, {-5, 0, 0}, {5, 0, 0}, 1).status, NavPathStatus::Partial);
  EXPECT_EQ(Path(nav, {-5, 0, 0}, {5, 0, 0}, 1 | 1 << 2).status, NavPathStatus::Complete);
  EXPECT_EQ(Path(nav, {-5, 0, 0}, {5, 0, 0}, NavMesh::kAllAreas).status, NavPathStatus::Complete);
  EXPECT_EQ(Path(nav, {0, 0, -5}, {0, 0, 5}, 1 << 2).status, NavPathStatus::Complete);

  const NavTriangulation tri = nav.CalculateTriangulation();
  bool saw[3] = {false, false, false};
  for (int a : tri.areas) {
    ASSERT_TRUE(a == 0 || a == 2) << a;
    saw[a] = true;
  }
  EXPECT_TRUE(saw[0] && saw[2]);
}

TEST_F(NavMeshTest, SamplePositionFindsTheNearestSurfacePoint) {
  NavBakeInput world;
  AddFloor(world, {-10, -10}, {10, 10});
  const NavMesh& nav = Bake(world);
  glm::vec3 hit{0.0f};
  ASSERT_TRUE(nav.SamplePosition({2, 0.8f, 3}, 1.0f, hit));
  EXPECT_NEAR(hit.x, 2, 1e-4);
  EXPECT_NEAR(hit.y, 0, kHeightSlack);
  EXPECT_NEAR(hit.z, 3, 1e-4);
  EXPECT_FALSE(nav.SamplePosition({2, 3, 3}, 1.0f, hit));  // too far above
  ASSERT_TRUE(nav.SamplePosition({11, 0, 0}, 2.0f, hit));  // beside the edge
  EXPECT_NEAR(hit.x, 10 - 0.5f, 0.3f);
  EXPECT_FALSE(nav.SamplePosition({11, 0, 0}, 2.0f, hit, 1 << 3));
}

// Only static, solid, running colliders shape the ground; each kind of shape
// comes in world space, moved and scaled with its object.
TEST_F(NavMeshTest, SceneBakeUsesStaticSolidColliders) {
  enum class Wall { Box, ScaledBox, TriangleMesh, ConvexMesh, Trigger, Dynamic, DynamicParent, Disabled, Inactive };
  auto add_wall = [&](Wall kind) {
    GameObject* parent = scene.CreateObject("holder");
    GameObject* go = scene.CreateObject("wall", parent);
    go->transform().SetPosition({0, 1, 0});
    const glm::vec3 size(1, 2, 20);  // across the whole floor
    auto box = [&] { go->AddComponent<BoxCollider>()->size = size; };
    auto mesh = [&](bool convex) {
      auto* mc = go->AddComponent<MeshCollider>();
      mc->convex = convex;
      mc->SetMesh(std::make_shared<Mesh>(Primitives::Box(size)));
    };
    switch (kind) {
      case Wall::Box: box(); break;
      case Wall::ScaledBox:
        go->transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
        go->AddComponent<BoxCollider>()->size = {1, 1, 1};
        go->transform().SetLocalScale({20, 2, 1});  // turned a quarter: 20 along z
        break;
      case Wall::TriangleMesh: mesh(false); break;
      case Wall::ConvexMesh: mesh(true); break;
      case Wall::Trigger:
        box();
        go->GetComponent<BoxCollider>()->is_trigger = true;
        break;
      case Wall::Dynamic:
        box();
        go->AddComponent<Rigidbody>();
        break;
      case Wall::DynamicParent:
        box();
        parent->AddComponent<Rigidbody>();
        break;
      case Wall::Disabled:
        box();
        go->GetComponent<BoxCollider>()->SetEnabled(false);
        break;
      case Wall::Inactive:
        box();
        go->SetActive(false);
        break;
    }
    return parent;
  };
  struct Case {
    const char* name;
    Wall wall;
    NavPathStatus expected;
  };
  const Case cases[] = {
      {"box", Wall::Box, NavPathStatus::Partial},
      {"scaled and turned box", Wall::ScaledBox, NavPathStatus::Partial},
      {"triangle mesh", Wall::TriangleMesh, NavPathStatus::Partial},
      {"convex mesh", Wall::ConvexMesh, NavPathStatus::Partial},
      {"trigger", Wall::Trigger, NavPathStatus::Complete},
      {"own rigid body", Wall::Dynamic, NavPathStatus::Complete},
      {"parent's rigid body", Wall::DynamicParent, NavPathStatus::Complete},
      {"disabled collider", Wall::Disabled, NavPathStatus::Complete},
      {"inactive object", Wall::Inactive, NavPathStatus::Complete},
  };
  GameObject* floor = scene.CreateObject("floor");
  floor->transform().SetPosition({0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->size = {20, 1, 20};
  NavMesh& nav = scene.Service<NavMesh>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* wall = add_wall(c.wall);
    ASSERT_TRUE(nav.BakeFromScene());
    EXPECT_EQ(Path(nav, {-5, 0, 0}, {5, 0, 0}).status, c.expected);
    scene.DestroyImmediate(wall);
  }
  scene.DestroyImmediate(floor);
  EXPECT_FALSE(nav.BakeFromScene());  // nothing left to stand on
}

// A world of many small tiles with scattered blocks.
NavBakeInput TiledWorld() {
  NavBakeInput world;
  AddFloor(world, {-30, -30}, {30, 30});
  AddFloor(world, {-8, 10}, {0, 18}, 0.2f, 1);
  Random::InitState(1234);
  for (int i = 0; i < 150; ++i) {
    const glm::vec3 at(Random::Range(-25.0f, 25.0f), 0, Random::Range(-25.0f, 25.0f));
    const glm::vec3 size(Random::Range(0.5f, 3.0f), Random::Range(0.3f, 3.0f), Random::Range(0.5f, 3.0f));
    AddBox(world, at + glm::vec3(0, size.y * 0.5f, 0), size, Random::Range(0.0f, 90.0f));
  }
  return world;
}

TEST_F(NavMeshTest, BakeDoesNotDependOnThreadCount) {
  scene.settings.nav_tile_size = 16;  // 4 units: 15 by 15 tiles
  const NavBakeInput world = TiledWorld();
  NavMesh one(scene), all(scene), three(scene);
  ASSERT_TRUE(one.Bake(world, scene.settings, 1));
  ASSERT_TRUE(all.Bake(world, scene.settings, 0));
  ASSERT_TRUE(three.Bake(world, scene.settings, 3));
  EXPECT_EQ(one.tileCount(), 15 * 15);
  EXPECT_GT(one.polygonCount(), one.tileCount());

  const NavTriangulation a = one.CalculateTriangulation();
  ASSERT_FALSE(a.indices.empty());
  for (const NavMesh* other : {&all, &three}) {
    EXPECT_EQ(other->tileCount(), one.tileCount());
    EXPECT_EQ(other->polygonCount(), one.polygonCount());
    const NavTriangulation b = other->CalculateTriangulation();
    EXPECT_TRUE(a.vertices == b.vertices);  // exact, not near
    EXPECT_TRUE(a.indices == b.indices);
    EXPECT_TRUE(a.areas == b.areas);
  }

  // Tiles are stitched: a walk across the world is one complete path.
  NavPath path;
  ASSERT_TRUE(one.CalculatePath({-28, 0, -28}, {28, 0, 28}, NavMesh::kAllAreas, path));
  EXPECT_EQ(path.status, NavPathStatus::Complete);
  EXPECT_NEAR(path.corners.back().x, 28, 1e-4);
  EXPECT_NEAR(path.corners.back().z, 28, 1e-4);
}

}  // namespace
