// The action framework: which operation runs when a world object is used,
// how automatic and merge actions are found, the merge defaults, and action
// assets loaded from content.
#include <fstream>

#include "actions/a_action.h"
#include "actions/m_action.h"
#include "platform/asset_database.h"
#include "support/test_dir.h"
#include "ui/item_slot.h"
#include "world/world_fixture.h"

namespace hollowfen::testing_actions {

using testing_world::kDt;
using testing_world::WorldTest;

// Shared record of what ran, in order. The DoAction overrides are const and have no link to the
// test, so they write here; the fixture empties it around each test.
std::vector<std::string> calls;

// Automatic, with a condition set per asset.
class TestAuto : public AAction {
 public:
  HF_ASSET_TYPE(TestAuto)
  bool allowed = true;
  using AAction::CanDoAction;
  using AAction::DoAction;
  // The prefix names the kind of action and the title the asset, so one string shows which
  // override ran on which action.
  void DoAction(PlayerCharacter*, Selectable*) const override { calls.push_back("auto " + title); }
  bool CanDoAction(PlayerCharacter*, Selectable*) const override { return allowed; }
};

// A subclass of an automatic action is automatic too.
class TestAutoChild : public TestAuto {
 public:
  HF_ASSET_TYPE(TestAutoChild)
};

// Offered in the menu only.
class TestMenu : public SAction {
 public:
  HF_ASSET_TYPE(TestMenu)
  using SAction::DoAction;
  // No test expects a "menu" entry: such an action is only offered through the selector, so
  // finding one would mean Use had run it directly.
  void DoAction(PlayerCharacter*, Selectable*) const override { calls.push_back("menu " + title); }
};

// The two overloads record different words, so a test can tell a merge with another slot from a
// merge with a world object.
class TestMerge : public MAction {
 public:
  HF_ASSET_TYPE(TestMerge)
  using MAction::DoAction;
  void DoAction(PlayerCharacter*, SlotView*, SlotView*) const override { calls.push_back("slots " + title); }
  void DoAction(PlayerCharacter*, SlotView*, Selectable*) const override { calls.push_back("object " + title); }
};

// Registration makes these types loadable by name from the JSON in ActionAssetsLoadFromContent.
// `allowed` is registered on TestAuto only, and TestAutoChild takes it from there.
HF_REGISTER_ASSET(TestAuto, AAction, HF_FIELD(allowed))
HF_REGISTER_ASSET(TestAutoChild, TestAuto)
HF_REGISTER_ASSET(TestMenu, SAction)
HF_REGISTER_ASSET(TestMerge, MAction)

namespace {

// World scene with a fire group, a water group and a meat item, whose UI links write to `calls`
// instead of opening anything. Tests build actions, slots and selectables with the helpers and
// then compare the record.
class ActionFramework : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    calls.clear();
    fire_ = Group("fire");
    water_ = Group("water");
    meat_ = Define("meat");
    WorldLinks& links = WorldLinks::Get();
    // Reads selected_ at the time of the call, so a test can change the selection after SetUp.
    links.selected_item_slot = [this] { return selected_; };
    links.cancel_selection = [] { calls.push_back("cancel"); };
    links.show_action_selector = [](Selectable&, PlayerCharacter*, const glm::vec3& pos) {
      // Only x is recorded, cut to an int: a use at (7, 0, 0) gives "selector at 7".
      calls.push_back("selector at " + std::to_string(static_cast<int>(pos.x)));
    };
  }
  void TearDown() override {
    WorldTest::TearDown();
    calls.clear();
  }

