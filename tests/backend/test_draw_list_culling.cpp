// The draw list skips whole grid cells that a camera or the sun's box cannot
// see: what it draws must be exactly what testing every renderer on its own
// draws, also after objects moved (themselves or through a parent), changed
// their mesh, were added, removed, disabled or deactivated.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "backend/sdl/draw_list.h"
#include "backend/sdl/frustum.h"
#include "backend/sdl/host_mesh_source.h"
#include "platform/game_object.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/renderer_list.h"
#include "platform/scene.h"
#include "platform/transform.h"

using namespace hollowfen;

namespace {

using Place = std::tuple<float, float, float>;

// The world translation sits in the matrix's fourth column. A tuple can be ordered with <, which
// glm vectors cannot, so the lists of places can be sorted.
Place PlaceOf(const glm::mat4& model) { return {model[3].x, model[3].y, model[3].z}; }

// Equality compares the vectors element by element, so both sides must be sorted first. Places
// that occur twice count twice.
struct Drawn {
  std::vector<Place> seen, casters;
  bool operator==(const Drawn&) const = default;
};

// With sun false, no casters are gathered on either side of the comparison.
struct Lens {
  std::string name;
  glm::mat4 view_proj;
  bool sun;
};

// A square box 2 * half wide, centred on the given point. The eye is about 103 units from it (the
// length of (-40, 90, 30)), so a depth of 250 reaches some 147 units beyond the point.
Frustum Sun(const glm::vec3& at, float half) {
  const glm::mat4 view = glm::lookAtLH(at + glm::vec3(-40, 90, 30), at, glm::vec3(0, 1, 0));
  return Frustum::FromMatrix(glm::orthoLH_NO(-half, half, -half, half, 0.0f, 250.0f) * view);
}

// Up is +y, so eye and target must not be exactly above one another. The lens from above therefore
// keeps its eye one unit off in z.
glm::mat4 Perspective(const glm::vec3& eye, const glm::vec3& target, float far = 150.0f) {
  return glm::perspectiveLH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, far) *
         glm::lookAtLH(eye, target, glm::vec3(0, 1, 0));
}

class DrawListCullingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Trees on a plain, across cell edges and both sides of the origin; the
    // ground's box is larger than a cell.
    GameObject* ground = scene.CreateObject("ground");
    auto* plane = ground->AddComponent<MeshFilter>();
    plane->primitive = PrimitiveType::Plane;
    plane->size = {300, 1, 300};
    ground->AddComponent<MeshRenderer>();
    for (int i = 0; i < 24; ++i)
      for (int j = 0; j < 24; ++j) {
        GameObject* tree = scene.CreateObject("tree");
        // The shear keeps rows from lining up with the axes. The first tree stands at (-63.6, 0,
        // -63.6), the last at (62.9, 0, 51.4).
        tree->transform().SetPosition({(i - 12) * 5.3f + 0.2f * j, 0, (j - 12) * 5.3f - 0.3f * i});
        // The trunk must be added before the cone: the test reaches them as child 0 and child 1.
        // Where i + j divides by 7, as at 3 and 4, the trunk casts no shadow, so the casters
        // differ from what merely lies in the sun's box.
        Part(tree, PrimitiveType::Cylinder, 1, (i + j) % 7 != 0);
        Part(tree, PrimitiveType::Cone, 3, true);
        trees.push_back(tree);
      }
  }
  // The offset is local to the tree, so moving the tree moves its parts without touching their own
  // transforms.
  MeshRenderer* Part(GameObject* tree, PrimitiveType shape, float y, bool casts) {
    GameObject* g = scene.CreateObject("part", tree);
    g->transform().SetLocalPosition({0, y, 0});
    g->AddComponent<MeshFilter>()->primitive = shape;
    auto* r = g->AddComponent<MeshRenderer>();
    r->cast_shadows = casts;
    r->material().color = shape == PrimitiveType::Cone ? glm::vec4(0, 1, 0, 1) : glm::vec4(0.5f, 0.3f, 0.1f, 1);
    return r;
  }

  // Gathers the places from all batches. Sorting throws away batch and depth order, which this
  // test does not compare.
  Drawn ByList(const Lens& lens, const Frustum& sun) {
    list.Build(scene, Frustum::FromMatrix(lens.view_proj), glm::vec3(0), lens.sun ? &sun : nullptr, meshes);
    Drawn d;
    for (const auto* batches : {&list.opaque, &list.transparent})
      for (const DrawBatch& b : *batches)
        for (uint32_t i = 0; i < b.count; ++i) d.seen.push_back(PlaceOf(list.instances[b.first + i].model));
    for (const DrawBatch& b : list.casters)
      for (uint32_t i = 0; i < b.count; ++i) d.casters.push_back(PlaceOf(list.instances[b.first + i].model));
    std::sort(d.seen.begin(), d.seen.end());
    std::sort(d.casters.begin(), d.casters.end());
    return d;
  }
  // Every renderer tested on its own.
  Drawn OneByOne(const Lens& lens, const Frustum& sun) {
    const Frustum view = Frustum::FromMatrix(lens.view_proj);
    Drawn d;
    for (MeshRenderer* r : scene.Service<RendererList>().renderers()) {
      // A renderer without a filter or a mesh has nothing to draw, so it may appear in neither
      // list.
      if (!r->filter() || !r->filter()->mesh()) continue;
      const Place at = PlaceOf(r->transform().localToWorldMatrix());
      // View and sun are tested separately: a renderer behind the camera can still be a caster,
      // and one in view may cast nothing.
      if (view.Intersects(r->bounds())) d.seen.push_back(at);
      if (lens.sun && r->cast_shadows && sun.Intersects(r->bounds())) d.casters.push_back(at);
    }
    std::sort(d.seen.begin(), d.seen.end());
    std::sort(d.casters.begin(), d.casters.end());
    return d;
  }
  void ExpectSameForEveryLens(const std::string& when) {
    const std::vector<Lens> lenses = {
        {"at the middle, looking along +z", Perspective({0, 2, 0}, {0, 2, 10}), true},
        {"from above, looking down", Perspective({3, 80, 1}, {3, 0, 0}), true},
        {"low, across the cells' edges", Perspective({-70, 1, -70}, {10, 0, 10}), false},
        {"from outside, short", Perspective({-200, 5, 0}, {0, 5, 0}, 120.0f), true},
        {"away from everything", Perspective({0, 5, -100}, {0, 5, -200}), false},
        {"orthographic, from the side",
         glm::orthoLH_NO(-30.0f, 30.0f, -10.0f, 10.0f, 0.1f, 200.0f) *
             glm::lookAtLH(glm::vec3(0, 5, -100), glm::vec3(0, 5, 0), glm::vec3(0, 1, 0)),
         true},
    };
    // One sun box for every lens, 50 wide on a plain of trees over 120 wide, so many trees lie
    // outside it.
    const Frustum sun = Sun({5, 0, 5}, 25.0f);
    for (const Lens& lens : lenses) {
      const Drawn expected = OneByOne(lens, sun);
      const Drawn got = ByList(lens, sun);
      // The sizes are compared first for a readable failure. The full comparison below also
      // catches equal counts at different places.
      EXPECT_EQ(got.seen.size(), expected.seen.size()) << when << ", " << lens.name;
      EXPECT_EQ(got.casters.size(), expected.casters.size()) << when << ", " << lens.name;
      EXPECT_TRUE(got == expected) << when << ", " << lens.name;
    }
  }

  Scene scene{"culling"};
  HostMeshSource meshes;
  // Reused for every build in a test, so anything it wrongly kept from an earlier scene state
  // shows up as a difference.
  DrawList list;
  // Filled row by row: tree (i, j) is at i * 24 + j, so index 50 is i = 2, j = 2.
  std::vector<GameObject*> trees;
};

