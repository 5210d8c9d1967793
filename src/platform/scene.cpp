/*
 * Owns the objects of a scene and runs their components through each frame. Building goes in
 * phases: the tree is made, then fields are filled, then components wake, so references can be
 * resolved and Awake sees filled fields. Step runs starts, fixed steps, Update, routines,
 * LateUpdate and removal, in that order. Removing something calls its hooks and marks it dead, but
 * its memory stays until FreeDead at the end of the step, so the raw pointers in lists being
 * walked remain valid.
 */
#include "platform/scene.h"

#include <algorithm>

#include "platform/routine_entry.h"
#include "platform/template.h"
#include "platform/time.h"

namespace hollowfen {

namespace {

std::vector<Scene*>& LiveScenes() {
  static std::vector<Scene*> scenes;
  return scenes;
}

int OrderOf(const Component* c) { return c->Type().execution_order; }

// Paths inside one template instance: relative to its root.
class RootResolver : public ObjectResolver {
 public:
  explicit RootResolver(GameObject* root) : root_(root) {}
  GameObject* Resolve(const ObjectPath& p) const override {
    Transform* t = root_->transform().Find(p.path);
    return t ? &t->gameObject() : nullptr;
  }

 private:
  GameObject* root_;
};

// Paths inside a scene: the first part names a root object.
class SceneResolver : public ObjectResolver {
 public:
  explicit SceneResolver(const Scene& scene) : scene_(scene) {}
  GameObject* Resolve(const ObjectPath& p) const override {
    GameObject* found = scene_.Find(p.path);
    return found;
  }