  // The fixture owns the action in actions_, so the returned pointer stays good for the whole
  // test, also inside item and object lists. `tune` sets its fields before anyone sees it.
  template <typename A> A* Action(const std::string& title, const std::function<void(A&)>& tune = nullptr) {
    auto a = std::make_unique<A>();
    a->title = title;
    if (tune) tune(*a);
    A* raw = a.get();
    actions_.push_back(std::move(a));
    return raw;
  }
  // A null item gives an empty slot with quantity 0.
  ItemSlot* Slot(const ItemData* item) {
    ItemSlot* slot = scene_->CreateObject("Slot")->AddComponent<ItemSlot>();
    slot->item = item;
    slot->quantity = item ? 1 : 0;
    return slot;
  }
  // A selectable in the fire group with the given actions. Its onUse listener writes to `calls`,
  // which shows where onUse falls in relation to the action.
  Selectable* Fire(std::vector<const SAction*> actions) {
    Selectable* s = MakeSelectable({0, 0, 0}, "", [&](GameObject& g) {
      auto* sel = g.GetComponent<Selectable>();
      sel->groups = {fire_};
      sel->actions = std::move(actions);
    });
    s->onUse.AddListener([](PlayerCharacter*) { calls.push_back("onUse"); });
    return s;
  }

  GroupData* fire_ = nullptr;
  GroupData* water_ = nullptr;
  ItemData* meat_ = nullptr;
  ItemSlot* selected_ = nullptr;
  std::vector<std::unique_ptr<SAction>> actions_;
};

using Calls = std::vector<std::string>;

TEST_F(ActionFramework, UsePrefersMergeThenAutomaticThenMenuAndAlwaysCallsOnUse) {
  auto* cook = Action<TestMerge>("cook", [&](TestMerge& m) { m.merge_target = fire_; });
  auto* fill = Action<TestMerge>("fill", [&](TestMerge& m) { m.merge_target = water_; });
  auto* warm = Action<TestAuto>("warm");
  auto* cold = Action<TestAuto>("cold", [](TestAuto& a) { a.allowed = false; });
  auto* look = Action<TestMenu>("look");

  struct Case {
    std::vector<const SAction*> item_actions;  // what the selected item lists
    // Kept apart from item_actions, so that an item with a fitting merge action can exist without
    // being selected.
    bool item_selected;
    std::vector<const SAction*> object_actions;
    Calls expected;
    const char* why;
  };
  // The lists are compared whole, so they also fix the order: "cancel" follows a merge and appears
  // only there, and onUse comes last. In the fourth row `cold` stands first but refuses, so `warm`
  // runs; in the fifth nothing automatic is left and the selector opens.
  const Case cases[] = {
      {{cook}, true, {warm, look}, {"object cook", "cancel", "onUse"}, "merge first"},
      {{fill}, true, {warm, look}, {"auto warm", "onUse"}, "merge target not on the object"},
      {{cook}, false, {warm, look}, {"auto warm", "onUse"}, "no selected item"},
      {{}, true, {cold, warm}, {"auto warm", "onUse"}, "first automatic action that may run"},
      {{}, true, {cold, look}, {"selector at 7", "onUse"}, "automatic refused: the menu"},
      {{}, true, {}, {"onUse"}, "nothing to do: only onUse"},
  };
  for (const Case& c : cases) {
    calls.clear();
    // The actions belong to the shared item definition, not to the slot, so every case has to set
    // them anew.
    meat_->actions = c.item_actions;
    ItemSlot* slot = Slot(meat_);
    selected_ = c.item_selected ? slot : nullptr;
    Selectable* fire = Fire(c.object_actions);
    fire->Use(nullptr, {7, 0, 0});
    EXPECT_EQ(calls, c.expected) << c.why;
    // Each case makes its own fire at the same spot, so the old one is removed first.
    fire->Destroy();
    Step(kDt);
  }

  // A disabled selectable ignores use altogether.
  calls.clear();
  Selectable* off = Fire({warm});
  // `warm` would run if the object were enabled; the empty record shows that onUse is not called
  // either.
  off->SetEnabled(false);
  off->Use(nullptr, {0, 0, 0});
  EXPECT_TRUE(calls.empty());
}

