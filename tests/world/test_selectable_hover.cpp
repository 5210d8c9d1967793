// Hovering a selectable, its outline (authored or made from its meshes) and
// the merge indicator made for objects with groups.
#include "data/game_data.h"
#include "data/the_data.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "world/world_fixture.h"

using namespace hollowfen;
using namespace hollowfen::testing_world;

namespace {

// Checks what a selectable displays around itself: the hover state, the outline and the merge
// indicator. Pointing, build mode and the indicator's target go through WorldLinks, where the
// tests put their own functions. Outlines and indicators are made while the scene runs, so the
// fields they depend on are set in the build callback, a frame is stepped, and only then are the
// results looked up.
class SelectableHover : public WorldTest {};

TEST_F(SelectableHover, OutlineFollowsTheHoverOneFrameLate) {
  bool pointing = false, building = false;
  // The match is by name, so this test depends on MakeSelectable calling its object "Selectable".
  WorldLinks::Get().is_in_raycast = [&](const GameObject& g) { return pointing && g.name == "Selectable"; };
  WorldLinks::Get().is_build_mode = [&] { return building; };
  GameObject* line = nullptr;
  Selectable* s = MakeSelectable({0, 0, 0}, "", [&](GameObject& g) {
    line = scene_->CreateObject("Outline", &g);
    g.GetComponent<Selectable>()->outline = line;
  });

  struct Frame {
    bool pointing, building, hovered, outline_shown;
  };
  // Each row gives the input of one frame and the state after it. In the fourth, build mode ends
  // the hover at once, while the outline still shows the hover of the third and goes out in the
  // fifth.
  const Frame frames[] = {
      {false, false, false, false}, {true, false, true, false},  // hovered now, the outline shows next frame
      {true, false, true, true},    {true, true, false, true},   // build mode: no hover
      {true, true, false, false},   {false, false, false, false},
  };
  for (const Frame& f : frames) {
    pointing = f.pointing;
    building = f.building;
    scene_->Step(kDt);
    EXPECT_EQ(s->IsHovered(), f.hovered);
    EXPECT_EQ(line->activeSelf(), f.outline_shown);
  }
  EXPECT_EQ(Selectable::GetNearestHover({0, 0, 0}, 999), nullptr);
}

TEST_F(SelectableHover, OutlineIsMadeFromEveryMesh) {
  Material glow;
  glow.color = {1, 1, 0, 1};
  Selectable* s = MakeSelectable({2, 0, 0}, "", [&](GameObject& g) {
    // The scale also stretches the leaf's offset: (2, 0, 0) + 2 * (0, 1, 0) gives the (2, 2, 0)
    // expected for its copy.
    g.transform().SetLocalScale(glm::vec3(2.0f));
    g.AddComponent<MeshFilter>()->primitive = PrimitiveType::Box;
    // With two material slots, the copy must carry the glow twice, or part of the mesh would have
    // no outline material.
    g.AddComponent<MeshRenderer>()->materials.resize(2);
    GameObject* leaf = scene_->CreateObject("Leaf", &g);
    leaf->transform().SetLocalPosition({0, 1, 0});
    leaf->AddComponent<MeshFilter>()->primitive = PrimitiveType::Sphere;
    leaf->AddComponent<MeshRenderer>();
    auto* sel = g.GetComponent<Selectable>();
    sel->generate_outline = true;
    sel->outline_material = glow;
  });
  scene_->Step(kDt);

  GameObject* line = s->outline.get();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->name, "OutlineMesh");
  EXPECT_FALSE(line->activeSelf());  // not hovered
  // The outline is switched off at this point, so the search has to include inactive objects.
  const auto renderers = line->GetComponentsInChildren<MeshRenderer>(true);
  ASSERT_EQ(renderers.size(), 2u);
  EXPECT_EQ(renderers[0]->materials, (std::vector<Material>{glow, glow}));
  EXPECT_EQ(renderers[1]->materials, std::vector<Material>{glow});
  for (const MeshRenderer* r : renderers) {
    EXPECT_FALSE(r->cast_shadows);
    EXPECT_FALSE(r->receive_shadows);
    EXPECT_TRUE(r->outline);  // drawn as a line around the mesh, not over it
    EXPECT_EQ(r->outline_color, glow.color);
  }
  // Each copy sits where its original is, at its size.
  EXPECT_EQ(line->transform().parent(), &s->transform());
  // The parent already scales by 2, so the copy must add no scale of its own; repeating the 2
  // would give 4.
  EXPECT_EQ(line->transform().lossyScale(), glm::vec3(2.0f));
  const Transform& leaf_copy = renderers[1]->transform();
  EXPECT_EQ(leaf_copy.parent(), &line->transform());
  EXPECT_LT(glm::distance(leaf_copy.position(), glm::vec3(2, 2, 0)), 1e-5f);
  EXPECT_EQ(leaf_copy.lossyScale(), glm::vec3(2.0f));

  // Without a material nothing is made.
  Selectable* plain = MakeSelectable({0, 0, 0}, "", [](GameObject& g) {
    g.AddComponent<MeshRenderer>();
    g.GetComponent<Selectable>()->generate_outline = true;
  });
  scene_->Step(kDt);
  EXPECT_EQ(plain->outline.get(), nullptr);
}

TEST_F(SelectableHover, ObjectsWithGroupsGetAMergeIndicator) {
  // The scene reaches the tuning and the marker by pointer. As locals they die when the test body
  // ends, before the fixture's scene_ would, hence the explicit reset in the last line.
  GameData tuning;
  Template marker;
  marker.name = "merge_fx";
  marker.root.name = "MergeFX";
  tuning.item_merge_fx = &marker;
  // Built before the selectables, so that the tuning can be found when they make their indicators.
  Build("Data", {0, 0, 0}, [&](GameObject& g) { g.AddComponent<TheData>()->data = &tuning; });
  std::vector<Selectable*> targets;
  WorldLinks::Get().set_merge_fx_target = [&](GameObject&, Selectable& s) { targets.push_back(&s); };

  GroupData* fire = Group("fire");
  Selectable* campfire =
      MakeSelectable({3, 0, 1}, "", [&](GameObject& g) { g.GetComponent<Selectable>()->groups = {fire}; });
  MakeSelectable({5, 0, 0});  // no groups: no indicator
  scene_->Step(kDt);

  GameObject* fx = scene_->Find("FX");
  ASSERT_NE(fx, nullptr);
  ASSERT_EQ(fx->transform().childCount(), 1);
  EXPECT_EQ(fx->transform().GetChild(0)->position(), glm::vec3(3, 0, 1));
  EXPECT_EQ(targets, std::vector<Selectable*>{campfire});

  // A second one shares the holder; a new holder is made once it is gone.
  MakeSelectable({0, 0, 0}, "", [&](GameObject& g) { g.GetComponent<Selectable>()->groups = {fire}; });
  scene_->Step(kDt);
  EXPECT_EQ(fx->transform().childCount(), 2);
  // Destroyed at once, so a remembered pointer to the old holder would now be stale.
  scene_->DestroyImmediate(fx);
  MakeSelectable({0, 0, 0}, "", [&](GameObject& g) { g.GetComponent<Selectable>()->groups = {fire}; });
  scene_->Step(kDt);
  ASSERT_NE(scene_->Find("FX"), nullptr);
  // The count is 1 and not 3: the two earlier objects lost their indicators with the old holder
  // and do not make them again.
  EXPECT_EQ(scene_->Find("FX")->transform().childCount(), 1);
  scene_.reset();  // before the tuning it points at goes
}

}  // namespace