 private:
  const Scene& scene_;
};

}  // namespace

// Components built from one template or scene, with the descriptions that
// fill their fields once the whole tree exists.
struct Scene::BuildScope {
  std::vector<std::pair<Component*, const ComponentDesc*>> fields;
};

Scene::Scene(std::string name) : name_(std::move(name)) { LiveScenes().push_back(this); }

Scene::~Scene() {
  // A copy, because Kill erases each root from roots_.
  std::vector<GameObject*> roots = roots_;
  for (GameObject* r : roots) Kill(r);
  for (auto& e : routines_)
    if (e->root) e->root.destroy();
  routines_.clear();
  frame_list_.clear();
  update_list_ = {};
  fixed_list_ = {};
  late_list_ = {};
  pending_start_.clear();
  dead_components_.clear();
  objects_.clear();
  fixed_systems_.clear();
  services_.clear();  // after the objects: their removal hooks still reach the services
  std::erase(LiveScenes(), this);
}

// The scene created last among those still alive, or null when there is none.
Scene* Scene::Current() {
  auto& scenes = LiveScenes();
  return scenes.empty() ? nullptr : scenes.back();
}

// Killed objects stay in objects_ until FreeDead, so they are subtracted here.
size_t Scene::objectCount() const { return objects_.size() - dead_objects_; }

// ---------------------------------------------------------------- objects

GameObject* Scene::NewObject(const std::string& name, GameObject* parent) {
  objects_.push_back(std::make_unique<GameObject>(this, name));
  GameObject* go = objects_.back().get();
  roots_.push_back(go);
  if (parent) go->transform().SetParent(&parent->transform(), false);
  return go;
}

GameObject* Scene::CreateObject(const std::string& name, GameObject* parent) { return NewObject(name, parent); }

void Scene::AddRoot(GameObject* go) { roots_.push_back(go); }
void Scene::RemoveRoot(GameObject* go) { std::erase(roots_, go); }

GameObject* Scene::Find(const std::string& path) const {
  size_t slash = path.find('/');
  std::string first = path.substr(0, slash);
  // Several roots may share a name. For "Hall/Door", a "Hall" without a "Door" is passed over and
  // the next "Hall" is tried.
  for (GameObject* r : roots_) {
    if (r->name != first || r->IsDestroyed()) continue;
    if (slash == std::string::npos) return r;
    if (Transform* t = r->transform().Find(path.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

// A template instance is its own scope: its references resolve against its root.
GameObject* Scene::BuildInstance(Scene& scene, const Template& tmpl, GameObject* parent,
                                 std::vector<Component*>& created, int depth) {
  BuildScope scope;
  GameObject* root = BuildNode(scene, tmpl.root, parent, scope, created, depth + 1);
  // root is null when the depth bound stopped BuildNode, which happens before any fields are
  // recorded, so the resolver is then not asked.
  RootResolver resolver(root);
  // Fields of an inner instance are applied here, before the outer scope applies its own, so
  // values written over a template win.
  for (auto& [c, cdesc] : scope.fields)
    for (auto& [field, value] : cdesc->fields) field->apply(c, value, &resolver);
  return root;
}

void Scene::AddComponents(GameObject* go, const ObjectDesc& desc, BuildScope& scope, std::vector<Component*>& created) {
  // Over a template, a component of a type the template's root already has
  // sets that component's fields (an authored id on a chest, say) instead of
  // adding a second one; each of the root's components is matched once.
  std::vector<Component*> overridable;
  if (desc.instance_of)
    for (const auto& own : go->components()) overridable.push_back(own.get());
  for (const ComponentDesc& cd : desc.components) {
    // A description without a type, or whose type has no factory, is skipped.
    if (!cd.type || !cd.type->create) continue;
    auto match = std::find_if(overridable.begin(), overridable.end(),
                              [&](const Component* c) { return c && &c->Type() == cd.type; });
    if (match != overridable.end()) {
      // Not added to `created`: BuildInstance already put this component there.
      scope.fields.emplace_back(*match, &cd);
      *match = nullptr;
      continue;
    }
    std::unique_ptr<Component> c(static_cast<Component*>(cd.type->create()));
    c->enabled_ = cd.enabled;
    // Attached without waking; WakeAll does that after the fields are filled.
    Component* raw = go->AttachUnawake(std::move(c));
    scope.fields.emplace_back(raw, &cd);
    created.push_back(raw);
  }
}

GameObject* Scene::BuildNode(Scene& scene, const ObjectDesc& desc, GameObject* parent, BuildScope& scope,
                             std::vector<Component*>& created, int depth) {
  // Content rejects instance cycles and deeper trees; this bound only keeps a
  // tree made in code from recursing forever.
  if (depth > kMaxObjectDepth) return nullptr;
  GameObject* go;
  if (desc.instance_of) {
    go = BuildInstance(scene, *desc.instance_of, parent, created, depth);
    if (!go) return nullptr;
    // The node carries the instanced root's values with its own overrides.
    go->name = desc.name;
  } else {
    go = scene.CreateObject(desc.name, parent);
  }
  go->layer = desc.layer;
  go->transform().SetLocalPosition(desc.position);
  go->transform().SetLocalRotation(desc.rotation);
  go->transform().SetLocalScale(desc.scale);
  go->SetActive(desc.active);
  AddComponents(go, desc, scope, created);
  for (const ObjectDesc& child : desc.children) BuildNode(scene, child, go, scope, created, depth + 1);
  return go;
}

GameObject* Scene::Instantiate(const Template& tmpl, const glm::vec3& position, const glm::quat& rotation,
                               GameObject* parent) {
  std::vector<Component*> created;
  GameObject* root = BuildInstance(*this, tmpl, parent, created, 0);
  if (!root) return nullptr;
  // Placed before waking, so that Awake and OnEnable find the object at its final position.
  root->transform().SetPositionAndRotation(position, rotation);
  WakeAll(created);
  return root;
}

GameObject* Scene::Instantiate(const Template& tmpl) {
  std::vector<Component*> created;
  GameObject* root = BuildInstance(*this, tmpl, nullptr, created, 0);
  if (root) WakeAll(created);
  return root;
}

std::vector<GameObject*> Scene::Build(const std::vector<ObjectDesc>& roots) {
  std::vector<Component*> created;
  // One scope for all the roots, so a field under one root can refer to an object under another;
  // nothing is applied until every root is built.
  BuildScope scope;
  std::vector<GameObject*> built;
  for (const ObjectDesc& desc : roots)
    if (GameObject* go = BuildNode(*this, desc, nullptr, scope, created, 0)) built.push_back(go);
  SceneResolver resolver(*this);
  for (auto& [c, cdesc] : scope.fields)
    for (auto& [field, value] : cdesc->fields) field->apply(c, value, &resolver);
  WakeAll(created);
  return built;
}

// ---------------------------------------------------------------- lifecycle

void Scene::OnComponentAttached(Component* c, bool wake) {
  // The sequence number settles the order of components with equal execution order when the frame
  // list is sorted.
  c->sequence_ = next_sequence_++;
  // On an inactive object the component stays asleep until OnActiveChanged wakes it.
  if (wake && c->game_object_->activeInHierarchy()) Wake(c);
}

void Scene::WakeAll(std::vector<Component*>& created) {
  // Managers with a lower order wake first (definitions before their readers).
  std::stable_sort(created.begin(), created.end(),
                   [](const Component* a, const Component* b) { return OrderOf(a) < OrderOf(b); });
  // An Awake may remove components further down the list, so each is held by a Ref and checked
  // before its turn.
  std::vector<Ref<Component>> refs(created.begin(), created.end());
  for (auto& r : refs) {
    Component* c = r.get();
    if (c && c->game_object_->activeInHierarchy()) Wake(c);
  }
}

void Scene::Wake(Component* c) {
  if (c->awoken_ || c->destroyed_) return;
  // Set before the call, so that activating the object from inside Awake does not wake the
  // component twice.
  c->awoken_ = true;
  c->Awake();
  // Awake may have destroyed or disabled the component.
  if (!c->destroyed_ && c->isActiveAndEnabled()) Enable(c);
}

void Scene::Enable(Component* c) {
  if (c->running_) return;
  // Set before OnEnable, so a hook that disables its own component is seen by Disable as stopping
  // a running one. The start queued afterwards is then passed over by RunStarts.
  c->running_ = true;
  UpdateLive(c);
  c->OnEnable();
  QueueStart(c);
}

void Scene::Disable(Component* c) {
  if (!c->running_) return;
  // Cleared first, so a nested Disable from OnDisable returns at once.
  c->running_ = false;
  UpdateLive(c);
  c->OnDisable();
}

void Scene::QueueStart(Component* c) {
  // Start runs once in a component's life; enabling it again later queues nothing.
  if (c->started_ || c->start_queued_ || c->destroyed_) return;
  c->start_queued_ = true;
  pending_start_.push_back(c);
}

void Scene::OnActiveChanged(GameObject* go, bool now_active) {
  // A hook may destroy the object itself; the guard is tested on each round.
  Ref<GameObject> guard(go);
  // Hooks may add components; walk by index.
  for (size_t i = 0; i < go->components_.size() && guard; ++i) {
    Component* c = go->components_[i].get();
    if (c->destroyed_) continue;
    if (now_active) {
      // Wake also enables, so the other branch is for components that woke earlier and were
      // switched off with their object.
      if (!c->awoken_) Wake(c);
      else if (c->enabled_) Enable(c);
    } else {
      Disable(c);
    }
  }
}

void Scene::OnEnabledChanged(Component* c) {
  // A component that has not woken needs nothing here: Wake reads its enabled state when its time
  // comes.
  if (!c->awoken_ || !c->game_object_->activeInHierarchy()) return;
  if (c->enabled_) Enable(c);
  else Disable(c);
}

// ---------------------------------------------------------------- removal

void Scene::Destroy(GameObject* go, float delay) {
  // The object goes on running until EndOfFrame removes it; a delay counts in frame time and is
  // also checked there.
  if (!go || go->destroyed_) return;
  if (delay > 0) delayed_.push_back({go, Time::time() + delay});
  else end_of_frame_.push_back(go);
}

void Scene::Destroy(Component* c) {
  if (!c || c->destroyed_) return;
  end_of_frame_components_.emplace_back(c);
}

void Scene::DestroyImmediate(GameObject* go) {
  if (go && !go->destroyed_) Kill(go);
}

void Scene::DestroyImmediate(Component* c) {
  if (!c || c->destroyed_) return;
  // Disabled first, so OnDisable comes before OnDestroy.
  Disable(c);
  KillComponent(c);
  auto& list = c->game_object_->components_;
  auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
  if (it != list.end()) {
    // Ownership moves here rather than ending, because the frame and hook lists may still point at
    // the component. FreeDead releases it.
    dead_components_.push_back(std::move(*it));
    list.erase(it);
  }
}

static void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
  out.push_back(go);
  for (Transform* child : go->transform().children()) CollectSubtree(&child->gameObject(), out);
}

void Scene::Kill(GameObject* go) {
  std::vector<GameObject*> tree;
  CollectSubtree(go, tree);
  // The whole subtree is disabled before the first OnDestroy below, so those hooks don't run
  // beside siblings or children that are still enabled. Both walks go by index, since a hook may
  // add components.
  for (GameObject* g : tree)
    for (size_t i = 0; i < g->components_.size(); ++i) Disable(g->components_[i].get());
  for (GameObject* g : tree) {
    for (size_t i = 0; i < g->components_.size(); ++i) KillComponent(g->components_[i].get());
    g->destroyed_ = true;
    g->active_in_hierarchy_ = false;
  }
  // Detach the subtree from the living hierarchy; its own links stay for freeing.
  Transform& t = go->transform();
  if (t.parent_) std::erase(t.parent_->children_, &t);
  else RemoveRoot(go);
  t.parent_ = nullptr;
  for (GameObject* g : tree) g->ReleaseHandle();
  dead_objects_ += tree.size();
}

void Scene::KillComponent(Component* c) {
  if (c->destroyed_) return;
  // A component that never woke gets no OnDestroy, matching the Awake it did not have.
  if (c->awoken_) c->OnDestroy();
  c->destroyed_ = true;
  // Clears its live flag, so a hook walk in progress passes over it.
  UpdateLive(c);
  StopRoutines(c);
  c->ReleaseHandle();
}

void Scene::FreeDead() {
  if (dead_objects_ == 0 && dead_components_.empty()) return;
  // The raw pointers are dropped from the lists first; the components and objects they point to
  // are freed further down.
  std::erase_if(frame_list_, [this](Component* c) {
    if (!c->destroyed_) return false;
    c->in_frame_list_ = false;
    // The slot can be handed out again by RunStarts; its live flag is already 0 from
    // KillComponent.
    free_slots_.push_back(c->live_slot_);
    return true;
  });
  // The hook lists still hold pointers to the freed components, so they must be rebuilt before the
  // next walk reads them.
  hook_lists_dirty_ = true;
  std::erase_if(pending_start_, [](Component* c) { return c->destroyed_; });
  std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& e) { return e->finished() && !e->running; });
  dead_components_.clear();
  if (dead_objects_ > 0) {
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& g) { return g->destroyed_; });
    dead_objects_ = 0;
  }
}

