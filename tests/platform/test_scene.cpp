// The object model's promises: hook order, activation, removal, handles,
// routines, execution order and template instances.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/callback_list.h"
#include "platform/scene.h"
#include "platform/template.h"
#include "platform/time.h"

using namespace hollowfen;

namespace {

// One log for all recorders, so the order of its lines is the order of hooks across objects, not
// just within one.
std::vector<std::string> g_log;

class Recorder : public Component {
 public:
  // Read at the moment a hook runs: changing it renames later lines and leaves the ones already
  // written.
  std::string tag = "r";
  void Awake() override { g_log.push_back(tag + ".Awake"); }
  void OnEnable() override { g_log.push_back(tag + ".OnEnable"); }
  void Start() override { g_log.push_back(tag + ".Start"); }
  void Update() override { g_log.push_back(tag + ".Update"); }
  void FixedUpdate() override { g_log.push_back(tag + ".FixedUpdate"); }
  void LateUpdate() override { g_log.push_back(tag + ".LateUpdate"); }
  void OnDisable() override { g_log.push_back(tag + ".OnDisable"); }
  void OnDestroy() override { g_log.push_back(tag + ".OnDestroy"); }
};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    // The step length is static, so it is set again before each test; otherwise the 0.02 that some
    // tests choose would leak into the next one.
    Time::SetFixedDeltaTime(1000.0f);  // no physics steps unless a test asks
  }
  // On an active object AddComponent runs Awake and OnEnable before it returns, so those two lines
  // carry the default "r". On an inactive object they come later and carry the given tag.
  Recorder* Add(GameObject* go, const std::string& tag) {
    auto* r = go->AddComponent<Recorder>();
    r->tag = tag;
    return r;
  }
  // Hands over the lines since the last call and leaves the log empty. Tests also call it just to
  // throw away the lines of their setup.
  std::vector<std::string> Take() { return std::exchange(g_log, {}); }
  Scene scene{"test"};
};

using Lines = std::vector<std::string>;

