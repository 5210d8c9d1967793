#pragma once
// A scene: owns its objects and runs the frame loop over their components.
//
// One Step(dt) is one frame, in this order:
//   1. input is sampled (by the caller, before Step);
//   2. pending Start calls;
//   3. the physics steps that are due (fixed step; each runs every FixedUpdate,
//      then the simulation, then trigger-enter events), at most max_physics_steps;
//   4. every Update;  5. routines whose wait is over resume;  6. every LateUpdate;
//   7. end of frame: delayed removals, memory of removed objects freed.
// Within one phase components run by their type's execution order, then by
// creation order.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/scene_desc.h"

namespace hollowfen {

class Template;
struct ObjectDesc;
struct SceneDesc;
struct RoutineEntry;

// Per-scene engine state that lives as long as the scene (the physics world,
// the navigation mesh). Created on first use; destroyed after every object.
class SceneService {
 public:
  virtual ~SceneService() = default;
};

// Physics (and anything else that must run inside the fixed step) plugs in here.
class FixedStepSystem {
 public:
  virtual ~FixedStepSystem() = default;
  virtual void BeforeSimulate(Scene&) {}  // after every FixedUpdate
  virtual void Simulate(Scene&, float dt) = 0;
  virtual void AfterSimulate(Scene&) {}  // trigger-enter events
};

class Scene {
 public:
  explicit Scene(std::string name = "");
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The scene the game runs now (the most recently created live scene).
  static Scene* Current();

  const std::string& name() const { return name_; }
  SceneSettings settings;  // navigation agent and world settings of the scene

  // ---- Objects ----
  GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);
  GameObject* Instantiate(const Template& tmpl, const glm::vec3& position, const glm::quat& rotation,
                          GameObject* parent = nullptr);
  GameObject* Instantiate(const Template& tmpl);  // at the pose the template gives
  // Builds the scene's authored objects (used by the scene loader); wakes them
  // in execution order once all exist.
  std::vector<GameObject*> Build(const std::vector<ObjectDesc>& roots);

  // Removal at the end of this frame, or once `delay` seconds have passed.
  void Destroy(GameObject* go, float delay = 0);
  void Destroy(Component* c);
  void DestroyImmediate(GameObject* go);
  void DestroyImmediate(Component* c);

  const std::vector<GameObject*>& roots() const { return roots_; }
  size_t objectCount() const;

  template <typename T> T* FindObjectOfType(bool include_inactive = false) const {
    for (GameObject* r : roots_)
      if (T* t = r->GetComponentInChildren<T>(include_inactive)) return t;
    return nullptr;
  }
  template <typename T> std::vector<T*> FindObjectsOfType(bool include_inactive = false) const {
    std::vector<T*> out;
    for (GameObject* r : roots_)
      for (T* t : r->GetComponentsInChildren<T>(include_inactive)) out.push_back(t);
    return out;
  }
  GameObject* Find(const std::string& path) const;  // "Root/Child"

  // ---- Frame loop ----
  void Step(float dt);
  int max_physics_steps = 8;
  void AddFixedStepSystem(FixedStepSystem* system);
  void RemoveFixedStepSystem(FixedStepSystem* system);

  // ---- Services ----
  // The scene's service of type T, made with T(Scene&) on first use.
  template <typename T> T& Service() {
    if (T* t = FindService<T>()) return *t;
    services_.push_back(std::make_unique<T>(*this));
    return static_cast<T&>(*services_.back());
  }
  template <typename T> T* FindService() const {
    for (auto& s : services_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  // ---- Routines (Component::StartRoutine) ----
  RoutineId StartRoutine(Component* owner, Routine routine);
  void StopRoutine(RoutineId id);
  void StopRoutines(Component* owner);
  size_t routineCount() const;

  // Engine internals used by GameObject/Component.
  void OnComponentAttached(Component* c, bool wake);
  void OnActiveChanged(GameObject* go, bool now_active);
  void OnEnabledChanged(Component* c);
  void AddRoot(GameObject* go);
  void RemoveRoot(GameObject* go);
  void OnEmptyHook(Component* c, uint8_t hook);

 private:
  struct Delayed {
    Ref<GameObject> go;
    double when;
  };

  struct BuildScope;
  GameObject* NewObject(const std::string& name, GameObject* parent);
  static GameObject* BuildNode(Scene& scene, const ObjectDesc& desc, GameObject* parent, BuildScope& scope,
                               std::vector<Component*>& created, int depth);
  static GameObject* BuildInstance(Scene& scene, const Template& tmpl, GameObject* parent,
                                   std::vector<Component*>& created, int depth);
  static void AddComponents(GameObject* go, const ObjectDesc& desc, BuildScope& scope,
                            std::vector<Component*>& created);
  void WakeAll(std::vector<Component*>& created);
  void Wake(Component* c);
  void Enable(Component* c);
  void Disable(Component* c);
  void QueueStart(Component* c);
  void RunStarts();
  void RunFixedSteps(float dt);
  void RunRoutines();
  // One hook's callers, in frame order: every started component that
  // overrides it, and the subset running now. A large world keeps most of its
  // components asleep (far objects are inactive), so a frame walks only the
  // running few; the full list with its live bytes (live_) takes over from
  // where the walk stands when a hook starts or stops a component mid-walk.
  struct HookEntry {
    Component* c;
    uint32_t slot;
  };
  struct LiveEntry {
    Component* c;
    uint32_t index;  // in `all`
  };
  struct HookList {
    std::vector<HookEntry> all;
    std::vector<LiveEntry> live;
    uint64_t live_epoch = ~uint64_t{0};  // live_epoch_ when `live` was made
  };
  void RefreshHookLists();
  void RunHook(HookList& list, void (Component::*hook)());
  void UpdateLive(Component* c);
  void EndOfFrame();
  void Kill(GameObject* go);
  void KillComponent(Component* c);
  void FreeDead();

  std::string name_;
  std::vector<std::unique_ptr<SceneService>> services_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::vector<Component*> frame_list_;  // started components, ordered
  bool frame_list_unsorted_ = false;
  // The frame list less the components whose hook is the empty base version.
  HookList update_list_, fixed_list_, late_list_;
  std::vector<uint8_t> live_;  // by live_slot_: running and not removed
  uint64_t live_epoch_ = 0;    // counts changes of live_ and of the lists
  std::vector<uint32_t> free_slots_;
  bool hook_lists_dirty_ = false;
  std::vector<Component*> pending_start_;
  std::vector<Delayed> delayed_;
  std::vector<GameObject*> end_of_frame_;
  std::vector<Ref<Component>> end_of_frame_components_;
  std::vector<std::unique_ptr<Component>> dead_components_;
  size_t dead_objects_ = 0;
  std::vector<FixedStepSystem*> fixed_systems_;
  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  uint64_t next_routine_ = 1;
  double fixed_accumulator_ = 0;
  uint64_t next_sequence_ = 1;
};

}  // namespace hollowfen