// ---------------------------------------------------------------- routines

RoutineId Scene::StartRoutine(Component* owner, Routine routine) {
  // A refused routine is destroyed with the parameter, and the id returned tests false.
  if (!owner || owner->destroyed_ || !routine.valid()) return {};
  auto entry = std::make_unique<RoutineEntry>();
  entry->id = next_routine_++;
  entry->owner = owner;
  entry->root = routine.release();
  entry->leaf = entry->root;
  // The entry lives on the heap, so this pointer holds when routines_ grows.
  entry->root.promise().entry = entry.get();
  RoutineEntry* e = entry.get();
  routines_.push_back(std::move(entry));
  RoutineId id{e->id};
  // Runs at once up to its first wait.
  e->running = true;
  // While `running` is set, a stop from inside the routine just marks the entry: destroying a
  // coroutine that is executing is undefined. The check below frees it after it returns.
  e->leaf.resume();
  e->running = false;
  if (e->finished()) {
    e->root.destroy();
    e->root = {};
    e->stopped = true;
  }
  return id;
}

void Scene::StopRoutine(RoutineId id) {
  for (auto& e : routines_) {
    if (e->id != id.value) continue;
    e->stopped = true;
    // A running routine is left to whoever resumed it, which destroys it once control comes back.
    if (!e->running && e->root) {
      e->root.destroy();
      e->root = {};
    }
  }
}

