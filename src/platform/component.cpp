/*
 * Forwards a component's requests to its object and scene, keeping no state beyond the flags.
 * Whatever goes through game_object_ needs the component attached first, since that pointer starts
 * null.
 */
#include "platform/component.h"

#include "platform/scene.h"

namespace hollowfen {

const TypeInfo& Component::Type() const { return StaticType(); }

void Component::Update() { scene().OnEmptyHook(this, kHookUpdate); }
void Component::FixedUpdate() { scene().OnEmptyHook(this, kHookFixedUpdate); }
void Component::LateUpdate() { scene().OnEmptyHook(this, kHookLateUpdate); }

Transform& Component::transform() const { return game_object_->transform(); }
Scene& Component::scene() const { return game_object_->scene(); }

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && game_object_->activeInHierarchy(); }

void Component::SetEnabled(bool value) {
  // Repeated values stop here, so the scene hears of real changes only, and it sees the new flag.
  if (enabled_ == value || destroyed_) return;
  enabled_ = value;
  game_object_->scene().OnEnabledChanged(this);
}

RoutineId Component::StartRoutine(Routine routine) { return scene().StartRoutine(this, std::move(routine)); }
void Component::StopRoutine(RoutineId id) { scene().StopRoutine(id); }
void Component::StopAllRoutines() { scene().StopRoutines(this); }

}  // namespace hollowfen