TEST_F(ActionFramework, MergeWhoseConditionFailsFallsBackToTheMenu) {
  // The item's merge action applies to the fire group, but the object lost it
  // between the lookup and the test: only slot actions there, so the menu.
  auto* cook = Action<TestMerge>("cook", [&](TestMerge& m) { m.merge_target = fire_; });
  auto* look = Action<TestMenu>("look");
  meat_->actions = {cook};
  selected_ = Slot(meat_);
  Selectable* fire = Fire({look});
  // Confirms that the merge would apply, so the result below comes from the lost group and not
  // from a faulty setup.
  EXPECT_EQ(meat_->FindMergeAction(fire), cook);
  fire->RemoveGroup(fire_);
  fire->Use(nullptr, {3, 0, 0});
  // No "cancel" here: the selection is dropped only when a merge has run.
  EXPECT_EQ(calls, (Calls{"selector at 3", "onUse"}));
}

TEST_F(ActionFramework, FindAutoActionSkipsWhatIsNotAutomatic) {
  auto* cold = Action<TestAuto>("cold", [](TestAuto& a) { a.allowed = false; });
  auto* child = Action<TestAutoChild>("child");
  auto* merge = Action<TestMerge>("merge");
  auto* look = Action<TestMenu>("look");
  // The order matters: `look` and `merge` are the wrong kind and `cold` refuses, so the search
  // must pass all three to reach `child`, which counts as automatic through its base class.
  Selectable* s = Fire({look, merge, cold, child});
  EXPECT_EQ(s->FindAutoAction(nullptr), child);
  EXPECT_TRUE(s->CanInteractWith());
  Selectable* none = Fire({look, merge});
  EXPECT_EQ(none->FindAutoAction(nullptr), nullptr);
}

TEST_F(ActionFramework, FindMergeActionTakesTheFirstMatchOfEitherKind) {
  auto* menu = Action<TestMenu>("menu");
  auto* first = Action<TestMerge>("first", [&](TestMerge& m) { m.merge_target = fire_; });
  auto* second = Action<TestMerge>("second", [&](TestMerge& m) { m.merge_target = fire_; });
  auto* watery = Action<TestMerge>("watery", [&](TestMerge& m) { m.merge_target = water_; });
  // `menu` and `watery` stand ahead of the fire actions, so a match on coal has to skip a plain
  // action and a merge for another group. `first` and `second` both fit, and list order decides.
  meat_->actions = {menu, watery, first, second};

  ItemData* coal = Define("coal");
  coal->groups = {fire_};
  ItemData* stone = Define("stone");
  EXPECT_EQ(meat_->FindMergeAction(coal), first);
  EXPECT_EQ(meat_->FindMergeAction(stone), nullptr);
  // The cast picks the overload; a bare nullptr would fit both the item and the selectable
  // version.
  EXPECT_EQ(meat_->FindMergeAction(static_cast<const ItemData*>(nullptr)), nullptr);

  Selectable* fire = Fire({});
  Selectable* pond = MakeSelectable({1, 0, 0});
  pond->AddGroup(water_);
  EXPECT_EQ(meat_->FindMergeAction(fire), first);
  // The same list gives another action here, because the pond has only the water group.
  EXPECT_EQ(meat_->FindMergeAction(pond), watery);
  EXPECT_EQ(meat_->FindMergeAction(static_cast<const Selectable*>(nullptr)), nullptr);
}