void Scene::StopRoutines(Component* owner) {
  for (auto& e : routines_) {
    if (e->owner != owner) continue;
    e->stopped = true;
    if (!e->running && e->root) {
      e->root.destroy();
      e->root = {};
    }
  }
}

size_t Scene::routineCount() const {
  size_t n = 0;
  for (auto& e : routines_)
    if (!e->finished()) ++n;
  return n;
}

void Scene::RunRoutines() {
  // The small allowance keeps rounding in the summed time from holding a wait back one more frame.
  const double now = Time::time() + 1e-6;
  const long frame = Time::frameCount();
  const size_t count = routines_.size();  // routines started now wait for a later frame
  for (size_t i = 0; i < count; ++i) {
    // A plain pointer to the entry, since the resumed routine may start others and make routines_
    // reallocate.
    RoutineEntry* e = routines_[i].get();
    // A wait set during this frame is not due yet, so a loop around Wait(0) goes round once per
    // frame.
    if (e->finished() || e->wait_frame >= frame || now < e->resume_at) continue;
    e->running = true;
    e->leaf.resume();
    e->running = false;
    if (e->finished() && e->root) {
      e->root.destroy();
      e->root = {};
      e->stopped = true;
    }
  }
  std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& e) { return e->finished() && !e->running; });
}