TEST_F(SceneTest, HooksRunInFrameOrder) {
  Time::SetFixedDeltaTime(0.02f);
  GameObject* go = scene.CreateObject("a");
  go->AddComponent<Recorder>();  // tag set after Awake: first lines read "r."
  EXPECT_EQ(Take(), (Lines{"r.Awake", "r.OnEnable"}));
  scene.Step(0.02f);  // exactly one physics step is due
  EXPECT_EQ(Take(), (Lines{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
  scene.Step(0.01f);  // half a step: no physics
  EXPECT_EQ(Take(), (Lines{"r.Update", "r.LateUpdate"}));
  scene.Step(0.05f);  // 0.01 carried + 0.05: three steps
  EXPECT_EQ(Take(), (Lines{"r.FixedUpdate", "r.FixedUpdate", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
}

TEST_F(SceneTest, SlowFrameIsCappedInPhysicsSteps) {
  Time::SetFixedDeltaTime(0.02f);
  GameObject* go = scene.CreateObject("a");
  Add(go, "a");
  // One second at 0.02 would be 50 steps; the cap lets 4 run. If the other 46 were carried over,
  // the next frame would hit the cap again instead of running its single step.
  scene.max_physics_steps = 4;
  scene.Step(1.0f);
  auto lines = Take();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "a.FixedUpdate"), 4);
  scene.Step(0.02f);  // the backlog was dropped
  lines = Take();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "a.FixedUpdate"), 1);
}

TEST_F(SceneTest, DisabledAndInactiveGetNoFrameHooks) {
  GameObject* parent = scene.CreateObject("p");
  GameObject* child = scene.CreateObject("c", parent);
  Recorder* r = Add(child, "c");
  scene.Step(0.01f);
  Take();

  // The hook runs inside SetEnabled itself, so its line is there before the next Step.
  r->SetEnabled(false);
  EXPECT_EQ(Take(), (Lines{"c.OnDisable"}));
  scene.Step(0.01f);
  EXPECT_TRUE(Take().empty());
  r->SetEnabled(true);
  EXPECT_EQ(Take(), (Lines{"c.OnEnable"}));

  parent->SetActive(false);  // the child goes with its parent
  EXPECT_EQ(Take(), (Lines{"c.OnDisable"}));
  // The child's own flag stays set while its parent is off. That is why reactivating the parent
  // alone brings the child back.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  scene.Step(0.01f);
  EXPECT_TRUE(Take().empty());
  parent->SetActive(true);
  scene.Step(0.01f);
  EXPECT_EQ(Take(), (Lines{"c.OnEnable", "c.Update", "c.LateUpdate"}));  // no second Start
}

TEST_F(SceneTest, InactiveObjectWakesOnFirstActivation) {
  GameObject* go = scene.CreateObject("a");
  // Switched off before the component is added, so Awake is held back until activation. By then
  // the tag is set, and the lines read "a." and not "r.".
  go->SetActive(false);
  Add(go, "a");
  EXPECT_TRUE(Take().empty());
  go->SetActive(true);
  EXPECT_EQ(Take(), (Lines{"a.Awake", "a.OnEnable"}));
}

TEST_F(SceneTest, ComponentDisabledBeforeStartStartsWhenEnabled) {
  GameObject* go = scene.CreateObject("a");
  Recorder* r = Add(go, "a");
  // Awake and OnEnable have already run inside Add, but Start is still due. The frame spent
  // disabled must not use it up: it has to come after the OnEnable below.
  r->SetEnabled(false);
  scene.Step(0.01f);
  Take();
  r->SetEnabled(true);
  scene.Step(0.01f);
  EXPECT_EQ(Take(), (Lines{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(SceneTest, DestroyWaitsForEndOfFrameAndTakesChildren) {
  GameObject* parent = scene.CreateObject("p");
  GameObject* child = scene.CreateObject("c", parent);
  Add(parent, "p");
  Add(child, "c");
  scene.Step(0.01f);
  Take();
  // The plain pointers dangle once the objects are removed; only the Refs may be asked afterwards.
  Ref<GameObject> pref(parent), cref(child);

  scene.Destroy(parent);
  EXPECT_TRUE(pref);  // still there until the frame ends
  scene.Step(0.01f);
  // The walk goes phase by phase, not object by object: both Updates come before the first
  // LateUpdate, and both OnDisables before the first OnDestroy. Within a phase the parent precedes
  // its child.
  EXPECT_EQ(Take(), (Lines{"p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate", "p.OnDisable", "c.OnDisable",
                           "p.OnDestroy", "c.OnDestroy"}));
  EXPECT_FALSE(pref);
  EXPECT_FALSE(cref);
  EXPECT_EQ(scene.objectCount(), 0u);
  EXPECT_TRUE(scene.roots().empty());
}

TEST_F(SceneTest, DelayedDestroyAndImmediateDestroy) {
  GameObject* a = scene.CreateObject("a");
  GameObject* b = scene.CreateObject("b");
  Ref<GameObject> ar(a), br(b);
  scene.Destroy(a, 0.1f);
  // Four frames make 0.08 s, short of the 0.1 s delay, so the object must still exist.
  for (int i = 0; i < 4; ++i) scene.Step(0.02f);
  EXPECT_TRUE(ar);
  scene.Step(0.02f);  // 0.1 s have passed
  EXPECT_FALSE(ar);

  Recorder* r = Add(b, "b");
  Ref<Recorder> rr(r);
  // Removal happens within the call, with no Step in between, and the component goes with its
  // object.
  scene.DestroyImmediate(b);
  EXPECT_FALSE(br);
  EXPECT_FALSE(rr);
  EXPECT_EQ(Take().back(), "b.OnDestroy");
}

TEST_F(SceneTest, DestroyFromInsideUpdateIsSafe) {
  struct Killer : Component {
    // A Ref and not a pointer: in the second frame it reads empty and Update does nothing, where a
    // pointer would destroy the same object twice.
    Ref<GameObject> victim;
    void Update() override {
      if (victim) scene().DestroyImmediate(victim.get());
    }
  };
  GameObject* a = scene.CreateObject("a");
  GameObject* b = scene.CreateObject("b");
  a->AddComponent<Killer>()->victim = b;  // runs first: created first
  Add(b, "b");
  // The first frame removes b in the middle of the Update walk that would have reached it next;
  // the second shows that the walk still works with b gone.
  scene.Step(0.01f);
  scene.Step(0.01f);
  auto lines = Take();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "b.Update"), 0);  // killed before its turn
  EXPECT_EQ(scene.objectCount(), 1u);
}

TEST_F(SceneTest, ComponentRemovalKeepsTheObject) {
  GameObject* a = scene.CreateObject("a");
  Recorder* r = Add(a, "a");
  Ref<Recorder> rr(r);
  // Removing a single component also waits for the end of the frame, so the lookup below still
  // finds it.
  scene.Destroy(r);
  EXPECT_EQ(a->GetComponent<Recorder>(), r);
  scene.Step(0.01f);
  EXPECT_FALSE(rr);
  EXPECT_EQ(a->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(scene.objectCount(), 1u);
}

TEST_F(SceneTest, ExecutionOrderThenCreationOrder) {
  // Static because Early's Type() returns it, and a member function of a local class cannot use an
  // automatic variable of the enclosing function.
  static TypeInfo early{"Early", TypeCategory::Component};
  early.execution_order = -10;
  struct Early : Recorder {
    const TypeInfo& Type() const override { return early; }
  };
  GameObject* go = scene.CreateObject("a");
  Add(go, "first");
  // Added between the two others, so creation order alone would put it in the middle; only the
  // order of -10 can bring it to the front.
  auto* e = go->AddComponent<Early>();
  e->tag = "early";
  Add(go, "second");
  scene.Step(0.01f);
  auto lines = Take();
  Lines updates;
  // The dot matters: "first.LateUpdate" ends in "Update" but not in ".Update", so the other two
  // update hooks are left out.
  for (auto& l : lines)
    if (l.ends_with(".Update")) updates.push_back(l);
  EXPECT_EQ(updates, (Lines{"early.Update", "first.Update", "second.Update"}));
}

TEST_F(SceneTest, LookupsOnObjectChildrenParentsAndScene) {
  GameObject* root = scene.CreateObject("root");
  GameObject* mid = scene.CreateObject("mid", root);
  GameObject* leaf = scene.CreateObject("leaf", mid);
  GameObject* off = scene.CreateObject("off", root);
  Recorder* rm = Add(mid, "m");
  Recorder* rl = Add(leaf, "l");
  Recorder* ro = Add(off, "o");
  // Switched off after its component was added, so ro exists but is found only by the search that
  // is told to include inactive objects.
  off->SetActive(false);

  EXPECT_EQ(root->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), rm);
  EXPECT_EQ(root->GetComponentsInChildren<Recorder>(), (std::vector<Recorder*>{rm, rl}));
  // The search goes depth first: leaf lies deeper than off, yet comes before it because mid's
  // whole branch is finished first.
  EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true), (std::vector<Recorder*>{rm, rl, ro}));
  // The search starts at the object itself, so leaf finds its own component and not the one on
  // mid.
  EXPECT_EQ(leaf->GetComponentInParent<Recorder>(), rl);
  EXPECT_EQ(scene.Find("root/mid/leaf"), leaf);
  EXPECT_EQ(scene.FindObjectOfType<Recorder>(), rm);
  EXPECT_EQ(leaf->transform().root(), &root->transform());
}

TEST_F(SceneTest, TransformsFollowParents) {
  GameObject* p = scene.CreateObject("p");
  GameObject* c = scene.CreateObject("c", p);
  p->transform().SetPosition({10, 0, 0});
  c->transform().SetLocalPosition({0, 0, 1});
  EXPECT_NEAR(c->transform().position().x, 10, 1e-5);
  // A quarter turn about y takes local forward to world right.
  p->transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  // The child sits one unit along the parent's z. After the turn that offset is (1, 0, 0), so
  // world x is 10 + 1 = 11 and z is 0.
  glm::vec3 w = c->transform().position();
  EXPECT_NEAR(w.x, 11, 1e-4);
  EXPECT_NEAR(w.z, 0, 1e-4);
  c->transform().SetParent(nullptr, true);  // keeps the world pose
  EXPECT_NEAR(c->transform().position().x, 11, 1e-4);
  EXPECT_EQ(scene.roots().size(), 2u);
}

TEST_F(SceneTest, RefsReadNoneAfterRemovalEvenWhenSlotsAreReused) {
  GameObject* a = scene.CreateObject("a");
  Ref<GameObject> ra(a);
  scene.DestroyImmediate(a);
  scene.Step(0.01f);
  GameObject* b = scene.CreateObject("b");  // may reuse a's handle slot
  // Holds whether or not the slot was reused: the old Ref must never come to mean b.
  EXPECT_FALSE(ra);
  EXPECT_EQ(Ref<GameObject>(b).get(), b);
  EXPECT_FALSE(Ref<GameObject>());
}

TEST_F(SceneTest, CallbackListsInvokeInOrderAndDropOwnersThatAreGone) {
  CallbackList<int> list;
  Lines calls;
  GameObject* owner = scene.CreateObject("owner");
  list.AddListener([&](int v) { calls.push_back("a" + std::to_string(v)); });
  // This listener is tied to the owner object. Once that is gone it is passed over, while the
  // listeners on either side keep their order: "b1" is recorded but no "b2".
  list.AddListener(owner, [&](int v) { calls.push_back("b" + std::to_string(v)); });
  list.AddListener([&](int v) { calls.push_back("c" + std::to_string(v)); });
  list.Invoke(1);
  scene.DestroyImmediate(owner);
  list.Invoke(2);
  EXPECT_EQ(calls, (Lines{"a1", "b1", "c1", "a2", "c2"}));
  CallbackList<> empty;
  EXPECT_FALSE(empty.HasListeners());
  // Invoking a list without listeners is allowed and does nothing.
  empty.Invoke();
}

// ---------------------------------------------------------------- routines

class Waiter : public Component {
 public:
  std::vector<double> marks;
  bool finished = false;
  Routine Sub() {
    marks.push_back(Time::time());
    co_await Wait(0.05f);
    marks.push_back(Time::time());
  }
  // In frames of 0.02 s starting from time 0, the first wait ends at 0.10 and Sub begins at once.
  // Its wait is due at 0.15, which falls between two frames, so it resumes at 0.16. Run goes on in
  // that same resume, and Wait(0) gives up one frame, to 0.18.
  Routine Run() {
    marks.push_back(Time::time());
    co_await Wait(0.1f);
    marks.push_back(Time::time());
    co_await Sub();
    co_await Wait(0);
    marks.push_back(Time::time());
    finished = true;
  }
};

TEST_F(SceneTest, RoutinesWaitFrameTimeAndNest) {
  GameObject* go = scene.CreateObject("w");
  Waiter* w = go->AddComponent<Waiter>();
  w->StartRoutine(w->Run());
  ASSERT_EQ(w->marks.size(), 1u);  // ran at once to its first wait
  EXPECT_EQ(scene.routineCount(), 1u);
  // The ninth frame reaches 0.18, so 20 is ample; the limit keeps a routine that never finishes
  // from hanging the test.
  for (int i = 0; i < 20 && !w->finished; ++i) scene.Step(0.02f);
  ASSERT_TRUE(w->finished);
  ASSERT_EQ(w->marks.size(), 5u);
  EXPECT_NEAR(w->marks[1], 0.10, 1e-6);
  EXPECT_NEAR(w->marks[2], 0.10, 1e-6);  // the sub-routine starts in the same resume
  EXPECT_NEAR(w->marks[3], 0.16, 1e-6);  // 0.05 later, on a 0.02 frame grid
  EXPECT_NEAR(w->marks[4], 0.18, 1e-6);  // Wait(0) takes a frame
  EXPECT_EQ(scene.routineCount(), 0u);
}

TEST_F(SceneTest, RoutineEndsWithItsOwner) {
  struct Counter : Component {
    int ticks = 0;
    Routine Loop() {
      // The loop has no end of its own; only the removal of its owner stops it.
      for (;;) {
        ++ticks;
        co_await Wait(0.01f);
      }
    }
  };
  GameObject* go = scene.CreateObject("c");
  Counter* c = go->AddComponent<Counter>();
  c->StartRoutine(c->Loop());
  scene.Step(0.02f);
  scene.Step(0.02f);
  // One tick comes at once from StartRoutine and one from each Step. Two waits of 0.01 would fit
  // into a 0.02 frame, but the routine is resumed only once per frame.
  EXPECT_EQ(c->ticks, 3);
  scene.Destroy(go);
  scene.Step(0.02f);  // runs once more this frame, then goes with the object
  EXPECT_EQ(scene.routineCount(), 0u);
  scene.Step(0.02f);
}

TEST_F(SceneTest, RoutineMayDestroyItsOwner) {
  struct SelfDestruct : Component {
    Routine Run() {
      co_await Wait(0.01f);
      // The routine is still running when its owner goes. It carries on to the next co_await,
      // where it must be dropped and never resumed, so the failure line is not reached.
      scene().DestroyImmediate(&gameObject());
      co_await Wait(0.01f);
      ADD_FAILURE() << "resumed after its owner was removed";
    }
  };
  GameObject* go = scene.CreateObject("s");
  auto* s = go->AddComponent<SelfDestruct>();
  s->StartRoutine(s->Run());
  for (int i = 0; i < 5; ++i) scene.Step(0.02f);
  EXPECT_EQ(scene.routineCount(), 0u);
  EXPECT_EQ(scene.objectCount(), 0u);
}

// ---------------------------------------------------------------- templates

class Linker : public Component {
 public:
  Ref<GameObject> target;
  Ref<Recorder> recorder;
  int value = 0;
  std::string seen_in_awake;
  // Records what the reference held at the moment of waking, since a look after Instantiate could
  // not tell whether it was set before or after Awake.
  void Awake() override { seen_in_awake = target ? target->name : "none"; }
};

TEST_F(SceneTest, InstantiateBuildsTreeResolvesPathsAndWakesOnce) {
  // The types and fields are described by hand. The template holds only pointers to these
  // descriptions, so they must outlive it, which static storage ensures.
  static TypeInfo linker_type{"Linker", TypeCategory::Component};
  // The cast to Component* before the pointer becomes void* is needed: the apply functions below
  // turn the void* back into a Component* and only then into a Linker*. Both sides have to agree
  // on the type that passes through void*.
  linker_type.create = []() -> void* { return static_cast<Component*>(new Linker); };
  static TypeInfo recorder_type{"Recorder", TypeCategory::Component};
  recorder_type.create = []() -> void* { return static_cast<Component*>(new Recorder); };
  static FieldDef target_field{"target", FieldKind::ObjectRef};
  target_field.apply = [](void* obj, const FieldValue& v, const ObjectResolver* r) {
    static_cast<Linker*>(static_cast<Component*>(obj))->target = r->Resolve(std::get<ObjectPath>(v));
  };
  static FieldDef value_field{"value", FieldKind::Int};
  // std::get throws when the value holds another type, so the value given for this field must be
  // an int32_t, as the 7 below is.
  value_field.apply = [](void* obj, const FieldValue& v, const ObjectResolver*) {
    static_cast<Linker*>(static_cast<Component*>(obj))->value = std::get<int32_t>(v);
  };

  Template tmpl;
  tmpl.name = "Thing";
  tmpl.root.name = "Thing";
  ComponentDesc link;
  link.type = &linker_type;
  // The path starts below the object that carries the component, so it names Body and Hand but not
  // Thing.
  link.fields.emplace_back(&target_field, FieldValue(ObjectPath{"Body/Hand"}));
  link.fields.emplace_back(&value_field, FieldValue(int32_t(7)));
  tmpl.root.components.push_back(link);
  ObjectDesc body;
  body.name = "Body";
  ObjectDesc hand;
  hand.name = "Hand";
  hand.position = {0, 1, 0};
  hand.components.push_back(ComponentDesc{&recorder_type, true, {}});
  // push_back copies the description, so Hand must be complete before it goes into Body, and Body
  // before it goes into the root. Later edits to the locals would not reach the template.
  body.children.push_back(hand);
  tmpl.root.children.push_back(body);

  GameObject* parent = scene.CreateObject("Holder");
  GameObject* a = scene.Instantiate(tmpl, {5, 0, 0}, glm::quat(1, 0, 0, 0), parent);
  GameObject* b = scene.Instantiate(tmpl, {-5, 0, 0}, glm::quat(1, 0, 0, 0));
  auto* la = a->GetComponent<Linker>();
  auto* lb = b->GetComponent<Linker>();
  ASSERT_TRUE(la && lb);
  EXPECT_EQ(la->value, 7);
  EXPECT_EQ(la->seen_in_awake, "Hand");  // fields are set before Awake
  // Both instances contain Thing/Body/Hand; the Holder prefix makes the path mean the first one.
  EXPECT_EQ(la->target.get(), scene.Find("Holder/Thing/Body/Hand"));
  EXPECT_NE(la->target.get(), lb->target.get());  // each instance points into itself
  // The instance is placed at (-5, 0, 0) and Hand is offset by (0, 1, 0) within it, which gives
  // (-5, 1, 0).
  EXPECT_NEAR(lb->target->transform().position().x, -5, 1e-5);
  EXPECT_NEAR(lb->target->transform().position().y, 1, 1e-5);
  // One recorder per instance, each woken once. The tag is never set here, so both lines read
  // "r.".
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "r.Awake"), 2);
}

}  // namespace

