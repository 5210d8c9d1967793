// Transform's change counter and cached world matrices: physics and cached
// renderer bounds compare change_count() for equality, so it must move after
// any change on the chain up to the root, and stay put otherwise.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene.h"

using namespace hollowfen;

namespace {

// The world matrix from the local values alone, no cache involved.
glm::mat4 Reference(const Transform& t) {
  glm::mat4 local = glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                    glm::scale(glm::mat4(1.0f), t.localScale());
  return t.parent() ? Reference(*t.parent()) * local : local;
}

void ExpectWorldMatches(const Transform& t, const std::string& what) {
  const glm::mat4 got = t.localToWorldMatrix(), want = Reference(t);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) ASSERT_NEAR(got[c][r], want[c][r], 1e-3f) << what << " [" << c << "][" << r << "]";
}

// root -> mid -> leaf, mid -> twin, and a second root `other`.
struct Rig {
  Scene scene{"transform"};
  GameObject* root = scene.CreateObject("root");
  GameObject* mid = scene.CreateObject("mid", root);
  GameObject* leaf = scene.CreateObject("leaf", mid);
  GameObject* twin = scene.CreateObject("twin", mid);
  GameObject* other = scene.CreateObject("other");
  std::vector<GameObject*> All() const { return {root, mid, leaf, twin, other}; }
};

}  // namespace