TEST_F(ActionFramework, MergeDefaults) {
  auto* cook = Action<TestMerge>("cook", [&](TestMerge& m) { m.merge_target = fire_; });
  ItemData* coal = Define("coal");
  coal->groups = {fire_};
  ItemSlot* with_coal = Slot(coal);
  ItemSlot* with_meat = Slot(meat_);
  ItemSlot* empty = Slot(nullptr);

  // Condition on another slot: its item must have the group.
  EXPECT_TRUE(cook->CanDoAction(nullptr, with_coal));
  EXPECT_FALSE(cook->CanDoAction(nullptr, with_meat));
  EXPECT_FALSE(cook->CanDoAction(nullptr, empty));
  EXPECT_FALSE(cook->CanDoAction(nullptr, static_cast<ItemSlot*>(nullptr)));

  // Picked from the item's menu: merges with the nearest object of the group
  // within 999 of the character, or does nothing.
  WorldLinks::Get().character_position = [](PlayerCharacter*) { return glm::vec3(0.0f); };
  // No object of the fire group exists yet, so this call must record nothing.
  cook->DoAction(nullptr, with_meat);
  // The range excludes its end: distance 999 is too far, while 998 below is accepted.
  Fire({})->transform().SetPosition({0, 0, 999});  // exactly at the range
  cook->DoAction(nullptr, with_meat);
  EXPECT_TRUE(calls.empty());
  Selectable* far_fire = Fire({});
  far_fire->transform().SetPosition({0, 0, 998});
  cook->DoAction(nullptr, with_meat);
  // A single entry, as the two earlier calls added none. "object" shows that the call made on a
  // slot ended in the overload for world objects.
  EXPECT_EQ(calls, (Calls{"object cook"}));
  EXPECT_TRUE(cook->CanDoAction(nullptr, far_fire));
  // A selectable made without groups fails the test that far_fire passes.
  EXPECT_FALSE(cook->CanDoAction(nullptr, MakeSelectable({0, 0, 0})));
  EXPECT_FALSE(cook->CanDoAction(nullptr, static_cast<Selectable*>(nullptr)));

  // The plain base kinds do nothing and allow everything.
  const SAction plain;
  EXPECT_TRUE(plain.CanDoAction(nullptr, far_fire));
  // The slot holds meat, which has no groups, so the base kind cannot be checking for one.
  EXPECT_TRUE(plain.CanDoAction(nullptr, with_meat));
}

// Action assets come from content/Actions by their "type" and are listed by
// items and by objects of a scene.
TEST_F(ActionFramework, ActionAssetsLoadFromContent) {
  const testing_support::TestDir dir;
  const auto root = dir / "content";
  std::filesystem::create_directories(root / "Actions");
  std::filesystem::create_directories(root / "Groups");
  std::filesystem::create_directories(root / "Items");
  std::filesystem::create_directories(root / "Templates");
  // The temporary stream closes at the end of the statement, so each file is complete before the
  // load reads it.
  auto write = [&](const std::string& path, const std::string& text) { std::ofstream(root / path) << text; };
  write("Groups/fire.json", R"({ "group_id": "fire" })");
  // The file has no id of its own; the action is found below as "cook", the file name without its
  // extension, while "Cook" is just the title.
  write("Actions/cook.json", R"({ "type": "TestMerge", "title": "Cook", "merge_target": "fire" })");
  write("Actions/warm.json", R"({ "type": "TestAutoChild", "title": "Warm", "allowed": false })");
  write("Actions/look.json", R"({ "type": "SAction", "title": "Look" })");
  write("Items/meat.json", R"({ "id": "meat", "actions": ["look", "cook"] })");
  write("Templates/campfire.json", R"({ "components": [{ "type": "Selectable", "actions": ["warm", "look"],
                                      "groups": ["fire"] }] })");

  AssetDatabase::Load(root);
  const auto* meat = AssetDatabase::Find<ItemData>("meat");
  const auto* cook = AssetDatabase::Find<TestMerge>("cook");
  const auto* warm = AssetDatabase::Find<TestAutoChild>("warm");
  const auto* look = AssetDatabase::Find<SAction>("look");
  // Stops the test here if one is missing, since the pointers are used below.
  ASSERT_TRUE(meat && cook && warm && look);
  EXPECT_EQ(cook->title, "Cook");
  EXPECT_EQ(cook->merge_target, AssetDatabase::Find<GroupData>("fire"));
  EXPECT_FALSE(warm->allowed);
  // Compares order too: the list must stay as the item file gives it.
  EXPECT_EQ(meat->actions, (std::vector<const SAction*>{look, cook}));

  GameObject* fire = scene_->Instantiate(*AssetDatabase::FindTemplate("campfire"));
  Selectable* s = fire->GetComponent<Selectable>();
  EXPECT_EQ(s->actions, (std::vector<const SAction*>{warm, look}));
  EXPECT_EQ(s->FindAutoAction(nullptr), nullptr);  // its condition fails
  EXPECT_EQ(meat->FindMergeAction(s), cook);
  // The scene goes before the assets because its selectable holds plain pointers to the loaded
  // actions.
  scene_.reset();
  AssetDatabase::Clear();
}

}  // namespace
}  // namespace hollowfen::testing_actions