namespace {
struct LateOnly : Component {
  // Has to be set before the first LateUpdate, which writes through it without a check.
  std::vector<std::string>* log = nullptr;
  std::string tag;
  void LateUpdate() override { log->push_back(tag); }
};
}  // namespace

// Components that leave a hook empty drop out of that hook's list; the others
// keep running it every frame, in creation order, also after a removal.
TEST(SceneHookLists, EmptyHooksAreSkippedAndOrderIsKept) {
  // This test does not use the SceneTest fixture, so it puts the static clock back itself, before
  // and after.
  Time::Reset();
  Scene scene("hooks");
  std::vector<std::string> log;
  std::vector<GameObject*> objs;
  for (int i = 0; i < 4; ++i) {
    GameObject* go = scene.CreateObject("o" + std::to_string(i));
    // A plain Component overrides no hook. One sits before each LateOnly, so dropping them from
    // the list must not disturb the order of those that stay.
    go->AddComponent<Component>();
    auto* c = go->AddComponent<LateOnly>();
    c->log = &log;
    c->tag = std::to_string(i);
    objs.push_back(go);
  }
  scene.Step(0.02f);
  scene.Step(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"0", "1", "2", "3", "0", "1", "2", "3"}));
  log.clear();
  // Asked for before the Step, so "1" still appears in that frame and is missing only from the
  // next.
  scene.Destroy(objs[1]);
  scene.Step(0.02f);  // removed at the end of this frame
  scene.Step(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"0", "1", "2", "3", "0", "2", "3"}));
  Time::Reset();
}

