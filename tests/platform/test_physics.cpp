// Physics on real Bullet: shapes hit and missed by rays, masks and trigger
// exclusion, overlaps, bounds, trigger-enter events, velocity-driven bodies
// against walls and floors, keeping up with moved objects, removal at any time.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/mesh.h"
#include "platform/render/primitives.h"
#include "platform/scene.h"
#include "platform/template.h"
#include "platform/time.h"

using namespace hollowfen;

namespace {

constexpr float kStep = 0.02f;
const glm::vec3 kRight(1, 0, 0), kUp(0, 1, 0), kForward(0, 0, 1);

// Records OnTriggerEnter: the name of the other collider's object.
class TriggerLog : public Component {
 public:
  std::vector<std::string> entered;
  std::function<void(Collider&)> react;
  void OnTriggerEnter(Collider& other) override {
    entered.push_back(other.gameObject().name);
    if (react) react(other);
  }
};

// Sets the body's velocity every physics step, as the game's movers do.
class Driver : public Component {
 public:
  Rigidbody* rb = nullptr;
  glm::vec3 wanted{0.0f};
  void FixedUpdate() override { rb->velocity = wanted; }
};

// Moves its object by a fixed amount every physics step.
class Slider : public Component {
 public:
  glm::vec3 per_step{0.0f};
  void FixedUpdate() override { transform().Translate(per_step); }
};

std::shared_ptr<Mesh> Prism(const std::vector<glm::vec2>& polygon, float top, float bottom) {
  return std::make_shared<Mesh>(Primitives::Prism(polygon, top, bottom));
}

std::shared_ptr<Mesh> Plane(float size) { return std::make_shared<Mesh>(Primitives::Plane({size, size})); }

class PhysicsTest : public ::testing::Test {
 public:
  void SetUp() override { Time::SetFixedDeltaTime(kStep); }

  GameObject* Object(const std::string& name, const glm::vec3& pos, GameObject* parent = nullptr) {
    GameObject* go = scene->CreateObject(name, parent);
    go->transform().SetPosition(pos);
    return go;
  }
  BoxCollider* Box(const std::string& name, const glm::vec3& pos, const glm::vec3& size, int layer = 0) {
    GameObject* go = Object(name, pos);
    go->layer = layer;
    auto* box = go->AddComponent<BoxCollider>();
    box->size = size;
    return box;
  }
  SphereCollider* Sphere(const std::string& name, const glm::vec3& pos, float radius) {
    auto* s = Object(name, pos)->AddComponent<SphereCollider>();
    s->radius = radius;
    return s;
  }
  MeshCollider* MeshShape(const std::string& name, const glm::vec3& pos, std::shared_ptr<Mesh> mesh, bool convex) {
    auto* m = Object(name, pos)->AddComponent<MeshCollider>();
    m->SetMesh(std::move(mesh));
    m->convex = convex;
    return m;
  }
  // A character as the game builds one: capsule centred one unit up, rotations locked.
  Rigidbody* Character(const std::string& name, const glm::vec3& pos) {
    GameObject* go = Object(name, pos);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->freeze_rotation_x = rb->freeze_rotation_y = rb->freeze_rotation_z = true;
    auto* capsule = go->AddComponent<CapsuleCollider>();
    capsule->radius = 0.5f;
    capsule->height = 2.0f;
    capsule->center = {0, 1, 0};
    return rb;
  }
  Driver* Drive(Rigidbody* rb) {
    auto* d = rb->gameObject().AddComponent<Driver>();
    d->rb = rb;
    return d;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) scene->Step(kStep);
  }
  static std::string NameOf(const RaycastHit& h) { return h.collider ? h.collider->gameObject().name : "none"; }
  std::string FirstHit(const glm::vec3& o, const glm::vec3& d, float len, int mask, bool ignore_triggers) {
    RaycastHit hit;
    return Physics::Raycast(o, d, hit, len, mask, ignore_triggers) ? NameOf(hit) : "none";
  }

  std::unique_ptr<Scene> scene = std::make_unique<Scene>("physics");
};

// ---------------------------------------------------------------- rays

TEST_F(PhysicsTest, RaysHitAndMissEveryShape) {
  struct Case {
    std::string what;
    std::function<void(PhysicsTest&)> build;
    glm::vec3 origin, direction;
    bool hits;
    float distance;
    glm::vec3 normal;
  };
  auto box = [](PhysicsTest& t) { t.Box("s", {0, 0, 0}, {2, 1, 4}); };
  auto turned_box = [](PhysicsTest& t) {
    BoxCollider* b = t.Box("s", {0, 0, 0}, {2, 1, 1});
    b->transform().SetRotation(glm::angleAxis(glm::radians(90.0f), kUp));
    b->transform().SetLocalScale({2, 1, 1});  // 4 long along local x, which now lies along z
  };
  auto stretched_sphere = [](PhysicsTest& t) {
    t.Sphere("s", {0, 0, 0}, 1.0f)->transform().SetLocalScale({1, 3, 1});  // the largest axis scales
  };
  auto capsule = [](PhysicsTest& t) {
    auto* c = t.Object("s", {0, 0, 0})->AddComponent<CapsuleCollider>();
    c->center = {0, 1, 0};
  };
  auto capsule_z = [](PhysicsTest& t) {
    auto* c = t.Object("s", {0, 0, 0})->AddComponent<CapsuleCollider>();
    c->direction = CapsuleDirection::Z;
    c->height = 3.0f;
  };
  auto prism = [](PhysicsTest& t) {
    t.MeshShape("s", {0, 0, 0}, Prism({{-2, -2}, {-2, 2}, {3, 2}, {2, -2}}, 1.0f, -10.0f), true);
  };
  auto floor = [](PhysicsTest& t) { t.MeshShape("s", {0, 0, 0}, Plane(10.0f), false); };
  const std::vector<Case> cases = {
      {"box side", box, {-5, 0, 0}, kRight, true, 4.0f, {-1, 0, 0}},
      {"box top", box, {0.5f, 3, 1.5f}, -kUp, true, 2.5f, {0, 1, 0}},
      {"box passes above", box, {-5, 0.6f, 0}, kRight, false, 0, {}},
      {"box too short", box, {-5, 0, 0}, kRight, false, 0, {}},  // length 3.9 below
      {"box from inside", box, {0, 0, 0}, kRight, false, 0, {}},
      {"turned box along z", turned_box, {0, 0, -5}, kForward, true, 3.0f, {0, 0, -1}},
      {"turned box along x", turned_box, {-5, 0, 0}, kRight, true, 4.5f, {-1, 0, 0}},
      {"stretched sphere", stretched_sphere, {-5, 0, 0}, kRight, true, 2.0f, {-1, 0, 0}},
      {"stretched sphere above", stretched_sphere, {-5, 3.1f, 0}, kRight, false, 0, {}},
      {"capsule side", capsule, {-5, 1, 0}, kRight, true, 4.5f, {-1, 0, 0}},
      {"capsule cap", capsule, {0, 5, 0}, -kUp, true, 3.0f, {0, 1, 0}},
      {"capsule misses over cap", capsule, {-5, 2.2f, 0}, kRight, false, 0, {}},
      {"capsule from inside", capsule, {0, 1, 0}, kRight, false, 0, {}},
      {"capsule along z", capsule_z, {0, 0, -5}, kForward, true, 3.5f, {0, 0, -1}},
      {"convex prism top", prism, {0, 5, 0}, -kUp, true, 4.0f, {0, 1, 0}},
      {"convex prism side", prism, {-6, 0, 0}, kRight, true, 4.0f, {-1, 0, 0}},
      {"convex prism from inside", prism, {0, 0, 0}, -kUp, false, 0, {}},
      {"mesh floor from above", floor, {1, 5, 1}, -kUp, true, 5.0f, {0, 1, 0}},
      {"mesh floor from below", floor, {1, -5, 1}, kUp, false, 0, {}},
      {"mesh floor beside", floor, {20, 5, 0}, -kUp, false, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scene = std::make_unique<Scene>("rays");
    c.build(*this);
    RaycastHit hit;
    const float length = c.what == "box too short" ? 3.9f : 100.0f;
    ASSERT_EQ(Physics::Raycast(c.origin, c.direction * 2.0f, hit, length), c.hits);
    EXPECT_EQ(Physics::Raycast(c.origin, c.direction, length), c.hits);
    if (!c.hits) continue;
    EXPECT_EQ(NameOf(hit), "s");
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    EXPECT_NEAR(glm::distance(hit.point, c.origin + c.direction * c.distance), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(hit.normal, c.normal), 0.0f, 1e-4f);
  }
}

TEST_F(PhysicsTest, RayFromInsideACharacterFindsTheGroundBelow) {
  BoxCollider* ground = Box("ground", {0, -0.5f, 0}, {10, 1, 10});
  Character("player", {0, 0, 0});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, -kUp, hit, 1.1f));
  EXPECT_EQ(hit.collider, ground);
  EXPECT_NEAR(hit.distance, 1.0f, 1e-5f);
  EXPECT_FALSE(Physics::Raycast({0, 1, 0}, -kUp, hit, 0.9f));
  // Front rays from the capsule's centre see only what is in front.
  EXPECT_FALSE(Physics::Raycast({0, 1, 0}, kForward, hit, 1.5f));
}