// ---------------------------------------------------------------- frame

void Scene::AddFixedStepSystem(FixedStepSystem* system) { fixed_systems_.push_back(system); }
void Scene::RemoveFixedStepSystem(FixedStepSystem* system) { std::erase(fixed_systems_, system); }

void Scene::RunStarts() {
  // Start may queue more components; walking by index up to the current size starts those in the
  // same pass.
  for (size_t i = 0; i < pending_start_.size(); ++i) {
    Component* c = pending_start_[i];
    c->start_queued_ = false;
    if (c->started_ || !c->isActiveAndEnabled()) continue;  // requeued when enabled again
    c->started_ = true;
    if (!frame_list_.empty()) {
      const Component* last = frame_list_.back();
      int o = OrderOf(c), lo = OrderOf(last);
      // Comparing with the tail is enough to notice any break in the order: a component of order 0
      // after one of order 10 sets the flag, and one sort after the loop mends it all.
      if (o < lo || (o == lo && c->sequence_ < last->sequence_)) frame_list_unsorted_ = true;
    }
    frame_list_.push_back(c);
    if (free_slots_.empty()) {
      // The slot is the component's place in live_ until it is freed. It does not depend on its
      // place in frame_list_, so sorting leaves it valid.
      c->live_slot_ = static_cast<uint32_t>(live_.size());
      live_.push_back(0);
    } else {
      c->live_slot_ = free_slots_.back();
      free_slots_.pop_back();
    }
    // Must be set before UpdateLive, which ignores components outside the frame list.
    c->in_frame_list_ = true;
    UpdateLive(c);
    hook_lists_dirty_ = true;
    c->Start();
  }
  pending_start_.clear();
  if (frame_list_unsorted_) {
    // Keys read once: a world's start sorts tens of thousands of components.
    struct Keyed {
      int order;
      uint64_t sequence;
      Component* c;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(frame_list_.size());
    for (Component* c : frame_list_) keyed.push_back({OrderOf(c), c->sequence_, c});
    // Sequence numbers are unique, so no two keys are equal and an unstable sort gives one fixed
    // order.
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
      return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    });
    for (size_t i = 0; i < keyed.size(); ++i) frame_list_[i] = keyed[i].c;
    frame_list_unsorted_ = false;
  }
}

void Scene::OnEmptyHook(Component* c, uint8_t hook) {
  c->empty_hooks_ |= hook;
  // The list being walked is left alone; the component drops out of it when the next RunHook
  // rebuilds the lists.
  hook_lists_dirty_ = true;
}

// Rebuilt only when a component starts, goes away or first runs an empty hook,
// so a frame walks just the components that do something in each phase.
void Scene::RefreshHookLists() {
  if (!hook_lists_dirty_) return;
  hook_lists_dirty_ = false;
  // The entries of `live` store positions in `all`, so a rebuild must make them stale too.
  ++live_epoch_;
  auto fill = [this](HookList& list, uint8_t bit) {
    list.all.clear();
    for (Component* c : frame_list_)
      if (!(c->empty_hooks_ & bit)) list.all.push_back({c, c->live_slot_});
  };
  fill(update_list_, kHookUpdate);
  fill(fixed_list_, kHookFixedUpdate);
  fill(late_list_, kHookLateUpdate);
}

void Scene::UpdateLive(Component* c) {
  if (!c->in_frame_list_) return;
  const uint8_t now = c->running_ && !c->destroyed_;
  // The epoch moves on real changes alone, which lets RunHook keep its short list from frame to
  // frame.
  if (live_[c->live_slot_] == now) return;
  live_[c->live_slot_] = now;
  ++live_epoch_;
}

