#pragma once
// A behaviour attached to a scene object. The frame loop calls its hooks:
// Awake at creation, OnEnable/OnDisable as it starts or stops running, Start
// before its first frame step, Update each frame, FixedUpdate each physics step,
// LateUpdate after every Update, OnDestroy at removal. Only enabled components of
// active objects get frame and physics hooks.
#include <cstdint>
#include <vector>

#include "platform/object.h"
#include "platform/reflection.h"
#include "platform/routine.h"

namespace hollowfen {

class GameObject;
class Transform;
class Scene;
class Collider;

// Frame hooks a component may leave empty; the frame loop skips those.
enum HookBit : uint8_t { kHookUpdate = 1, kHookFixedUpdate = 2, kHookLateUpdate = 4 };

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  // Registered types override this (HF_COMPONENT_TYPE); others are plain "Component".
  virtual const TypeInfo& Type() const;
  static const TypeInfo& StaticType();

  GameObject& gameObject() const { return *game_object_; }
  Transform& transform() const;
  Scene& scene() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool isActiveAndEnabled() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The base versions mark the hook as not overridden, so the frame loop stops
  // calling it for this component (most components leave most hooks empty).
  virtual void Update();
  virtual void FixedUpdate();
  virtual void LateUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}

  // Routines owned by this component; they end when it is removed.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  // Lookups on this component's object (see GameObject).
  template <typename T> T* GetComponent() const;
  template <typename T> T* GetComponentInChildren(bool include_inactive = false) const;
  template <typename T> T* GetComponentInParent() const;

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* game_object_ = nullptr;
  uint64_t sequence_ = 0;  // creation order
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool start_queued_ = false;
  bool running_ = false;  // OnEnable called and OnDisable not yet
  bool destroyed_ = false;
  bool in_frame_list_ = false;
  uint8_t empty_hooks_ = 0;  // HookBit: hooks whose base version ran
  uint32_t live_slot_ = 0;   // its byte in the scene's live flags, once started
};

}  // namespace hollowfen

#include "platform/game_object.h"

namespace hollowfen {
template <typename T> T* Component::GetComponent() const { return game_object_->GetComponent<T>(); }
template <typename T> T* Component::GetComponentInChildren(bool include_inactive) const {
  return game_object_->GetComponentInChildren<T>(include_inactive);
}
template <typename T> T* Component::GetComponentInParent() const { return game_object_->GetComponentInParent<T>(); }
}  // namespace hollowfen