TEST_F(DrawListCullingTest, DrawsWhatTestingEachRendererDrawsAsTheSceneChanges) {
  // Checking before any change means the later checks run on a list and scene that have been
  // through builds already.
  ExpectSameForEveryLens("at the start");

  // Moved across the map (into cells the lenses see, out of ones they see),
  // nudged within a cell, moved through the parent, scaled up, turned.
  trees[0]->transform().SetPosition({2, 0, 12});
  // Ten units in front of the eye of the lens from outside, and beyond the ground's edge at -150.
  trees[1]->transform().SetPosition({-190, 0, 3});
  trees[50]->transform().SetPosition(trees[50]->transform().position() + glm::vec3(0.3f, 0, 0));
  trees[51]->transform().SetLocalScale(glm::vec3(6.0f));
  // The parts sit straight above the tree's origin, so the turn swings them out sideways: their
  // world places change while their local ones do not.
  trees[52]->transform().Rotate({0, 0, 90});
  // Only the cone goes up; its trunk stays where it was.
  trees[53]->transform().GetChild(1)->SetLocalPosition({0, 40, 0});
  ExpectSameForEveryLens("after moves");

  // Another mesh: bigger primitive fields, a primitive swapped for none.
  auto* big = trees[60]->transform().GetChild(1)->gameObject().GetComponent<MeshFilter>();
  // No transform changes here, so watching for moves alone would leave the old, smaller bounds in
  // use. Rebuild() has to follow the new value.
  big->radius = 30;
  big->Rebuild();
  trees[61]->transform().GetChild(0)->gameObject().GetComponent<MeshFilter>()->primitive = PrimitiveType::None;
  trees[61]->transform().GetChild(0)->gameObject().GetComponent<MeshFilter>()->Rebuild();
  ExpectSameForEveryLens("after mesh changes");

  // A filter taken away, and one given to a renderer that had none: a box of
  // 60 around a point outside some lenses.
  scene.DestroyImmediate(trees[62]->transform().GetChild(1)->gameObject().GetComponent<MeshFilter>());
  GameObject* late = scene.CreateObject("late");
  late->transform().SetPosition({-30, 0, -30});
  // The renderer exists for one whole check before it gets a filter, so the filter's later arrival
  // has to be noticed without the renderer being added again.
  late->AddComponent<MeshRenderer>();
  ExpectSameForEveryLens("after a filter went");
  auto* late_filter = late->AddComponent<MeshFilter>();
  late_filter->primitive = PrimitiveType::Box;
  // Reaches from -60 to 0 in x and z, so it can be in view where its centre is not.
  late_filter->size = glm::vec3(60.0f);
  ExpectSameForEveryLens("after a filter came");

  // Added, removed, disabled, deactivated, re-enabled elsewhere.
  GameObject* added = scene.CreateObject("tree");
  added->transform().SetPosition({1, 0, 20});
  Part(added, PrimitiveType::Sphere, 1, true);
  // The pointer in trees[2] is dead from here on; later steps must not use it.
  scene.DestroyImmediate(trees[2]);
  // Switches off one trunk's renderer alone, while the next two steps deactivate whole trees.
  trees[3]->transform().GetChild(0)->gameObject().GetComponent<MeshRenderer>()->SetEnabled(false);
  trees[4]->SetActive(false);
  trees[5]->SetActive(false);
  ExpectSameForEveryLens("after adding and removing");
  // Moved while inactive, so the new place must be picked up when the tree comes back.
  trees[5]->transform().SetPosition({0, 0, 8});
  trees[5]->SetActive(true);
  ExpectSameForEveryLens("after coming back somewhere else");
}

TEST_F(DrawListCullingTest, CellsHoldTheirMembersAndTheGroundIsTestedOnItsOwn) {
  // The build comes before the cells are read, so they are looked at as a frame would leave them.
  list.Build(scene, Frustum::FromMatrix(Perspective({0, 2, 0}, {0, 2, 10})), glm::vec3(0), nullptr, meshes);
  const auto& cells = scene.Service<RendererList>().Cells();
  size_t filed = 0, loose = 0;
  for (const RendererList::Cell& cell : cells) {
    filed += cell.members.size();
    for (const MeshRenderer* r : cell.members) {
      const Bounds& b = r->bounds();
      // Members of a loose cell are only counted; the containment check below does not apply to
      // them.
      if (cell.loose) {
        ++loose;
        continue;
      }
      // Boxes are axis-aligned, so holding both corners means holding the whole box. Skipping a
      // cell by its bounds can then never lose a visible member.
      EXPECT_TRUE(cell.bounds.Contains(b.min()) && cell.bounds.Contains(b.max()));
    }
  }
  // 576 trees of two parts and the ground make 1153. A renderer left out or filed twice would
  // change the sum.
  EXPECT_EQ(filed, scene.Service<RendererList>().renderers().size());
  EXPECT_EQ(loose, 1u);  // the ground
  // One huge cell would pass the containment check too; this makes sure the trees really are
  // spread over many.
  EXPECT_GT(cells.size(), 20u);
}

}  // namespace