// Walks a short list of live components until a hook changes who is live, then goes on over the
// full list. With A, B, C, D and B disabled, the short list is A, C, D at positions 0, 2, 3. If A
// enables B, the walk resumes at position 1 and checks B, C and D, so B still runs in this phase.
void Scene::RunHook(HookList& list, void (Component::*hook)()) {
  RefreshHookLists();
  const uint8_t* live = live_.data();  // only RunStarts grows it
  if (list.live_epoch != live_epoch_) {
    list.live.clear();
    for (uint32_t i = 0; i < list.all.size(); ++i)
      if (live[list.all[i].slot]) list.live.push_back({list.all[i].c, i});
    list.live_epoch = live_epoch_;
  }
  const uint64_t epoch = live_epoch_;
  // Stays at the end when nobody starts or stops, so the second loop then does nothing.
  size_t resume = list.all.size();
  for (size_t i = 0; i < list.live.size(); ++i) {
    (list.live[i].c->*hook)();
    if (live_epoch_ != epoch) {  // this call started or stopped someone
      resume = list.live[i].index + 1;
      break;
    }
  }
  // The rest of the walk as the full list stands, each one checked as it comes.
  for (size_t i = resume; i < list.all.size(); ++i) {
    const HookEntry e = list.all[i];
    if (live[e.slot]) (e.c->*hook)();
  }
}

void Scene::RunFixedSteps(float dt) {
  const double step = Time::fixedDeltaTime();
  // A step of zero would keep the loop below from using up the accumulator.
  if (step <= 0) return;
  fixed_accumulator_ += dt;
  int steps = 0;
  // With a step of 0.02, a frame of 0.05 runs two steps, if the cap allows, and leaves 0.01 for
  // the next frame. The tiny allowance keeps rounding from losing a step that is due.
  while (fixed_accumulator_ + 1e-9 >= step) {
    if (steps == max_physics_steps) {
      fixed_accumulator_ = 0;  // a slow frame drops the backlog instead of spiralling
      break;
    }
    Time::BeginFixedStep();
    RunHook(fixed_list_, &Component::FixedUpdate);
    // Three separate loops, so every system has finished preparing before the first one simulates,
    // and all have simulated before the first reads results.
    for (FixedStepSystem* s : fixed_systems_) s->BeforeSimulate(*this);
    for (FixedStepSystem* s : fixed_systems_) s->Simulate(*this, static_cast<float>(step));
    for (FixedStepSystem* s : fixed_systems_) s->AfterSimulate(*this);
    Time::EndFixedStep();
    fixed_accumulator_ -= step;
    ++steps;
  }
}

void Scene::EndOfFrame() {
  if (!delayed_.empty()) {
    const double now = Time::time() + 1e-6;
    std::vector<Delayed> due;
    std::erase_if(delayed_, [&](const Delayed& d) {
      if (now < d.when) return false;
      due.push_back(d);
      return true;
    });
    for (auto& d : due)
      if (GameObject* go = d.go.get()) end_of_frame_.push_back(go);
  }
  std::vector<Ref<Component>> comps;
  // Swapped out, so that a Destroy called from a removal hook goes to a fresh list and waits for
  // the next frame.
  comps.swap(end_of_frame_components_);
  for (auto& r : comps)
    if (Component* c = r.get()) DestroyImmediate(c);
  // Copied after the components are gone, so objects that their hooks asked to destroy still go in
  // this frame. Requests made during the Kill calls below wait for the next one.
  std::vector<Ref<GameObject>> gos(end_of_frame_.begin(), end_of_frame_.end());
  end_of_frame_.clear();
  for (auto& r : gos)
    if (GameObject* go = r.get()) Kill(go);
  FreeDead();
}

void Scene::Step(float dt) {
  Time::BeginFrame(dt);
  // Starts come first, so a component has had its Start before its first FixedUpdate or Update.
  // One created later in the frame waits for the next Step.
  RunStarts();
  RunFixedSteps(dt);
  RunHook(update_list_, &Component::Update);
  RunRoutines();
  RunHook(late_list_, &Component::LateUpdate);
  EndOfFrame();
}

}  // namespace hollowfen