namespace {
// In its Update, turns another started component on or off (by its enabled
// flag or by its object's active flag).
struct Switcher : Component {
  Ref<Component> target;
  bool by_object = false;
  bool turn_on = false;
  // Makes the switch happen once. The test sets it after the warm-up frames, and Update clears it
  // before acting, so the following frame shows the settled state.
  bool armed = false;
  void Update() override {
    if (!armed || !target) return;
    armed = false;
    if (by_object) target->gameObject().SetActive(turn_on);
    else target->SetEnabled(turn_on);
  }
};
}  // namespace

// A component started or stopped by an earlier one's hook takes part in the rest
// of that walk as the frame order says: a later one runs this very frame (or
// not), an earlier one's turn has passed. Every later hook of the frame follows.
TEST_F(SceneTest, StartedOrStoppedMidWalkFollowsFrameOrder) {
  struct Case {
    const char* name;
    bool target_first;
    bool by_object;
    bool turn_on;
    // An earlier target that is enabled has missed its turn in Update and gets only LateUpdate. An
    // earlier one that is disabled has already run, so "t.Update" stands before "t.OnDisable".
    Lines frame;  // the frame in which the switch happens
  };
  const Case cases[] = {
      {"later one enabled", false, false, true, {"t.OnEnable", "t.Update", "t.LateUpdate"}},
      {"later one disabled", false, false, false, {"t.OnDisable"}},
      {"later object activated", false, true, true, {"t.OnEnable", "t.Update", "t.LateUpdate"}},
      {"later object deactivated", false, true, false, {"t.OnDisable"}},
      {"earlier one enabled", true, false, true, {"t.OnEnable", "t.LateUpdate"}},
      {"earlier one disabled", true, false, false, {"t.Update", "t.OnDisable"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s("switch");
    // Started components put to sleep around the two, so most of the walk sleeps.
    std::vector<Component*> idle;
    // Called four times, so 16 sleeping recorders lie before, between and after the target and the
    // switch, whichever of the two comes first.
    auto sleepers = [&] {
      for (int i = 0; i < 4; ++i) idle.push_back(s.CreateObject("idle")->AddComponent<Recorder>());
    };
    GameObject* target_go = nullptr;
    Recorder* t = nullptr;
    Switcher* sw = nullptr;
    auto add_target = [&] {
      target_go = s.CreateObject("target");
      t = Add(target_go, "t");
    };
    sleepers();
    if (c.target_first) add_target();
    sleepers();
    sw = s.CreateObject("switch")->AddComponent<Switcher>();  // components run in the order they were added
    sleepers();
    if (!c.target_first) add_target();
    sleepers();
    // Starting everyone now keeps Start out of the frame under test: a target enabled there for
    // the first time would add a "t.Start" line.
    s.Step(0.01f);  // everyone started
    for (Component* i : idle) i->SetEnabled(false);
    // Brings the target into the state opposite to the one the switch will set, by the same flag
    // the switch will use, so that there is something to change.
    if (!c.turn_on) {
      if (c.by_object) target_go->SetActive(true);
    } else if (c.by_object) {
      target_go->SetActive(false);
    } else {
      t->SetEnabled(false);
    }
    s.Step(0.01f);  // a frame in the starting state
    sw->target = t;
    sw->by_object = c.by_object;
    sw->turn_on = c.turn_on;
    sw->armed = true;
    // Throws away the lines of the setup, including the OnDisable of each sleeper.
    Take();
    s.Step(0.01f);
    EXPECT_EQ(Take(), c.frame);
    s.Step(0.01f);
    EXPECT_EQ(Take(), c.turn_on ? (Lines{"t.Update", "t.LateUpdate"}) : Lines{});
  }
}

// Slots of removed components are handed to new ones: the new one runs, the
// removed one never again.
TEST_F(SceneTest, NewComponentsAfterRemovalsRunAndTheRemovedDoNot) {
  std::vector<GameObject*> gone;
  for (int i = 0; i < 3; ++i) gone.push_back(scene.CreateObject("gone"));
  for (GameObject* go : gone) Add(go, "old");
  scene.Step(0.01f);
  for (GameObject* go : gone) scene.Destroy(go);
  // The old components go at the end of this frame, so their slots are free before the new one is
  // added.
  scene.Step(0.01f);
  Take();
  GameObject* fresh = scene.CreateObject("fresh");
  Add(fresh, "new");
  Take();  // its Awake ran before the tag was set
  scene.Step(0.01f);
  scene.Step(0.01f);
  EXPECT_EQ(Take(), (Lines{"new.Start", "new.Update", "new.LateUpdate", "new.Update", "new.LateUpdate"}));
}