TEST(TransformChange, CountMovesForTheChangedChainOnly) {
  const glm::quat turn = glm::angleAxis(0.5f, glm::vec3(0, 1, 0));
  struct Case {
    const char* name;
    std::function<void(Rig&)> change;
    std::vector<const char*> moved;  // objects whose count must move; the rest must not
  };
  const std::vector<Case> cases = {
      {"root moves",
       [](Rig& r) {
         r.root->transform().SetLocalPosition({1, 2, 3});
       },
       {"root", "mid", "leaf", "twin"}},
      {"mid turns", [&](Rig& r) { r.mid->transform().SetLocalRotation(turn); }, {"mid", "leaf", "twin"}},
      {"root scales",
       [](Rig& r) {
         r.root->transform().SetLocalScale({2, 2, 2});
       },
       {"root", "mid", "leaf", "twin"}},
      {"leaf moves",
       [](Rig& r) {
         r.leaf->transform().SetPosition({5, 0, 0});
       },
       {"leaf"}},
      {"same value again", [](Rig& r) { r.mid->transform().SetLocalPosition(r.mid->transform().localPosition()); }, {}},
      {"same pose again",
       [](Rig& r) {
         Transform& t = r.root->transform();
         t.SetPositionAndRotation(t.position(), t.rotation());
       },
       {}},
      {"leaf to other, world kept", [](Rig& r) { r.leaf->transform().SetParent(&r.other->transform()); }, {"leaf"}},
      {"mid to other, local kept",
       [](Rig& r) { r.mid->transform().SetParent(&r.other->transform(), false); },
       {"mid", "leaf", "twin"}},
      {"twin made a root", [](Rig& r) { r.twin->transform().SetParent(nullptr); }, {"twin"}},
      {"other moves",
       [](Rig& r) {
         r.other->transform().SetLocalPosition({0, 1, 0});
       },
       {"other"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    r.root->transform().SetLocalPosition({0, 1, 0});
    r.mid->transform().SetLocalPosition({1, 0, 0});
    r.other->transform().SetLocalPosition({0, 0, 4});
    // Read every world pose first, so stale caches would show.
    std::vector<uint32_t> before;
    std::vector<glm::vec3> world_before;
    for (GameObject* g : r.All()) {
      before.push_back(g->transform().change_count());
      world_before.push_back(g->transform().position());
    }
    c.change(r);
    const std::vector<GameObject*> all = r.All();
    for (size_t i = 0; i < all.size(); ++i) {
      const Transform& t = all[i]->transform();
      bool expect_moved = false;
      for (const char* m : c.moved) expect_moved |= all[i]->name == m;
      EXPECT_EQ(t.change_count() != before[i], expect_moved) << all[i]->name;
      ExpectWorldMatches(t, all[i]->name);
      if (!expect_moved) {
        EXPECT_EQ(t.position(), world_before[i]) << all[i]->name;
      }
    }
  }
}

// Random changes and re-parenting over a small forest, with world reads mixed
// in: every world matrix must equal the one computed from the local values, and
// every count must move exactly when something on its chain changed.
TEST(TransformChange, RandomEditsKeepWorldAndCountsTrue) {
  Scene scene{"transform"};
  std::vector<GameObject*> objs;
  for (int i = 0; i < 12; ++i)
    objs.push_back(scene.CreateObject("o" + std::to_string(i), i > 0 && i % 3 ? objs[i - 1] : nullptr));
  std::mt19937 rng(5);
  auto pick = [&] { return objs[std::uniform_int_distribution<size_t>(0, objs.size() - 1)(rng)]; };
  auto coord = [&] { return std::uniform_real_distribution<float>(-2, 2)(rng); };
  for (int step = 0; step < 400; ++step) {
    std::vector<uint32_t> before;
    for (GameObject* g : objs) before.push_back(g->transform().change_count());
    // Read a few world poses so that some caches are fresh before the change.
    for (int k = 0; k < 3; ++k) (void)pick()->transform().position();
    Transform& t = pick()->transform();
    bool changed = true;
    switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
      case 0: t.SetLocalPosition({coord(), coord(), coord()}); break;
      case 1: t.SetLocalRotation(glm::normalize(glm::quat(1, coord(), coord(), coord()))); break;
      case 2: t.SetLocalScale(glm::vec3(1.0f + 0.1f * coord())); break;
      case 3: t.SetPosition({coord(), coord(), coord()}); break;
      case 4: {
        Transform* p = rng() % 4 == 0 ? nullptr : &pick()->transform();
        changed = p != t.parent() && !(p && p->IsChildOf(&t));
        t.SetParent(p, rng() % 2 == 0);
        break;
      }
      default:
        t.SetLocalPosition(t.localPosition());
        changed = false;
        break;
    }
    for (size_t i = 0; i < objs.size(); ++i) {
      const Transform& o = objs[i]->transform();
      ExpectWorldMatches(o, "step " + std::to_string(step) + " " + objs[i]->name);
      EXPECT_EQ(o.change_count() != before[i], changed && o.IsChildOf(&t)) << "step " << step << " " << objs[i]->name;
    }
  }
}

// Readers of the change log, one looking after every edit and one after every
// fifth: each look must report exactly the transforms whose count moved since
// that reader's previous look (through a parent too), each once, and never a
// removed one. New objects may be reported or not.
TEST(TransformChanges, ReadersLearnOfEveryMovedTransformOnce) {
  Scene scene{"transform"};
  std::vector<GameObject*> objs;
  for (int i = 0; i < 16; ++i)
    objs.push_back(scene.CreateObject("o" + std::to_string(i), i > 0 && i % 4 ? objs[i - 1] : nullptr));
  struct Reader {
    int every;
    TransformChanges changes;
    std::vector<std::pair<GameObject*, uint32_t>> seen;  // counts at the last look
  };
  Reader readers[2] = {{1, {}, {}}, {5, {}, {}}};
  auto snapshot = [&](Reader& r) {
    r.seen.clear();
    for (GameObject* g : objs) r.seen.push_back({g, g->transform().change_count()});
  };
  for (Reader& r : readers) snapshot(r);
  std::mt19937 rng(9);
  auto pick = [&] { return objs[std::uniform_int_distribution<size_t>(0, objs.size() - 1)(rng)]; };
  auto coord = [&] { return std::uniform_real_distribution<float>(-2, 2)(rng); };
  for (int step = 1; step <= 300; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    for (int k = 0; k < 2; ++k) (void)pick()->transform().position();
    Transform& t = pick()->transform();
    switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
      case 0: t.SetLocalPosition({coord(), coord(), coord()}); break;
      case 1: t.SetLocalRotation(glm::normalize(glm::quat(1, coord(), coord(), coord()))); break;
      case 2: t.SetLocalPosition(t.localPosition()); break;
      case 3: {
        Transform* p = rng() % 4 == 0 ? nullptr : &pick()->transform();
        t.SetParent(p, rng() % 2 == 0);
        break;
      }
      case 4:
        // A changed object removed before anyone looks, and a new one.
        if (objs.size() > 8 && t.childCount() == 0) {
          t.SetLocalPosition({coord(), 0, 0});
          std::erase(objs, &t.gameObject());
          scene.DestroyImmediate(&t.gameObject());
        }
        objs.push_back(scene.CreateObject("n" + std::to_string(step), rng() % 2 ? pick() : nullptr));
        break;
      default: break;
    }
    for (Reader& r : readers) {
      if (step % r.every) continue;
      std::vector<Transform*> got;
      ASSERT_TRUE(r.changes.Look([&](Transform& c) { got.push_back(&c); }));
      for (Transform* c : got) {
        EXPECT_EQ(std::count(got.begin(), got.end(), c), 1) << c->gameObject().name << " reported twice";
        EXPECT_NE(std::find(objs.begin(), objs.end(), &c->gameObject()), objs.end()) << "a removed one reported";
      }
      for (const auto& [g, count] : r.seen) {
        if (std::find(objs.begin(), objs.end(), g) == objs.end()) continue;
        const bool moved = g->transform().change_count() != count;
        const bool reported = std::find(got.begin(), got.end(), &g->transform()) != got.end();
        EXPECT_EQ(reported, moved) << "reader every " << r.every << ": " << g->name;
      }
      snapshot(r);
    }
  }
}