// A creature's rays start inside its own body: they pass it (and its child
// parts) and find what one ray at a time would find beyond it.
TEST_F(PhysicsTest, RaysPastABodyFindWhatLiesBeyondIt) {
  BoxCollider* ground = Box("ground", {0, -0.5f, 0}, {10, 1, 10});
  Rigidbody* self = Character("self", {0, 0, 0});
  GameObject* head = Object("head", {0, 2.1f, 0}, &self->gameObject());
  head->AddComponent<SphereCollider>()->radius = 0.3f;
  BoxCollider* wall = Box("wall", {0, 1, 2}, {4, 2, 0.5f});
  Character("other", {1.2f, 0, 0});
  Box("zone", {-1.5f, 1, 0}, {1, 2, 1})->is_trigger = true;
  Steps(1);
  const std::vector<Ray> rays = {
      {{0, 2.4f, 0}, -kUp},           // through the head and the body to the ground
      {{0, 1, 0}, kForward},          // to the wall
      {{0, 1, 0}, kRight},            // into the other creature
      {{0, 1, 0}, -kRight},           // through a trigger to nothing
      {{0, 1, 0}, glm::vec3(0.0f)},   // no direction: nothing
      {{0, 1, 0}, -kForward * 3.0f},  // any length of direction
  };
  std::vector<RaycastHit> hits(rays.size());
  Physics::RaycastPast(self->transform(), rays, 3.0f, LayerMask::kEverything, true, hits);
  EXPECT_EQ(hits[0].collider, ground);
  EXPECT_NEAR(hits[0].distance, 2.4f, 1e-5f);
  EXPECT_EQ(hits[1].collider, wall);
  EXPECT_NEAR(hits[1].distance, 1.75f, 1e-5f);
  ASSERT_NE(hits[2].collider, nullptr);
  EXPECT_EQ(hits[2].collider->gameObject().name, "other");
  EXPECT_NEAR(hits[2].point.x, 0.7f, 1e-4f);
  EXPECT_EQ(hits[3].collider, nullptr);
  EXPECT_EQ(hits[4].collider, nullptr);
  EXPECT_EQ(hits[5].collider, nullptr);
  // The same as the nearest hit past the body, ray by ray.
  for (size_t i = 0; i < rays.size(); ++i) {
    SCOPED_TRACE(i);
    const RaycastHit* first = nullptr;
    const auto all = Physics::RaycastAll(rays[i], 3.0f, LayerMask::kEverything, true);
    for (const RaycastHit& h : all)
      if (!h.collider->transform().IsChildOf(&self->transform())) {
        first = &h;
        break;
      }
    EXPECT_EQ(hits[i].collider, first ? first->collider : nullptr);
    if (first) {
      EXPECT_NEAR(hits[i].distance, first->distance, 1e-5f);
    }
  }
  // Too short to reach beyond the body.
  Physics::RaycastPast(self->transform(), std::span(rays).first(1), 2.0f, LayerMask::kEverything, true,
                       std::span(hits).first(1));
  EXPECT_EQ(hits[0].collider, nullptr);
}

