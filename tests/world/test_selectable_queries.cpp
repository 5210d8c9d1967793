// The nearest-object queries over the active selectables: strict ranges,
// ties to the earlier entry, and what each query accepts.
#include "world/world_fixture.h"

using namespace hollowfen;
using namespace hollowfen::testing_world;

namespace {

class SelectableQueries : public WorldTest {};

TEST_F(SelectableQueries, RangeIsStrictAndTiesGoToTheEarlierEntry) {
  Selectable* a = MakeSelectable({3, 0, 0});
  Selectable* b = MakeSelectable({0, 0, 3});  // same distance, later in active_list
  Selectable* far = MakeSelectable({0, 5, 0});

  struct Case {
    glm::vec3 from;
    float range;
    Selectable* expected;
    const char* why;
  };
  const Case cases[] = {
      {{0, 0, 0}, 10, a, "tie: the earlier entry"},    {{0, 0, 0}, 3, nullptr, "exactly at the range: not found"},
      {{0, 0, 0}, 3.001f, a, "just inside the range"}, {{0, 0, 2.9f}, 10, b, "nearer wins whatever the order"},
      {{0, 5, 0.5f}, 1, far, "only one in range"},
  };
  for (const Case& c : cases) EXPECT_EQ(Selectable::GetNearest(c.from, c.range), c.expected) << c.why;

  // Turning the earlier one off and on puts it last: the tie now goes to b.
  a->SetActive(false, false);
  a->SetActive(true, false);
  EXPECT_EQ(Selectable::active_list.back(), a);
  EXPECT_EQ(Selectable::GetNearest({0, 0, 0}, 10), b);
}

TEST_F(SelectableQueries, EachQueryAcceptsOnlyItsKind) {
  GroupData* fire = Group("fire");
  GroupData* water = Group("water");

  Selectable* plain = MakeSelectable({1, 0, 0});
  Selectable* listened = MakeSelectable({2, 0, 0});
  listened->onUse.AddListener([](PlayerCharacter*) {});
  Selectable* hovered = MakeSelectable({3, 0, 0});
  hovered->is_hovered = true;
  Selectable* pond =
      MakeSelectable({4, 0, 0}, "", [&](GameObject& g) { g.GetComponent<Selectable>()->groups = {water}; });
  Selectable* near_use = MakeSelectable({2.5f, 0, 0});
  near_use->use_range = 3;

  const glm::vec3 o(0.0f);
  EXPECT_EQ(Selectable::GetNearest(o, 99), plain);
  EXPECT_EQ(Selectable::GetNearestInteractable(o, 99), listened);
  EXPECT_EQ(Selectable::GetNearestHover(o, 99), hovered);
  EXPECT_EQ(Selectable::GetNearestGroup(water, o, 99), pond);
  EXPECT_EQ(Selectable::GetNearestGroup(fire, o, 99), nullptr);
  EXPECT_EQ(Selectable::GetNearestGroup(std::vector<const GroupData*>{fire, water}, o, 99), pond);
  EXPECT_EQ(Selectable::GetNearestGroup(std::vector<const GroupData*>{}, o, 99), nullptr);

  // use_range 2 at distance 1 (plain) qualifies; the ones at 2, 3 and 4 do not,
  // near_use (3 at 2.5) does but plain is nearer.
  EXPECT_EQ(Selectable::GetNearestUseRange(o, 99), plain);
  plain->use_range = 0.5f;
  EXPECT_EQ(Selectable::GetNearestUseRange(o, 99), near_use);
  near_use->use_range = 2;  // 2.5 away with use_range 2: never, whatever the range
  EXPECT_EQ(Selectable::GetNearestUseRange(o, 99), nullptr);

  // Groups added at run time count; the authored list does not change.
  plain->AddGroup(fire);
  plain->AddGroup(fire);
  EXPECT_EQ(plain->active_groups.size(), 1u);
  EXPECT_EQ(Selectable::GetNearestGroup(fire, o, 99), plain);
  plain->RemoveGroup(fire);
  EXPECT_FALSE(plain->HasGroup(fire));
  EXPECT_TRUE(plain->groups.empty());

  // A disabled selectable or an inactive object is skipped.
  plain->SetEnabled(false);
  listened->gameObject().SetActive(false);
  EXPECT_EQ(Selectable::GetNearest(o, 99), near_use);
  EXPECT_EQ(Selectable::GetNearestInteractable(o, 99), nullptr);
}

TEST_F(SelectableQueries, ByUidOnlyAmongActiveOnes) {
  Selectable* chest = MakeSelectable({0, 0, 0}, "chest_1");
  MakeSelectable({1, 0, 0});
  EXPECT_EQ(Selectable::GetByUID("chest_1"), chest);
  EXPECT_EQ(Selectable::GetByUID(""), nullptr);
  EXPECT_EQ(Selectable::GetByUID("nothing"), nullptr);
  EXPECT_EQ(chest->GetUID(), "chest_1");
  chest->SetActive(false, false);
  EXPECT_EQ(Selectable::GetByUID("chest_1"), nullptr);
  EXPECT_EQ(Selectable::GetAll().size(), 2u);
  EXPECT_EQ(Selectable::GetAllActive().size(), 1u);
}

TEST_F(SelectableQueries, RemovalLeavesBothListsAndDestroyCallsBackAtOnce) {
  Selectable* s = MakeSelectable({0, 0, 0});
  int destroyed = 0;
  s->onDestroy.AddListener([&] { ++destroyed; });
  Ref<Selectable> ref(s);
  s->Destroy(5);
  EXPECT_EQ(destroyed, 1);
  Step(4.9f);
  ASSERT_TRUE(ref);
  EXPECT_EQ(Selectable::GetNearest({0, 0, 0}, 1), s);
  Step(0.2f);
  EXPECT_FALSE(ref);
  EXPECT_TRUE(Selectable::selectable_list.empty());
  EXPECT_TRUE(Selectable::active_list.empty());
}

}  // namespace