// More distinct changes than the log keeps between two looks: the look says
// so (the reader then looks at everything), and the next one works again.
TEST(TransformChanges, AnOverfullLogTellsTheReaderToLookAtEverything) {
  Scene scene{"transform"};
  TransformChanges changes;
  GameObject* root = scene.CreateObject("root");
  std::vector<GameObject*> objs;
  for (int i = 0; i < 140000; ++i) objs.push_back(scene.CreateObject("o", root));
  EXPECT_FALSE(changes.Look([](Transform&) {}));  // placing them was too many already
  int calls = 0;
  EXPECT_TRUE(changes.Look([&](Transform&) { ++calls; }));
  EXPECT_EQ(calls, 0);
  for (GameObject* g : objs) g->transform().SetLocalPosition({1, 0, 0});
  EXPECT_FALSE(changes.Look([&](Transform&) { ++calls; }));
  EXPECT_EQ(calls, 0);
  objs[7]->transform().SetLocalPosition({2, 0, 0});
  std::vector<Transform*> got;
  EXPECT_TRUE(changes.Look([&](Transform& t) { got.push_back(&t); }));
  EXPECT_EQ(got, std::vector<Transform*>{&objs[7]->transform()});
}

// A position read without building the world matrix must be the one the
// matrix gives, to the bit: ray origins read it, and a replay compares runs.
TEST(TransformPositionOnly, SameBitsAsTheWorldMatrix) {
  struct Case {
    const char* what;
    glm::vec3 root_pos;
    glm::vec3 root_euler;  // degrees
    glm::vec3 root_scale;
    glm::vec3 mid_pos;
    glm::vec3 leaf_pos;
    glm::vec3 leaf_euler;
    glm::vec3 leaf_scale;
  } cases[] = {
      {"plain", {1, 2, 3}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0.5f, 0}, {0, 0, 0}, {1, 1, 1}},
      {"turned root",
       {10.3f, -0.7f, 88.1f},
       {0, 137, 0},
       {1, 1, 1},
       {0, 0, 0},
       {0.2f, 0.45f, -0.1f},
       {0, 0, 0},
       {1, 1, 1}},
      {"negative zeros",
       {-0.0f, 5, -0.0f},
       {0, 180, 0},
       {1, 1, 1},
       {-0.0f, 0, -0.0f},
       {-0.0f, -0.0f, 0.3f},
       {0, 0, 0},
       {1, 1, 1}},
      {"tilted, scaled, own turn",
       {-4, 1, 7},
       {30, -75, 12},
       {2, 0.5f, 1.5f},
       {0.1f, 0.2f, 0.3f},
       {1.5f, -2.25f, 0.75f},
       {45, 10, -80},
       {3, 3, 0.1f}},
      {"mirrored", {3, 0, -3}, {0, 90, 0}, {-1, 1, 1}, {1, 0, 0}, {0.25f, 0.5f, 0.125f}, {0, 0, 0}, {1, 1, 1}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Rig rig;
    Transform& root = rig.root->transform();
    Transform& mid = rig.mid->transform();
    Transform& leaf = rig.leaf->transform();
    mid.SetLocalPosition(k.mid_pos);
    leaf.SetLocalPosition(k.leaf_pos);
    leaf.SetLocalRotation(glm::quat(glm::radians(k.leaf_euler)));
    leaf.SetLocalScale(k.leaf_scale);
    root.SetLocalRotation(glm::quat(glm::radians(k.root_euler)));
    root.SetLocalScale(k.root_scale);
    for (int step = 0; step < 3; ++step) {
      // Moved again each time, as a body is each step, so the leaf is stale.
      root.SetLocalPosition(k.root_pos + glm::vec3(0.37f * static_cast<float>(step), 0, 0));
      const glm::vec3 mid_fast = mid.PositionOnly(), fast = leaf.PositionOnly();
      const glm::vec3 full = leaf.position(), mid_full = mid.position();
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(std::signbit(fast[i]), std::signbit(full[i])) << "leaf " << i;
        EXPECT_EQ(fast[i], full[i]) << "leaf " << i;
        EXPECT_EQ(std::signbit(mid_fast[i]), std::signbit(mid_full[i])) << "mid " << i;
        EXPECT_EQ(mid_fast[i], mid_full[i]) << "mid " << i;
      }
      EXPECT_EQ(leaf.PositionOnly(), full);  // and once the matrix is built
      EXPECT_EQ(root.PositionOnly(), root.position());
    }
  }
}