// A body's rays reuse what was near its last rays: any change of the statics
// there, or rays cast somewhere else, must still be seen.
TEST_F(PhysicsTest, RaysPastABodySeeEveryChangeOfTheStaticsNearThem) {
  struct Case {
    std::string what;
    std::function<void(PhysicsTest&, BoxCollider& ground, Rigidbody& self)> change;
    std::string expect;
  };
  BoxCollider* board = nullptr;  // far off at first
  const std::vector<Case> cases = {
      {"nothing changed", [](PhysicsTest&, BoxCollider&, Rigidbody&) {}, "ground"},
      {"ground moved away",
       [](PhysicsTest&, BoxCollider& g, Rigidbody&) {
         g.transform().SetPosition({0, -0.5f, 30});
       },
       "none"},
      {"ground removed", [](PhysicsTest& t, BoxCollider& g, Rigidbody&) { t.scene->DestroyImmediate(&g.gameObject()); },
       "none"},
      {"ground became a trigger",
       [](PhysicsTest&, BoxCollider& g, Rigidbody&) {
         g.is_trigger = true;
         g.ShapeChanged();
       },
       "none"},
      {"plank put under it",
       [](PhysicsTest& t, BoxCollider&, Rigidbody&) {
         t.Box("plank", {0.2f, 0.5f, 0}, {1, 0.1f, 1});
       },
       "plank"},
      {"board moved under it",
       [&](PhysicsTest&, BoxCollider&, Rigidbody&) {
         board->transform().SetPosition({0.2f, 0.5f, 0});
       },
       "board"},
      {"moved over other ground",
       [](PhysicsTest&, BoxCollider&, Rigidbody& self) {
         self.transform().SetPosition({8, 0, 0});
       },
       "far ground"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scene = std::make_unique<Scene>("near statics");
    BoxCollider* ground = Box("ground", {0, -0.5f, 0}, {4, 1, 4});
    Box("far ground", {8, -0.5f, 0}, {4, 1, 4});
    board = Box("board", {0, 0.5f, 40}, {1, 0.1f, 1});
    Rigidbody* self = Character("self", {0, 0, 0});
    self->use_gravity = false;
    auto cast = [&] {
      const glm::vec3 at = self->transform().position();
      const Ray down[] = {{at + glm::vec3(0, 2.5f, 0), -kUp}, {at + glm::vec3(0.3f, 2.5f, 0), -kUp}};
      RaycastHit hits[2];
      Physics::RaycastPast(self->transform(), down, 4.0f, LayerMask::kEverything, true, hits);
      EXPECT_EQ(NameOf(hits[0]), NameOf(hits[1]));
      return NameOf(hits[0]);
    };
    Steps(1);
    EXPECT_EQ(cast(), "ground");
    EXPECT_EQ(cast(), "ground");  // from the same place again: what is near is kept
    c.change(*this, *ground, *self);
    Steps(1);
    EXPECT_EQ(cast(), c.expect);
  }
}

// Rocky ground: many stones round the body, each under one of its rays.
TEST_F(PhysicsTest, RaysPastABodyFindEveryStoneRoundIt) {
  std::vector<std::string> names;
  std::vector<Ray> rays;
  for (int x = 0; x < 4; ++x)
    for (int z = 0; z < 4; ++z) {
      const glm::vec3 at(x - 1.5f, 0, z - 1.5f);
      names.push_back("stone " + std::to_string(x) + std::to_string(z));
      Box(names.back(), at - glm::vec3(0, 0.5f, 0), {0.9f, 1, 0.9f});
      rays.push_back({at + glm::vec3(0, 2.5f, 0), -kUp});
    }
  Rigidbody* self = Character("self", {0, 0, 0});
  self->use_gravity = false;
  Steps(1);
  std::vector<RaycastHit> hits(rays.size());
  for (int pass = 0; pass < 3; ++pass) {  // the later passes read what was kept round it
    SCOPED_TRACE(pass);
    Physics::RaycastPast(self->transform(), rays, 4.0f, LayerMask::kEverything, true, hits);
    for (size_t i = 0; i < rays.size(); ++i) EXPECT_EQ(NameOf(hits[i]), names[i]);
  }
}

TEST_F(PhysicsTest, LayerMasksAndTriggerExclusionChooseWhatRaysHit) {
  Box("trigger3", {2, 0, 0}, {1, 1, 1}, 3)->is_trigger = true;
  Box("ignore2", {4, 0, 0}, {1, 1, 1}, LayerMask::kIgnoreRaycastLayer);
  Box("default0", {6, 0, 0}, {1, 1, 1}, 0);
  struct Case {
    int mask;
    bool ignore_triggers;
    std::string first;
  };
  const int def = LayerMask::kDefaultRaycastLayers;
  const std::vector<Case> cases = {
      {LayerMask::kEverything, false, "trigger3"},
      {LayerMask::kEverything, true, "ignore2"},
      {def, false, "trigger3"},
      {def, true, "default0"},
      {LayerMask::Bit(0), false, "default0"},
      {LayerMask::Bit(3), true, "none"},
      {LayerMask::Bit(3) | LayerMask::Bit(2), true, "ignore2"},
      {0, false, "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mask) + (c.ignore_triggers ? " ignoring triggers" : ""));
    EXPECT_EQ(FirstHit({0, 0, 0}, kRight, 20, c.mask, c.ignore_triggers), c.first);
  }
  // Layers are read when the query runs, trigger flags once ShapeChanged.
  scene->Find("default0")->layer = 7;
  EXPECT_EQ(FirstHit({0, 0, 0}, kRight, 20, LayerMask::Bit(0), false), "none");
  auto* trigger3 = static_cast<BoxCollider*>(scene->Find("trigger3")->components()[0].get());
  trigger3->is_trigger = false;
  trigger3->ShapeChanged();
  EXPECT_EQ(FirstHit({0, 0, 0}, kRight, 20, LayerMask::kEverything, true), "trigger3");
}

TEST_F(PhysicsTest, RaycastAllGivesOneHitPerColliderNearestFirst) {
  Box("far", {6, 0, 0}, {1, 1, 1});
  Box("near", {2, 0, 0}, {1, 1, 1});
  Box("aside", {4, 3, 0}, {1, 1, 1});
  Sphere("ball", {9, 0, 0}, 0.5f);
  Box("mid", {4, 0, 0}, {1, 1, 1}, 5);
  auto names = [](const std::vector<RaycastHit>& hits) {
    std::vector<std::string> out;
    for (const RaycastHit& h : hits) out.push_back(NameOf(h));
    return out;
  };
  std::vector<RaycastHit> hits = Physics::RaycastAll({0, 0, 0}, kRight, 20);
  EXPECT_EQ(names(hits), (std::vector<std::string>{"near", "mid", "far", "ball"}));
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_NEAR(hits[0].distance, 1.5f, 1e-5f);
  EXPECT_NEAR(hits[3].distance, 8.5f, 1e-5f);
  EXPECT_EQ(names(Physics::RaycastAll({0, 0, 0}, kRight, 5)), (std::vector<std::string>{"near", "mid"}));
  EXPECT_EQ(names(Physics::RaycastAll({0, 0, 0}, kRight, 20, ~LayerMask::Bit(5))),
            (std::vector<std::string>{"near", "far", "ball"}));
  // Starting inside "near" leaves it out.
  EXPECT_EQ(names(Physics::RaycastAll({2, 0, 0}, kRight, 20)), (std::vector<std::string>{"mid", "far", "ball"}));
}

// ---------------------------------------------------------------- overlaps and bounds

TEST_F(PhysicsTest, OverlapsFindTouchingCollidersUnderAMask) {
  BoxCollider* turned = Box("turned", {0, 0, 0}, {1, 1, 1});
  turned->transform().SetRotation(glm::angleAxis(glm::radians(45.0f), kUp));  // corners reach 0.707 along x
  Sphere("ball", {3, 0, 0}, 0.5f);
  Object("pill", {0, 0, 3})->AddComponent<CapsuleCollider>();
  Box("zone", {-3, 0, 0}, {1, 1, 1}, 4)->is_trigger = true;
  MeshShape("floor", {0, -2, 0}, Plane(20.0f), false);
  MeshShape("rock", {0, 0, -4}, Prism({{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}}, 0.5f, -0.5f), true);

  auto names = [](const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->gameObject().name);
    return out;
  };
  using Names = std::vector<std::string>;
  struct Case {
    std::string what;
    std::function<std::vector<Collider*>()> query;
    Names expected;
  };
  const std::vector<Case> cases = {
      {"inside the turned box",
       [] {
         return Physics::OverlapSphere({0.65f, 0, 0}, 0.01f);
       },
       {"turned"}},
      {"in its bounds, outside the box",
       [] {
         return Physics::OverlapSphere({0.6f, 0, 0.6f}, 0.01f);
       },
       {}},
      {"clear of everything",
       [] {
         return Physics::OverlapSphere({1.5f, 0, 0}, 0.3f);
       },
       {}},
      {"all, in enabling order",
       [] {
         return Physics::OverlapSphere({0, 0, 0}, 10.0f);
       },
       {"turned", "ball", "pill", "zone", "floor", "rock"}},
      {"all but triggers",
       [] {
         return Physics::OverlapSphere({0, 0, 0}, 10.0f, ~0, true);
       },
       {"turned", "ball", "pill", "floor", "rock"}},
      {"one layer",
       [] {
         return Physics::OverlapSphere({0, 0, 0}, 10.0f, LayerMask::Bit(4));
       },
       {"zone"}},
      {"touching the mesh floor",
       [] {
         return Physics::OverlapSphere({5, -1.9f, 5}, 0.2f);
       },
       {"floor"}},
      {"under the mesh floor",
       [] {
         return Physics::OverlapSphere({5, -2.5f, 5}, 0.2f);
       },
       {}},
      {"box reaching two",
       [] {
         return Physics::OverlapBox({1.5f, 0, 0}, {1.1f, 0.1f, 0.1f});
       },
       {"turned", "ball"}},
      {"box inside the ball",
       [] {
         return Physics::OverlapBox({3, 0, 0}, {0.1f, 0.1f, 0.1f});
       },
       {"ball"}},
      {"box at the convex rock",
       [] {
         return Physics::OverlapBox({0, 0.55f, -4}, {0.1f, 0.1f, 0.1f});
       },
       {"rock"}},
      {"box above the convex rock",
       [] {
         return Physics::OverlapBox({0, 0.7f, -4}, {0.1f, 0.1f, 0.1f});
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(names(c.query()), c.expected);
  }
}

TEST_F(PhysicsTest, BoundsFollowShapeScaleAndRotation) {
  BoxCollider* box = Box("box", {1, 2, 3}, {2, 1, 1});
  box->transform().SetRotation(glm::angleAxis(glm::radians(90.0f), kUp));
  SphereCollider* ball = Sphere("ball", {0, 0, 0}, 0.5f);
  ball->transform().SetLocalScale({1, 2, 1});
  ball->center = {0, 1, 0};
  auto* pill = Object("pill", {0, 0, 0})->AddComponent<CapsuleCollider>();
  pill->direction = CapsuleDirection::X;
  pill->height = 4.0f;
  MeshCollider* mesh = MeshShape("mesh", {0, 0, 0}, std::make_shared<Mesh>(Primitives::Box({2, 2, 2})), false);
  mesh->transform().SetLocalScale({1, 0.5f, 3});

  auto near = [](const Bounds& b, const glm::vec3& c, const glm::vec3& e) {
    return glm::distance(b.center, c) < 1e-5f && glm::distance(b.extents, e) < 1e-5f;
  };
  EXPECT_TRUE(near(box->bounds(), {1, 2, 3}, {0.5f, 0.5f, 1}));
  EXPECT_TRUE(near(ball->bounds(), {0, 2, 0}, {1, 1, 1}));  // centre scaled too
  EXPECT_TRUE(near(pill->bounds(), {0, 0, 0}, {2, 0.5f, 0.5f}));
  EXPECT_TRUE(near(mesh->bounds(), {0, 0, 0}, {1, 0.5f, 3}));
  box->SetEnabled(false);
  EXPECT_TRUE(near(box->bounds(), {1, 2, 3}, {0, 0, 0}));
}

// ---------------------------------------------------------------- triggers

TEST_F(PhysicsTest, TriggerEnterIsReportedOncePerContactOnBothObjects) {
  BoxCollider* zone = Box("zone", {0, 0, 0}, {2, 2, 2});
  zone->is_trigger = true;
  auto* zone_log = zone->gameObject().AddComponent<TriggerLog>();
  auto* sleeping_log = zone->gameObject().AddComponent<TriggerLog>();
  sleeping_log->SetEnabled(false);
  Box("wall", {0.5f, 0, 0}, {0.2f, 3, 3});  // static in a static trigger: never reported

  // A kinematic body moved by its transform, its collider on a child.
  GameObject* mover = Object("mover", {-3, 0, 0});
  mover->AddComponent<Rigidbody>()->is_kinematic = true;
  auto* slider = mover->AddComponent<Slider>();
  auto* mover_log = mover->AddComponent<TriggerLog>();
  GameObject* part = Object("part", {-3, 0, 0}, mover);
  part->AddComponent<SphereCollider>()->radius = 0.25f;
  auto* part_log = part->AddComponent<TriggerLog>();

  slider->per_step = {0.1f, 0, 0};
  Steps(30);  // from -3 to 0: inside since about x = -1.25
  using Names = std::vector<std::string>;
  EXPECT_EQ(zone_log->entered, Names{"part"});
  EXPECT_EQ(part_log->entered, Names{"zone"});
  EXPECT_EQ(mover_log->entered, Names{"zone"});
  EXPECT_TRUE(sleeping_log->entered.empty());

  slider->per_step = {0.0f, 0, 0};
  Steps(10);  // staying inside is no new contact
  EXPECT_EQ(zone_log->entered.size(), 1u);

  mover->transform().SetPosition({5, 0, 0});
  Steps(2);
  mover->transform().SetPosition({0, 0, 0});
  Steps(2);
  EXPECT_EQ(zone_log->entered, (Names{"part", "part"}));

  // A dynamic body driven by its velocity is reported too.
  Rigidbody* walker = Character("walker", {-0.8f, -1, 3});
  Drive(walker)->wanted = {0, 0, -4};
  Steps(50);
  EXPECT_EQ(zone_log->entered, (Names{"part", "part", "walker"}));
}

TEST_F(PhysicsTest, CollidersAndBodiesMayBeRemovedInsideTriggerEvents) {
  BoxCollider* zone = Box("zone", {0, 0, 0}, {4, 4, 4});
  zone->is_trigger = true;
  auto* zone_log = zone->gameObject().AddComponent<TriggerLog>();
  std::vector<GameObject*> movers;
  for (int i = 0; i < 4; ++i) {
    GameObject* go = Object("m" + std::to_string(i), {10.0f + 3.0f * static_cast<float>(i), 0, 0});
    go->AddComponent<Rigidbody>()->is_kinematic = true;
    go->AddComponent<SphereCollider>()->radius = 0.3f;
    movers.push_back(go);
  }
  // m0 is removed at once, m1's collider disabled, m2 loses its body (and
  // then removes its own collider); m3 removes the zone itself.
  std::vector<std::string> zone_saw;  // the zone's log goes with the zone
  zone_log->react = [&](Collider& other) {
    GameObject& go = other.gameObject();
    zone_saw.push_back(go.name);
    if (go.name == "m0") scene->DestroyImmediate(&go);
    if (go.name == "m1") other.SetEnabled(false);
    if (go.name == "m2") scene->DestroyImmediate(go.GetComponent<Rigidbody>());
    if (go.name == "m3") scene->DestroyImmediate(&zone->gameObject());
  };
  auto* m2_log = movers[2]->AddComponent<TriggerLog>();
  auto* m2_late = movers[2]->AddComponent<TriggerLog>();
  m2_log->react = [&](Collider&) { scene->DestroyImmediate(movers[2]->GetComponent<SphereCollider>()); };
  auto* m3_log = movers[3]->AddComponent<TriggerLog>();
  for (GameObject* go : movers) go->transform().SetPosition({0, 0, 0});
  Steps(1);
  EXPECT_EQ(zone_saw, (std::vector<std::string>{"m0", "m1", "m2", "m3"}));
  EXPECT_EQ(m2_log->entered, (std::vector<std::string>{"zone"}));
  EXPECT_TRUE(m2_late->entered.empty());  // its collider had left by then
  EXPECT_TRUE(m3_log->entered.empty());   // the zone had gone
  Steps(5);
  EXPECT_EQ(FirstHit({0, 5, 0}, -kUp, 10, ~0, false), "m3");
  EXPECT_EQ(Collider::All(*scene).size(), 1u);

  // A re-enabled collider that is still inside is a new contact.
  BoxCollider* zone2 = Box("zone2", {20, 0, 0}, {4, 4, 4});
  zone2->is_trigger = true;
  auto* log2 = zone2->gameObject().AddComponent<TriggerLog>();
  movers[3]->transform().SetPosition({20, 0, 0});
  Steps(2);
  auto* ball = movers[3]->GetComponent<SphereCollider>();
  ball->SetEnabled(false);
  Steps(2);
  ball->SetEnabled(true);
  Steps(2);
  EXPECT_EQ(log2->entered, (std::vector<std::string>{"m3", "m3"}));
}

// ---------------------------------------------------------------- bodies

TEST_F(PhysicsTest, CapsuleDrivenByVelocityStopsAtAWallAndSlidesAlongIt) {
  MeshShape("floor", {0, 0, 0}, Plane(40.0f), false);
  Box("wall", {3, 2, 0}, {1, 4, 20});  // face at x = 2.5
  Rigidbody* rb = Character("player", {0, 0, 0});
  Driver* drive = Drive(rb);

  drive->wanted = {4, 0, 0};
  float furthest = 0;
  for (int i = 0; i < 75; ++i) {
    Steps(1);
    furthest = std::max(furthest, rb->position().x);
    EXPECT_NEAR(rb->position().y, 0.0f, 0.02f);
  }
  EXPECT_NEAR(rb->position().x, 2.0f, 0.03f);
  EXPECT_LE(furthest, 2.02f);
  EXPECT_NEAR(rb->velocity.x, 0.0f, 0.1f);  // what the contact left of the push
  EXPECT_NEAR(glm::dot(rb->rotation(), glm::quat(1, 0, 0, 0)), 1.0f, 1e-6f);

  drive->wanted = {4, 0, 4};
  Steps(25);
  EXPECT_NEAR(rb->position().x, 2.0f, 0.03f);
  EXPECT_GT(rb->position().z, 1.8f);
}

// Running bodies step the world once a step while only what they already
// touch is in reach; anything met on the way must still stop them in time.
TEST_F(PhysicsTest, RunningCapsulesStopAtWhatTheyMeetWithoutSinkingIn) {
  struct Case {
    std::string what;
    std::function<void(PhysicsTest&)> build;
    std::function<glm::vec3(int step, float speed)> wanted;
  };
  const float face = 3.0f;  // of the wall or post met, on x
  const auto thin_wall = [](PhysicsTest& t) { t.Box("wall", {3.025f, 2, 0}, {0.05f, 4, 20}); };
  const std::vector<Case> cases = {
      {"thin wall", thin_wall, [](int, float speed) { return glm::vec3(speed, 0, 0); }},
      // Sliding along a wall it touches into a thin panel it does not.
      {"panel along a wall",
       [](PhysicsTest& t) {
         t.Box("side", {0, 2, -1.05f}, {40, 4, 0.1f});
         t.Box("panel", {3.05f, 2, -0.5f}, {0.1f, 4, 1});
       },
       [](int, float speed) { return glm::vec3(speed, 0, -0.5f); }},
      // Stepping back from the wall it touches, then straight at it again.
      {"turn back into a wall", thin_wall,
       [](int step, float speed) { return glm::vec3(step == 3 ? -speed / 2 : speed, 0, 0); }},
  };
  struct Body {
    std::string what;
    float radius, height;
    float dip;  // Bullet looks ahead less for a small shape: it may touch in before the push back
  };
  // The player's capsule and a rabbit's; the player's speed, a fleeing
  // rabbit's and the fastest that one step allows.
  for (const Body& body : {Body{"player", 0.5f, 2.0f, 0.01f}, Body{"rabbit", 0.16f, 0.34f, 0.05f}})
    for (float speed : {4.0f, 5.5f, 8.0f})
      for (const Case& c : cases) {
        SCOPED_TRACE(c.what + ", " + body.what + " at " + std::to_string(speed));
        scene = std::make_unique<Scene>("running");
        Box("floor", {0, -0.5f, 0}, {40, 1, 40});
        c.build(*this);
        const float stop = face - body.radius;
        Rigidbody* rb = Character("runner", {c.what == "turn back into a wall" ? stop - 0.3f : -2.0f, 0, 0});
        auto* capsule = rb->gameObject().GetComponent<CapsuleCollider>();
        capsule->radius = body.radius;
        capsule->height = body.height;
        capsule->center = {0, body.height / 2, 0};
        if (c.what == "panel along a wall") rb->transform().SetPosition({-2, 0, body.radius - 1.0f});
        Driver* drive = Drive(rb);
        Steps(5);  // settle on the floor
        float furthest = -100;
        for (int i = 0; i < 120; ++i) {
          drive->wanted = c.wanted(i, speed);
          Steps(1);
          furthest = std::max(furthest, rb->position().x);
          EXPECT_NEAR(rb->position().y, 0.0f, 0.01f);
        }
        EXPECT_LE(furthest, stop + body.dip);
        EXPECT_NEAR(rb->position().x, stop, 0.01f);  // it got there and stays
      }
}

TEST_F(PhysicsTest, CapsuleLandsOnFloorsWithoutSinkingIn) {
  struct Case {
    std::string what;
    std::function<void(PhysicsTest&)> build;
    float deepest;  // how far the landing may dip below the floor
  };
  const std::vector<Case> cases = {
      {"box",
       [](PhysicsTest& t) {
         t.Box("floor", {0, -0.5f, 0}, {40, 1, 40});
       },
       0.005f},
      {"convex prism",
       [](PhysicsTest& t) {
         t.MeshShape("floor", {0, 0, 0}, Prism({{-20, -20}, {-20, 20}, {20, 20}, {20, -20}}, 0, -10), true);
       },
       0.005f},
      // Bullet tries mesh triangles only once they touch: the landing dips by
      // up to one part of the step before the contact pushes it back.
      {"triangle mesh",
       [](PhysicsTest& t) {
         t.MeshShape("floor", {0, 0, 0}, Plane(40.0f), false);
       },
       0.08f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scene = std::make_unique<Scene>("landing");
    c.build(*this);
    Rigidbody* rb = Character("player", {0, 3, 0});
    Drive(rb)->wanted = {0, -20, 0};  // the game's falling speed: 0.4 per step
    float lowest = 3;
    for (int i = 0; i < 50; ++i) {
      Steps(1);
      lowest = std::min(lowest, rb->position().y);
    }
    EXPECT_NEAR(rb->position().y, 0.0f, 0.005f);
    EXPECT_GE(lowest, -c.deepest);
  }
}

// Zone floors are upright prisms side by side at their own heights: a capsule
// rests on a top, walks off one onto a lower one and stops at the side of a
// higher one, turned or not.
TEST_F(PhysicsTest, CapsulesWalkAcrossPrismFloorsAtTheirHeights) {
  const std::vector<glm::vec2> west = {{-10, -10}, {-10, 10}, {0, 10}, {0, -10}};
  const std::vector<glm::vec2> east = {{0, -10}, {0, 10}, {10, 10}, {10, -10}};
  struct Case {
    std::string what;
    float west_top, east_top, turn;  // turn: degrees about up, of both floors round the origin
    float start_x, speed;
    float end_x, end_y;
  };
  const std::vector<Case> cases = {
      {"standing", 0.5f, 0.0f, 0.0f, -3.0f, 0.0f, -3.0f, 0.5f},
      {"standing on a turned floor", 0.5f, 0.0f, 30.0f, -3.0f, 0.0f, -3.0f, 0.5f},
      {"off a high floor onto a low one", 0.3f, 0.0f, 0.0f, -3.0f, 4.0f, 5.0f, 0.0f},
      {"into the side of a high floor", 1.0f, 0.0f, 0.0f, 3.0f, -4.0f, 0.5f, 0.0f},
      {"into the side of a turned high floor", 1.0f, 0.0f, 30.0f, 3.0f, -4.0f, 0.5f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scene = std::make_unique<Scene>("zones");
    const glm::quat turn = glm::angleAxis(glm::radians(c.turn), kUp);
    for (auto [name, polygon, top] : {std::tuple{"west", west, c.west_top}, {"east", east, c.east_top}}) {
      MeshCollider* floor = MeshShape(name, {0, 0, 0}, Prism(polygon, top, -10), true);
      floor->transform().SetRotation(turn);
    }
    Rigidbody* rb = Character("walker", turn * glm::vec3(c.start_x, std::max(c.west_top, c.east_top) + 0.05f, 0));
    Driver* drive = Drive(rb);
    drive->wanted = {0, -2, 0};
    Steps(25);
    drive->wanted = turn * glm::vec3(c.speed, -2, 0);
    float lowest = 100, least_x = 100;
    for (int i = 0; i < 100; ++i) {
      if (i == 50) drive->wanted.x = drive->wanted.z = 0;
      Steps(1);
      const glm::vec3 at = glm::conjugate(turn) * rb->position();
      const float floor_y = at.x < 0 ? c.west_top : c.east_top;
      lowest = std::min(lowest, at.y - floor_y);
      least_x = std::min(least_x, at.x);
    }
    const glm::vec3 at = glm::conjugate(turn) * rb->position();
    EXPECT_GE(lowest, -0.005f);
    EXPECT_NEAR(at.y, c.end_y, 0.005f);
    if (c.speed < 0) {
      EXPECT_GE(least_x, c.end_x - 0.01f);
      EXPECT_NEAR(at.x, c.end_x, 0.01f);
    } else if (c.speed > 0) {
      EXPECT_GT(at.x, 1.0f);
    } else {
      EXPECT_NEAR(at.x, c.end_x, 0.005f);
    }
  }
}

TEST_F(PhysicsTest, CapsuleStandsOnAMeshFloorWalksAndTurns) {
  MeshShape("floor", {0, 0, 0}, Plane(40.0f), false);
  Rigidbody* rb = Character("player", {0, 0.5f, 0});
  Driver* drive = Drive(rb);
  drive->wanted = {0, -2, 0};
  Steps(25);
  EXPECT_NEAR(rb->position().y, 0.0f, 0.01f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(rb->position() + kUp, -kUp, hit, 1.1f));
  EXPECT_EQ(NameOf(hit), "floor");

  drive->wanted = {2, 0, 0};
  const glm::quat facing = glm::angleAxis(glm::radians(90.0f), kUp);
  rb->MoveRotation(facing);
  Steps(50);
  EXPECT_NEAR(rb->position().y, 0.0f, 0.01f);
  EXPECT_NEAR(rb->position().x, 2.0f, 0.05f);
  EXPECT_NEAR(std::abs(glm::dot(rb->rotation(), facing)), 1.0f, 1e-5f);
}

TEST_F(PhysicsTest, BodiesFallOnlyWithGravityAndWriteBackTheirVelocity) {
  GameObject* heavy = Object("heavy", {0, 10, 0});
  auto* falling = heavy->AddComponent<Rigidbody>();
  falling->use_gravity = true;
  heavy->AddComponent<SphereCollider>();
  GameObject* foot = Object("foot", {2, 10, 0}, heavy);  // part of the same body
  auto* foot_box = foot->AddComponent<BoxCollider>();
  foot_box->size = {0.2f, 0.2f, 0.2f};
  GameObject* floating = Object("floating", {5, 10, 0});
  auto* still = floating->AddComponent<Rigidbody>();
  floating->AddComponent<SphereCollider>();
  // A body whose only collider sits turned and off-centre on a child.
  GameObject* sled = Object("sled", {-5, 10, 0});
  auto* sliding = sled->AddComponent<Rigidbody>();
  sliding->velocity = {1, 0, 0};
  GameObject* runner = Object("runner", {-5, 10, 1}, sled);
  runner->transform().SetLocalRotation(glm::angleAxis(glm::radians(45.0f), kUp));
  runner->AddComponent<BoxCollider>()->size = {2, 0.2f, 0.5f};
  Steps(25);  // half a second
  EXPECT_NEAR(glm::distance(sled->transform().position(), glm::vec3(-4.5f, 10, 0)), 0.0f, 1e-4f);
  EXPECT_NEAR(std::abs(glm::dot(sled->transform().rotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-6f);
  EXPECT_NEAR(glm::distance(runner->transform().position(), glm::vec3(-4.5f, 10, 1)), 0.0f, 1e-4f);
  EXPECT_NEAR(falling->velocity.y, -9.81f * 0.5f, 0.05f);
  EXPECT_NEAR(falling->position().y, 10.0f - 0.5f * 9.81f * 0.25f, 0.15f);
  EXPECT_NEAR(glm::distance(foot->transform().position(), falling->position() + glm::vec3(2, 0, 0)), 0.0f, 1e-4f);
  EXPECT_EQ(still->position(), glm::vec3(5, 10, 0));
  EXPECT_EQ(still->velocity, glm::vec3(0.0f));
  // Queries see the body and its parts where the step left them.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 20, 0}, -kUp, hit, 30));
  EXPECT_NEAR(hit.point.y, falling->position().y + 0.5f, 1e-4f);
  ASSERT_TRUE(Physics::Raycast({2, 20, 0}, -kUp, hit, 30));
  EXPECT_EQ(hit.collider, foot_box);
  EXPECT_NEAR(hit.point.y, falling->position().y + 0.1f, 1e-4f);

  // Without its body the colliders stay where they are, static.
  const glm::vec3 rest = falling->position();
  falling->SetEnabled(false);
  Steps(10);
  EXPECT_EQ(falling->position(), rest);
  EXPECT_EQ(foot_box->attachedRigidbody(), nullptr);
  falling->SetEnabled(true);
  Steps(10);
  EXPECT_LT(falling->position().y, rest.y - 0.5f);
}

// A body free to turn about up only keeps every one of its axes at its
// height, however lopsided its shape and however fast the game spins it.
TEST_F(PhysicsTest, BodiesLockedToTurnAboutUpNeverTilt) {
  struct Case {
    std::string what;
    glm::quat start;
    glm::vec3 size;
  };
  const std::vector<Case> cases = {
      {"upright plank", glm::quat(1, 0, 0, 0), {0.4f, 1.0f, 3.0f}},
      {"plank held askew", glm::angleAxis(glm::radians(35.0f), glm::normalize(glm::vec3(1, 0, 2))), {0.4f, 1.0f, 3.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scene = std::make_unique<Scene>("spinning");
    GameObject* go = Object("plank", {0, 5, 0});
    go->transform().SetRotation(c.start);
    go->AddComponent<BoxCollider>()->size = c.size;
    auto* rb = go->AddComponent<Rigidbody>();
    rb->freeze_rotation_x = rb->freeze_rotation_z = true;
    for (int i = 0; i < 200; ++i) {
      rb->angular_velocity = {0, 6, 0};
      Steps(1);
    }
    // A turn about up changes no direction's height.
    for (const glm::vec3& axis : {kRight, kUp, kForward})
      EXPECT_NEAR((rb->rotation() * axis).y, (c.start * axis).y, 1e-4f);
  }
}

// A body left alone comes to rest and Bullet skips it; whatever would move it
// wakes it: a velocity, a move, a push, its support going or a static moved
// into it. Each case starts from a body asleep on a floor.
TEST_F(PhysicsTest, RestingBodiesSleepAndWakeWhenAnythingWouldMoveThem) {
  struct Case {
    std::string what;
    std::function<void(PhysicsTest&, Rigidbody&, BoxCollider& floor)> act;
    std::function<void(Rigidbody&)> check;
  };
  const std::vector<Case> cases = {
      {"left alone it stays asleep where it lies", [](PhysicsTest&, Rigidbody&, BoxCollider&) {},
       [](Rigidbody& rb) {
         EXPECT_TRUE(rb.IsSleeping());
         EXPECT_NEAR(rb.position().y, 0.5f, 0.02f);
       }},
      {"a velocity set on it",
       [](PhysicsTest&, Rigidbody& rb, BoxCollider&) {
         rb.velocity = {2, 0, 0};
       },
       [](Rigidbody& rb) {
         EXPECT_FALSE(rb.IsSleeping());
         EXPECT_GT(rb.position().x, 0.0f);
       }},
      {"moved into the air by its transform",
       [](PhysicsTest&, Rigidbody& rb, BoxCollider&) {
         rb.transform().SetPosition({0, 3, 0});
       },
       [](Rigidbody& rb) { EXPECT_LT(rb.position().y, 2.9f); }},
      {"MovePosition",
       [](PhysicsTest&, Rigidbody& rb, BoxCollider&) {
         rb.MovePosition({0, 3, 0});
       },
       [](Rigidbody& rb) { EXPECT_LT(rb.position().y, 2.9f); }},
      {"its floor removed",
       [](PhysicsTest& t, Rigidbody&, BoxCollider& floor) { t.scene->DestroyImmediate(&floor.gameObject()); },
       [](Rigidbody& rb) { EXPECT_LT(rb.position().y, 0.0f); }},
      {"its floor moved away",
       [](PhysicsTest&, Rigidbody&, BoxCollider& floor) {
         floor.transform().SetPosition({20, -0.5f, 0});
       },
       [](Rigidbody& rb) { EXPECT_LT(rb.position().y, 0.0f); }},
      {"its floor shrunk from under it",
       [](PhysicsTest&, Rigidbody&, BoxCollider& floor) {
         floor.transform().SetPosition({3, -0.5f, 0});
         floor.size = {1, 1, 1};
         floor.ShapeChanged();
       },
       [](Rigidbody& rb) { EXPECT_LT(rb.position().y, 0.0f); }},
      {"a wall put where it lies pushes it out",
       [](PhysicsTest& t, Rigidbody&, BoxCollider&) {
         t.Box("wall", {0.6f, 0.5f, 0}, {0.6f, 1, 2});
       },
       [](Rigidbody& rb) { EXPECT_LT(rb.position().x, -0.1f); }},
      // Out of reach of what it touches, however it came to rest.
      {"a wall put near but out of its reach leaves it asleep",
       [](PhysicsTest& t, Rigidbody&, BoxCollider&) {
         t.Box("wall", {0.85f, 0.5f, 0}, {0.2f, 1, 2});
       },
       [](Rigidbody& rb) { EXPECT_TRUE(rb.IsSleeping()); }},
      {"pushed by a moving body",
       [](PhysicsTest& t, Rigidbody&, BoxCollider&) {
         t.Drive(t.Character("pusher", {-1.7f, 0.01f, 0}))->wanted = {3, 0, 0};
       },
       [](Rigidbody& rb) { EXPECT_GT(rb.position().x, 0.2f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scene = std::make_unique<Scene>("sleep");
    BoxCollider* floor = Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    GameObject* ball = Object("ball", {0, 0.8f, 0});
    auto* rb = ball->AddComponent<Rigidbody>();
    rb->use_gravity = true;
    ball->AddComponent<SphereCollider>()->radius = 0.5f;
    Steps(150);  // dropped onto the floor, then three seconds at rest
    ASSERT_TRUE(rb->IsSleeping());
    c.act(*this, *rb, *floor);
    Steps(25);
    c.check(*rb);
  }
}

TEST_F(PhysicsTest, MovedStaticsKinematicsAndChangedShapesAreFollowed) {
  // New colliders are seen where their object is put, even before any step.
  BoxCollider* crate = Box("crate", {0, 0, 0}, {1, 1, 1});
  crate->transform().SetPosition({10, 0, 0});
  EXPECT_EQ(FirstHit({10, 5, 0}, -kUp, 10, ~0, false), "crate");
  Steps(1);

  crate->transform().SetPosition({20, 0, 0});
  Steps(1);
  EXPECT_EQ(FirstHit({10, 5, 0}, -kUp, 10, ~0, false), "none");
  EXPECT_EQ(FirstHit({20, 5, 0}, -kUp, 10, ~0, false), "crate");

  crate->size = {1, 4, 1};
  crate->ShapeChanged();
  crate->transform().SetPosition({30, 0, 0});
  Physics::SyncTransforms();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({30, 5, 0}, -kUp, hit, 10));
  EXPECT_NEAR(hit.distance, 3.0f, 1e-5f);

  // A kinematic paddle moved by its transform pushes a resting body aside.
  GameObject* paddle = Object("paddle", {-2, 0, 0});
  paddle->AddComponent<Rigidbody>()->is_kinematic = true;
  paddle->AddComponent<BoxCollider>()->size = {0.5f, 2, 2};
  paddle->AddComponent<Slider>()->per_step = {0.04f, 0, 0};
  GameObject* ball = Object("ball", {0, 0, 0});
  auto* ball_body = ball->AddComponent<Rigidbody>();
  ball->AddComponent<SphereCollider>()->radius = 0.5f;
  Steps(75);  // the paddle travels 3 units, to x = 1
  EXPECT_GT(ball_body->position().x, 1.6f);
  EXPECT_EQ(FirstHit({1, 5, 0}, -kUp, 10, ~0, false), "paddle");

  // A mesh swapped under a collider.
  MeshCollider* rock = MeshShape("rock", {0, 0, 50}, Plane(2.0f), false);
  Steps(1);
  EXPECT_EQ(FirstHit({3, 5, 50}, -kUp, 10, ~0, false), "none");
  rock->SetMesh(Plane(8.0f));
  Steps(1);
  EXPECT_EQ(FirstHit({3, 5, 50}, -kUp, 10, ~0, false), "rock");
}

// Statics are only read again when their transform moved: a parent's move
// must still reach its children, also after removals have packed the world's
// lists.
TEST_F(PhysicsTest, StaticsFollowTheirParentAfterManyWereRemoved) {
  GameObject* yard = Object("yard", {0, 0, 0});
  std::vector<GameObject*> crates;
  for (int i = 0; i < 200; ++i) {
    GameObject* go = Object("crate" + std::to_string(i), {2.0f * static_cast<float>(i), 0, 0}, yard);
    go->AddComponent<BoxCollider>()->size = {1, 1, 1};
    crates.push_back(go);
  }
  Steps(1);
  for (int i = 0; i < 200; i += 2) scene->DestroyImmediate(crates[i]);
  Steps(1);
  yard->transform().SetPosition({0, 0, 50});
  crates[101]->transform().SetLocalPosition({300, 0, 0});  // where crate150 was
  Steps(1);

  struct Probe {
    glm::vec3 at;
    std::string expect;
  };
  const Probe probes[] = {
      {{2, 5, 0}, "none"},        {{2, 5, 50}, "crate1"}, {{4, 5, 50}, "none"},
      {{398, 5, 50}, "crate199"}, {{398, 5, 0}, "none"},  {{300, 5, 50}, "crate101"},
      {{202, 5, 50}, "none"},     {{202, 5, 0}, "none"},  {{300, 5, 0}, "none"},
  };
  for (const Probe& p : probes) EXPECT_EQ(FirstHit(p.at, -kUp, 10, ~0, false), p.expect) << p.at.x << ", " << p.at.z;
}

TEST_F(PhysicsTest, RunsAreDeterministic) {
  auto run = [this] {
    scene = std::make_unique<Scene>("determinism");
    Time::Reset();
    Time::SetFixedDeltaTime(kStep);
    MeshShape("floor", {0, 0, 0}, Plane(40.0f), false);
    for (int i = 0; i < 5; ++i) Box("post" + std::to_string(i), {2.0f * static_cast<float>(i) - 4, 1, 3}, {1, 2, 1});
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 6; ++i) {
      Rigidbody* rb = Character("c" + std::to_string(i), {static_cast<float>(i) - 3, 0.5f, -3});
      Drive(rb)->wanted = {0.7f * static_cast<float>(3 - i), -1, 4.0f + 0.3f * static_cast<float>(i)};
      bodies.push_back(rb);
    }
    Steps(150);
    std::vector<float> out;
    for (Rigidbody* rb : bodies)
      for (float v : {rb->position().x, rb->position().y, rb->position().z, rb->velocity.x}) out.push_back(v);
    return out;
  };
  const std::vector<float> first = run();
  EXPECT_EQ(run(), first);
}

// ---------------------------------------------------------------- content and navigation

TEST_F(PhysicsTest, TemplateFieldsConfigureCollidersAndBodies) {
  auto field = [](const TypeInfo& type, const char* name, FieldValue value) {
    const FieldDef* f = type.FindField(name);
    EXPECT_NE(f, nullptr) << type.name << "." << name;
    return std::make_pair(f, std::move(value));
  };
  Template tmpl;
  tmpl.name = "creature";
  ComponentDesc body{&Rigidbody::StaticType(), true, {}};
  body.fields = {field(Rigidbody::StaticType(), "is_kinematic", true), field(Rigidbody::StaticType(), "mass", 3.0f),
                 field(Rigidbody::StaticType(), "freeze_rotation_y", true)};
  ComponentDesc pill{&CapsuleCollider::StaticType(), true, {}};
  pill.fields = {field(CapsuleCollider::StaticType(), "radius", 0.25f),
                 field(CapsuleCollider::StaticType(), "height", 3.0f),
                 field(CapsuleCollider::StaticType(), "direction", int32_t{2}),
                 field(CapsuleCollider::StaticType(), "center", glm::vec3(0, 1, 0)),
                 field(CapsuleCollider::StaticType(), "is_trigger", false)};
  ComponentDesc box{&BoxCollider::StaticType(), true, {}};
  box.fields = {field(BoxCollider::StaticType(), "size", glm::vec3(2, 0.5f, 2))};
  ComponentDesc mesh{&MeshCollider::StaticType(), true, {}};
  mesh.fields = {field(MeshCollider::StaticType(), "convex", true)};
  tmpl.root.components = {body, pill, box};
  ObjectDesc child;
  child.name = "shell";
  child.components = {mesh};
  tmpl.root.children = {child};
  for (const char* name : {"radius", "center", "is_trigger"})
    EXPECT_NE(SphereCollider::StaticType().FindField(name), nullptr) << name;

  GameObject* go = scene->Instantiate(tmpl, {0, 0, 0}, glm::quat(1, 0, 0, 0));
  auto* rb = go->GetComponent<Rigidbody>();
  EXPECT_TRUE(rb->is_kinematic);
  EXPECT_FLOAT_EQ(rb->mass, 3.0f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 1, -5}, kForward, hit, 10));
  EXPECT_NEAR(hit.distance, 3.5f, 1e-5f);  // 3 long along z, centred one unit up
  EXPECT_EQ(hit.collider->attachedRigidbody(), rb);
  ASSERT_TRUE(Physics::Raycast({0.8f, 5, 0}, -kUp, hit, 10));
  EXPECT_NEAR(hit.distance, 4.75f, 1e-5f);  // the box's top; the shell has no mesh
}

TEST_F(PhysicsTest, NavigationSeesCollidersAsOutwardTriangles) {
  BoxCollider* box = Box("box", {1, 0, 0}, {2, 2, 2});
  MeshCollider* prism = MeshShape("prism", {10, 0, 0}, Prism({{0, 0}, {0, 2}, {2, 2}, {2, 0}, {1, -1}}, 1, -1), true);
  MeshCollider* floor = MeshShape("floor", {0, -1, 0}, Plane(10.0f), false);
  SphereCollider* ball = Sphere("ball", {-5, 0, 0}, 0.5f);
  GameObject* mover = Object("mover", {0, 0, 10});
  mover->AddComponent<Rigidbody>();
  auto* part = Object("part", {0, 0, 10}, mover)->AddComponent<BoxCollider>();
  Box("off", {0, 0, -10}, {1, 1, 1})->SetEnabled(false);

  EXPECT_EQ(Collider::All(*scene), (std::vector<Collider*>{box, prism, floor, ball, part}));
  EXPECT_EQ(box->attachedRigidbody(), nullptr);
  EXPECT_EQ(part->attachedRigidbody(), mover->GetComponent<Rigidbody>());

  struct Case {
    Collider* collider;
    glm::vec3 inside;
    size_t triangles;  // 0: any
    bool flat_top;
  };
  for (const Case& c :
       std::vector<Case>{{box, {1, 0, 0}, 12, true}, {prism, {11, 0, 0.5f}, 0, true}, {ball, {-5, 0, 0}, 0, false}}) {
    SCOPED_TRACE(c.collider->gameObject().name);
    std::vector<glm::vec3> vertices{{7, 7, 7}};  // appended after what is there
    std::vector<int> triangles;
    c.collider->AppendNavGeometry(vertices, triangles);
    ASSERT_FALSE(triangles.empty());
    if (c.triangles) {
      EXPECT_EQ(triangles.size(), 3 * c.triangles);
    }
    bool top_faces_up = false;
    for (size_t i = 0; i < triangles.size(); i += 3) {
      ASSERT_GE(triangles[i], 1);
      const glm::vec3 a = vertices[triangles[i]], b = vertices[triangles[i + 1]], cc = vertices[triangles[i + 2]];
      const glm::vec3 n = glm::cross(b - a, cc - a);
      EXPECT_GT(glm::dot(n, (a + b + cc) / 3.0f - c.inside), 0.0f);
      if (n.y > 0 && glm::length(glm::vec2(n.x, n.z)) < 1e-4f * n.y) top_faces_up = true;
    }
    EXPECT_EQ(top_faces_up, c.flat_top);
  }
  std::vector<glm::vec3> vertices;
  std::vector<int> triangles;
  ball->AppendNavGeometry(vertices, triangles);  // a coarse hull around the ball
  for (const glm::vec3& v : vertices) EXPECT_GE(glm::distance(v, glm::vec3(-5, 0, 0)), 0.5f - 1e-5f);
  vertices.clear();
  triangles.clear();
  floor->AppendNavGeometry(vertices, triangles);
  EXPECT_EQ(triangles.size(), Plane(10.0f)->triangles.size());
  for (const glm::vec3& v : vertices) EXPECT_FLOAT_EQ(v.y, -1.0f);
}

// Rays past a body find the other bodies round it from a list kept between
// changes of the bodies: every way a body comes, goes or moves must be seen,
// between steps as well as at them.
TEST_F(PhysicsTest, RaysPastABodySeeEveryChangeOfTheBodiesNearThem) {
  struct Case {
    std::string what;
    std::function<void(PhysicsTest&, Rigidbody& other, Rigidbody& self)> change;
    bool step;  // false: cast at once after the change, before any step
    std::string expect;
  };
  const std::vector<Case> cases = {
      {"nothing changed", [](PhysicsTest&, Rigidbody&, Rigidbody&) {}, true, "other"},
      {"other moved away",
       [](PhysicsTest&, Rigidbody& o, Rigidbody&) {
         o.transform().SetPosition({30, 0, 0});
       },
       true, "none"},
      {"other moved a little further", [](PhysicsTest&, Rigidbody& o, Rigidbody&) { o.transform().Translate(kRight); },
       true, "none"},
      {"other removed", [](PhysicsTest& t, Rigidbody& o, Rigidbody&) { t.scene->DestroyImmediate(&o.gameObject()); },
       true, "none"},
      {"other's capsule turned off",
       [](PhysicsTest&, Rigidbody& o, Rigidbody&) { o.GetComponent<CapsuleCollider>()->SetEnabled(false); }, true,
       "none"},
      {"other's capsule became a trigger",
       [](PhysicsTest&, Rigidbody& o, Rigidbody&) {
         auto* c = o.GetComponent<CapsuleCollider>();
         c->is_trigger = true;
         c->ShapeChanged();
       },
       true, "none"},
      {"a new body in between, same step",
       [](PhysicsTest& t, Rigidbody&, Rigidbody&) {
         t.Character("new", {1.1f, 0, 0})->use_gravity = false;
       },
       false, "new"},
      {"a new body in between, next step",
       [](PhysicsTest& t, Rigidbody&, Rigidbody&) {
         t.Character("new", {1.1f, 0, 0})->use_gravity = false;
       },
       true, "new"},
      {"a far body moved in between",
       [](PhysicsTest& t, Rigidbody&, Rigidbody&) {
         t.scene->Find("far")->transform().SetPosition({1.1f, 0, 0});
         Physics::SyncTransforms();
       },
       false, "far"},
      {"self moved next to the far body",
       [](PhysicsTest&, Rigidbody&, Rigidbody& self) {
         self.transform().SetPosition({38.8f, 0, 0});
       },
       true, "far"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scene = std::make_unique<Scene>("near bodies");
    Rigidbody* self = Character("self", {0, 0, 0});
    Rigidbody* other = Character("other", {1.4f, 0, 0});
    Rigidbody* far = Character("far", {40, 0, 0});
    for (Rigidbody* rb : {self, other, far}) rb->use_gravity = false;
    // Crowds of bodies elsewhere, so the list is more than a few leaves.
    // (All at rest: only the change itself may move what the rays see.)
    for (int i = 0; i < 40; ++i)
      Character("crowd " + std::to_string(i), {i % 8 * 1.5f - 6, 0, 6 + i / 8 * 1.5f})->use_gravity = false;
    auto cast = [&] {
      const glm::vec3 at = self->transform().position() + glm::vec3(0, 1, 0);
      const Ray ahead[] = {{at, kRight}, {at + glm::vec3(0, 0.3f, 0), kRight}};
      RaycastHit hits[2];
      Physics::RaycastPast(self->transform(), ahead, 1.5f, LayerMask::kEverything, true, hits);
      EXPECT_EQ(NameOf(hits[0]), NameOf(hits[1]));
      // What one ray at a time finds from the body's side on.
      RaycastHit one;
      const bool hit = Physics::Raycast(at + kRight * 0.5f, kRight, one, 1.0f, LayerMask::kEverything, true);
      EXPECT_EQ(NameOf(hits[0]), hit ? NameOf(one) : "none");
      return NameOf(hits[0]);
    };
    Steps(1);
    EXPECT_EQ(cast(), "other");
    EXPECT_EQ(cast(), "other");
    c.change(*this, *other, *self);
    if (c.step) Steps(1);
    EXPECT_EQ(cast(), c.expect);
  }
}

// Groups of rays cast together, each with its own length, mask and trigger
// rule, give each group exactly what it gives when cast alone.
TEST_F(PhysicsTest, RayGroupsCastTogetherGiveWhatEachGivesAlone) {
  Box("ground", {0, -0.5f, 0}, {10, 1, 10});
  Box("low step", {0.6f, 0.05f, 0}, {0.4f, 0.1f, 0.4f}, 3);
  Box("wall", {0, 1, 1.5f}, {4, 2, 0.5f});
  Box("post", {-1.2f, 1, 0}, {0.3f, 2, 0.3f}, LayerMask::kIgnoreRaycastLayer);
  Box("zone", {1.5f, 1, 0}, {1, 2, 1})->is_trigger = true;
  MeshShape("ramp", {0, 0.02f, -1}, Plane(1.0f), false);
  Rigidbody* self = Character("self", {0, 0, 0});
  self->use_gravity = false;
  Character("neighbour", {0, 0, -2.2f})->use_gravity = false;
  Steps(1);
  std::vector<Ray> down, ahead;
  for (const glm::vec3& off :
       {glm::vec3(0), glm::vec3(0.5f, 0, 0), glm::vec3(-0.5f, 0, 0), glm::vec3(0, 0, -0.5f), glm::vec3(0, 0, -1)})
    down.push_back({off + glm::vec3(0, 2, 0), -kUp});
  for (const glm::vec3& d : {kForward, -kForward, kRight, -kRight, glm::normalize(kRight + kForward), glm::vec3(0)})
    ahead.push_back({{0, 1, 0}, d});
  struct Group {
    const std::vector<Ray>* rays;
    float length;
    int mask;
    bool ignore_triggers;
  };
  const int low_step_only = 1 << 3;
  const std::vector<Group> groups = {
      {&down, 2.1f, LayerMask::kEverything, true},  {&ahead, 2.0f, LayerMask::kDefaultRaycastLayers, true},
      {&down, 2.1f, ~low_step_only, true},          {&ahead, 3.0f, LayerMask::kEverything, false},
      {&down, 1.5f, low_step_only, true},           {&ahead, -1.0f, LayerMask::kEverything, true},
      {&ahead, 0.0f, LayerMask::kEverything, true},
  };
  std::vector<std::vector<RaycastHit>> alone(groups.size()), together(groups.size());
  std::vector<RayBatch> batches;
  for (size_t g = 0; g < groups.size(); ++g) {
    const Group& gr = groups[g];
    alone[g].resize(gr.rays->size());
    together[g].assign(gr.rays->size(), RaycastHit{nullptr, glm::vec3(9), glm::vec3(9), 9});  // all overwritten
    Physics::RaycastPast(self->transform(), *gr.rays, gr.length, gr.mask, gr.ignore_triggers, alone[g]);
    batches.push_back({*gr.rays, gr.length, gr.mask, gr.ignore_triggers, together[g]});
  }
  Physics::RaycastPast(self->transform(), batches);
  std::set<std::string> met;
  for (size_t g = 0; g < groups.size(); ++g)
    for (size_t i = 0; i < alone[g].size(); ++i) {
      SCOPED_TRACE(testing::Message() << "group " << g << " ray " << i);
      const RaycastHit &a = alone[g][i], &b = together[g][i];
      EXPECT_EQ(a.collider, b.collider);
      EXPECT_EQ(a.distance, b.distance);
      EXPECT_EQ(a.point, b.point);
      EXPECT_EQ(a.normal, b.normal);
      met.insert(NameOf(a));
    }
  // The groups between them meet everything the scene offers.
  EXPECT_EQ(met, (std::set<std::string>{"ground", "low step", "wall", "post", "zone", "ramp", "neighbour", "none"}));
}

// Bodies resting on one another form one island: it sleeps only when all of
// them rest, and waking one wakes all. Each case starts from a crate asleep on
// the floor with a ball asleep on it, and a lone ball asleep further off.
TEST_F(PhysicsTest, TouchingBodiesSleepAndWakeTogether) {
  struct Case {
    std::string what;
    std::function<void(Rigidbody& crate, Rigidbody& ball, Rigidbody& lone)> act;
    bool stack_awake, lone_awake;
  };
  const std::vector<Case> cases = {
      {"left alone all stay asleep", [](Rigidbody&, Rigidbody&, Rigidbody&) {}, false, false},
      {"the crate pushed wakes the ball on it",
       [](Rigidbody& crate, Rigidbody&, Rigidbody&) {
         crate.velocity = {1, 0, 0};
       },
       true, false},
      {"the ball pushed wakes the crate under it",
       [](Rigidbody&, Rigidbody& ball, Rigidbody&) {
         ball.velocity = {0.5f, 0, 0};
       },
       true, false},
      {"the lone ball pushed leaves the stack asleep",
       [](Rigidbody&, Rigidbody&, Rigidbody& lone) {
         lone.velocity = {1, 0, 0};
       },
       false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scene = std::make_unique<Scene>("islands");
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    const auto body = [&](const std::string& name, const glm::vec3& pos, bool box) {
      GameObject* go = Object(name, pos);
      auto* rb = go->AddComponent<Rigidbody>();
      rb->use_gravity = true;
      if (box) go->AddComponent<BoxCollider>()->size = {2, 1, 2};
      else go->AddComponent<SphereCollider>()->radius = 0.5f;
      return rb;
    };
    Rigidbody* crate = body("crate", {0, 0.55f, 0}, true);
    Rigidbody* ball = body("ball", {0, 1.6f, 0}, false);
    Rigidbody* lone = body("lone", {6, 0.55f, 0}, false);
    Steps(200);
    ASSERT_TRUE(crate->IsSleeping() && ball->IsSleeping() && lone->IsSleeping());
    const float ball_y = ball->position().y;
    c.act(*crate, *ball, *lone);
    Steps(3);
    EXPECT_EQ(!crate->IsSleeping(), c.stack_awake);
    EXPECT_EQ(!ball->IsSleeping(), c.stack_awake);
    EXPECT_EQ(!lone->IsSleeping(), c.lone_awake);
    Steps(30);
    EXPECT_NEAR(ball->position().y, ball_y, 0.03f);  // still on the crate, not sunk into it
  }
}

// Many bodies resting at once are solved in several groups; every group must
// hold, also while some of the bodies sleep and others land.
TEST_F(PhysicsTest, ManyRestingBodiesAllStayOnTheFloor) {
  Box("floor", {0, -0.5f, 0}, {100, 1, 100});
  std::vector<Rigidbody*> balls;
  const auto drop = [&](float z0) {
    for (int i = 0; i < 15; ++i)
      for (int k = 0; k < 15; ++k) {
        GameObject* go =
            Object("ball", {-30.0f + 4.0f * static_cast<float>(i), 1.0f, z0 + 2.0f * static_cast<float>(k)});
        auto* rb = go->AddComponent<Rigidbody>();
        rb->use_gravity = true;
        go->AddComponent<SphereCollider>()->radius = 0.5f;
        balls.push_back(rb);
      }
  };
  drop(-35.0f);
  Steps(200);
  for (Rigidbody* rb : balls) ASSERT_TRUE(rb->IsSleeping());
  drop(5.0f);  // a second field lands while the first sleeps
  Steps(60);
  int asleep = 0;
  for (size_t i = 0; i < balls.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(balls[i]->position().y, 0.5f, 0.02f);
    asleep += balls[i]->IsSleeping();
  }
  EXPECT_EQ(asleep, 225);
}

// A collider that game code moves between steps belongs to the body its
// object now hangs under. A cart driven at a wall carries a bumper two units
// ahead: while the bumper is the cart's it reaches the wall first; once it
// belongs to something else it stays in the cart's way (or, a kinematic body
// still carried by the cart's transform, passes into the wall).
TEST_F(PhysicsTest, MovedCollidersBelongToTheBodyTheyNowHangUnder) {
  struct Case {
    std::string what;
    std::function<void(GameObject& cart, GameObject& bumper, GameObject& truck)> change;
    float cart_stops_at;  // x, from the cart's start
  };
  const std::vector<Case> cases = {
      {"nothing changes", [](GameObject&, GameObject&, GameObject&) {}, 7.0f},
      {"the cart is put back by hand",
       [](GameObject& cart, GameObject&, GameObject&) {
         cart.transform().Translate({-2, 0, 0});
       },
       7.0f},
      {"the cart is turned by hand and back",
       [](GameObject& cart, GameObject&, GameObject&) {
         cart.transform().SetRotation(glm::angleAxis(glm::radians(90.0f), kUp));
       },
       7.0f},
      {"the bumper is hung under a kinematic truck",
       [](GameObject&, GameObject& bumper, GameObject& truck) { bumper.transform().SetParent(&truck.transform()); },
       1.0f},
      {"the bumper is let go as scenery",
       [](GameObject&, GameObject& bumper, GameObject&) { bumper.transform().SetParent(nullptr); }, 1.0f},
      {"the bumper gets a kinematic body of its own",
       [](GameObject&, GameObject& bumper, GameObject&) { bumper.AddComponent<Rigidbody>()->is_kinematic = true; },
       9.0f},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const glm::vec3 at(0, 0, 20.0f * static_cast<float>(i));
    Box("wall", at + glm::vec3(10, 0, 0), {1, 4, 4});
    GameObject* cart = Object("cart", at);
    auto* rb = cart->AddComponent<Rigidbody>();
    rb->freeze_rotation_x = rb->freeze_rotation_y = rb->freeze_rotation_z = true;
    cart->AddComponent<BoxCollider>()->size = {1, 1, 1};
    GameObject* bumper = Object("bumper", at + glm::vec3(2, 0, 0), cart);
    bumper->AddComponent<BoxCollider>()->size = {1, 1, 1};
    GameObject* truck = Object("truck", at + glm::vec3(0, 0, 8));
    truck->AddComponent<Rigidbody>()->is_kinematic = true;
    truck->AddComponent<BoxCollider>()->size = {1, 1, 1};
    Steps(1);
    c.change(*cart, *bumper, *truck);
    Steps(1);
    if (c.what == "the cart is turned by hand and back") {
      cart->transform().SetRotation(glm::quat(1, 0, 0, 0));
      Steps(1);
    }
    Drive(rb)->wanted = {5, 0, 0};
    Steps(150);  // far more than the way to the wall
    EXPECT_NEAR(cart->transform().position().x, c.cart_stops_at, 0.1f) << c.what;
    // Queries find the bumper where its object is.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(bumper->transform().position() + glm::vec3(0, 5, 0), -kUp, hit, 10)) << c.what;
    EXPECT_EQ(hit.collider->gameObject().name, "bumper") << c.what;
  }
}

}  // namespace
