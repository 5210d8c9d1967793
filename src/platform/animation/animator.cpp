/*
 * Runs a controller's state machine on the transforms of one object and its children. Rebind
 * resolves curve paths to a shared list of bindings and records their rest values; after that
 * Advance steps the clock, fires events, tries transitions and ends in WritePose, which blends one
 * or two poses. bound_ is the controller that params_, bindings_ and curve_bindings_ were built
 * for, so Advance, Play and CopyStateFrom rebind first when the public `controller` differs from
 * it. Indices stored in the controller are used unchecked, which rests on Rebind accepting only a
 * resolved one.
 */
#include "platform/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/animation_event_registry.h"
#include "platform/animation/animator_controller.h"
#include "platform/game_object.h"
#include "platform/mathf.h"
#include "platform/time.h"
#include "platform/transform.h"

namespace hollowfen {

// After the game rules' Updates, which set the parameters of this frame.
HF_REGISTER_COMPONENT(Animator, 500, HF_FIELD(controller), HF_FIELD(speed))

namespace {
// Makes ParameterIndex skip its check of the kind.
constexpr int kAnyKind = -1;
}  // namespace

void Animator::Awake() { Rebind(); }

void Animator::Update() { Advance(Time::deltaTime()); }

void Animator::OnDestroy() { onEvent.RemoveAllListeners(); }

// ---- Parameters ----

int Animator::ParameterIndex(std::string_view name, int kind) const {
  // params_ runs parallel to bound_->parameters, so one index serves both. No controller, an
  // unknown name and a wrong kind all give -1, which the setters ignore and the getters turn into
  // false or 0.
  if (!bound_ || params_.empty()) return -1;
  const int i = bound_->FindParameter(name);
  if (i < 0) return -1;
  if (kind != kAnyKind && static_cast<int>(bound_->parameters[static_cast<size_t>(i)].kind) != kind) return -1;
  return i;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (int i = ParameterIndex(name, static_cast<int>(AnimatorParameterKind::Bool)); i >= 0)
    params_[static_cast<size_t>(i)].b = value;
}

bool Animator::GetBool(std::string_view name) const {
  const int i = ParameterIndex(name, static_cast<int>(AnimatorParameterKind::Bool));
  return i >= 0 && params_[static_cast<size_t>(i)].b;
}

void Animator::SetFloat(std::string_view name, float value) {
  if (int i = ParameterIndex(name, static_cast<int>(AnimatorParameterKind::Float)); i >= 0)
    params_[static_cast<size_t>(i)].f = value;
}

float Animator::GetFloat(std::string_view name) const {
  const int i = ParameterIndex(name, static_cast<int>(AnimatorParameterKind::Float));
  return i >= 0 ? params_[static_cast<size_t>(i)].f : 0.0f;
}

// A trigger shares the `b` slot with bools. It stays set over frames until a transition with it
// among its conditions fires, ResetTrigger clears it or the parameters are reset.
void Animator::SetTrigger(std::string_view name) {
  if (int i = ParameterIndex(name, static_cast<int>(AnimatorParameterKind::Trigger)); i >= 0)
    params_[static_cast<size_t>(i)].b = true;
}

void Animator::ResetTrigger(std::string_view name) {
  if (int i = ParameterIndex(name, static_cast<int>(AnimatorParameterKind::Trigger)); i >= 0)
    params_[static_cast<size_t>(i)].b = false;
}

bool Animator::IsTriggerSet(std::string_view name) const {
  const int i = ParameterIndex(name, static_cast<int>(AnimatorParameterKind::Trigger));
  return i >= 0 && params_[static_cast<size_t>(i)].b;
}

bool Animator::HasParameter(std::string_view name) const { return ParameterIndex(name, kAnyKind) >= 0; }

void Animator::ResetParameters() {
  params_.clear();
  if (!bound_) return;
  // Pushes one value per parameter, in order, to keep the indices parallel. A trigger takes no
  // default and starts unset.
  for (const AnimatorParameter& p : bound_->parameters) {
    ParamValue v;
    if (p.kind == AnimatorParameterKind::Bool) v.b = p.default_bool;
    if (p.kind == AnimatorParameterKind::Float) v.f = p.default_float;
    params_.push_back(v);
  }
}

// ---- Binding ----

void Animator::RestoreRest() {
  for (Binding& b : bindings_) {
    // `last` stops describing the transform once the rest value is put back, so WritePose must not
    // skip a write on the strength of it.
    b.written = false;
    GameObject* go = b.target.get();
    if (!go) continue;
    Transform& t = go->transform();
    switch (b.property) {
      case AnimatedProperty::Position: t.SetLocalPosition(b.rest); break;
      case AnimatedProperty::Rotation: t.SetLocalRotation(b.rest_rotation); break;
      case AnimatedProperty::Scale: t.SetLocalScale(b.rest); break;
    }
  }
}

void Animator::Rebind() {
  // Has to come before the bindings are rebuilt: the rest values are read from the transforms
  // below, and a limb caught in mid-swing would otherwise be recorded as its own rest.
  RestoreRest();
  bindings_.clear();
  curve_bindings_.clear();
  current_ = {};
  next_ = {};
  bound_ = controller;
  // An unresolved controller leaves bound_ null while `controller` stays set, so the two differ
  // and the next Advance, Play or CopyStateFrom tries again.
  if (!bound_ || !bound_->resolved()) {
    bound_ = nullptr;
    params_.clear();
    return;
  }
  for (const AnimationClip& clip : bound_->clips) {
    // One row per clip and one entry per curve, -1 included, so that PoseOf can index it with the
    // clip's and the curve's own positions.
    std::vector<int>& per_curve = curve_bindings_.emplace_back();
    for (const AnimationCurve& curve : clip.curves) {
      Transform* t = curve.path.empty() ? &transform() : transform().Find(curve.path);
      if (!t) {
        per_curve.push_back(-1);  // a model without that part shows the rest
        continue;
      }
      GameObject* go = &t->gameObject();
      // One binding per object and property, shared by all clips. If two clips both rotate
      // "Body/ArmL" they use the same slot, which lets WritePose blend their poses slot by slot.
      auto same = [&](const Binding& b) { return b.target.get() == go && b.property == curve.property; };
      auto it = std::find_if(bindings_.begin(), bindings_.end(), same);
      if (it == bindings_.end()) {
        Binding b;
        b.target = go;
        b.property = curve.property;
        b.rest = curve.property == AnimatedProperty::Scale ? t->localScale() : t->localPosition();
        b.rest_rotation = t->localRotation();
        bindings_.push_back(b);
        it = bindings_.end() - 1;
      }
      per_curve.push_back(static_cast<int>(it - bindings_.begin()));
    }
  }
  ResetParameters();
  Enter(current_, bound_->DefaultStateIndex(), 0.0f);
  prev_time_ = 0;
  // Shows the default state at time 0 at once instead of waiting for the first Advance.
  WritePose();
}

// ---- State ----

void Animator::Enter(Playing& p, int state, float normalized_time) const {
  // Turns a fraction of the clip into seconds: 0.5 in a 0.6 s clip starts at 0.3. A state without
  // a clip counts as 1 s long. prev_time_ is left alone, so a caller that enters current_ must set
  // it as well.
  const AnimationClip* clip = bound_ ? bound_->ClipOf(state) : nullptr;
  p.state = state;
  p.time = static_cast<double>(normalized_time) * (clip ? clip->length : 1.0f);
  p.fresh = true;
}

float Animator::NormalizedTime(const Playing& p) const {
  const AnimationClip* clip = bound_ ? bound_->ClipOf(p.state) : nullptr;
  return static_cast<float>(clip ? p.time / clip->length : p.time);
}

AnimatorStateInfo Animator::GetCurrentStateInfo() const {
  AnimatorStateInfo info;
  if (!bound_ || current_.state < 0) return info;
  info.name = bound_->states[static_cast<size_t>(current_.state)].name;
  info.normalized_time = NormalizedTime(current_);
  if (const AnimationClip* clip = bound_->ClipOf(current_.state)) {
    info.length = clip->length;
    info.loop = clip->loop;
  }
  return info;
}

AnimatorStateInfo Animator::GetNextStateInfo() const {
  AnimatorStateInfo info;
  if (!bound_ || next_.state < 0) return info;
  info.name = bound_->states[static_cast<size_t>(next_.state)].name;
  info.normalized_time = NormalizedTime(next_);
  if (const AnimationClip* clip = bound_->ClipOf(next_.state)) {
    info.length = clip->length;
    info.loop = clip->loop;
  }
  return info;
}

bool Animator::Play(std::string_view state, float normalized_time) {
  if (bound_ != controller) Rebind();
  const int i = bound_ ? bound_->FindState(state) : -1;
  if (i < 0) return false;
  Enter(current_, i, normalized_time);
  // ExitReached compares this with the current time; left as it was, it would be a time in the
  // state just left.
  prev_time_ = current_.time;
  next_ = {};
  WritePose();
  return true;
}

void Animator::CopyStateFrom(const Animator& other) {
  if (bound_ != controller) Rebind();
  if (!bound_ || !other.bound_) return;
  for (size_t i = 0; i < other.params_.size(); ++i) {
    const AnimatorParameter& p = other.bound_->parameters[i];
    // Name and kind must both match. Parameters the other animator lacks keep the value they have
    // here.
    if (int mine = ParameterIndex(p.name, static_cast<int>(p.kind)); mine >= 0)
      params_[static_cast<size_t>(mine)] = other.params_[i];
  }
  // Matches states by name, since two controllers may order them differently; a state unknown here
  // leaves `to` empty. The fraction of the clip is kept: 0.3 s of a 0.6 s clip becomes 0.5 s of a
  // 1 s clip. `fresh` goes along, so an event at the start time that has not fired yet still can,
  // and one that has does not repeat.
  auto take = [&](const Playing& from, Playing& to) {
    to = {};
    if (from.state < 0) return;
    const int i = bound_->FindState(other.bound_->states[static_cast<size_t>(from.state)].name);
    if (i < 0) return;
    const AnimationClip* theirs = other.bound_->ClipOf(from.state);
    const AnimationClip* mine = bound_->ClipOf(i);
    const double their_len = theirs ? theirs->length : 1.0;
    const double my_len = mine ? mine->length : 1.0;
    to.state = i;
    // The same clip length keeps the very same time, so both play on in step.
    to.time = their_len == my_len ? from.time : from.time / their_len * my_len;
    to.fresh = from.fresh;
  };
  take(other.current_, current_);
  // The current state must exist here, so a missing one falls back to the default. A missing next
  // state just means there is no cross-fade.
  if (current_.state < 0) Enter(current_, bound_->DefaultStateIndex(), 0.0f);
  take(other.next_, next_);
  fade_elapsed_ = other.fade_elapsed_;
  fade_duration_ = other.fade_duration_;
  prev_time_ = current_.time;
  WritePose();
}

// ---- The frame ----

float Animator::StateSpeed(int state) const {
  const AnimatorState& s = bound_->states[static_cast<size_t>(state)];
  float v = s.speed;
  // The parameter multiplies the state's own speed: 2 with a parameter of 0.5 plays at 1, and a
  // parameter of 0 stops the state's clock.
  if (s.speed_parameter_index >= 0) v *= params_[static_cast<size_t>(s.speed_parameter_index)].f;
  return std::max(v, 0.0f);  // poses do not run backwards
}

void Animator::Step(Playing& p, float dt) {
  const double from = p.time;
  const double to = from + static_cast<double>(dt) * StateSpeed(p.state);
  const bool fresh = p.fresh;
  // `p` is brought up to date before any event goes out, so nothing in this method overwrites a
  // state that a receiver sets by calling Play.
  p.time = to;
  p.fresh = false;
  const AnimationClip* clip = bound_->ClipOf(p.state);
  if (!clip || clip->events.empty()) return;
  for (const AnimationEvent* e : clip->EventsBetween(from, to, fresh)) FireEvent(*e);
}

void Animator::FireEvent(const AnimationEvent& e) {
  // A receiver may add or remove components while we call: walk a snapshot.
  std::vector<Ref<Component>> receivers;
  for (const auto& c : gameObject().components()) receivers.emplace_back(c.get());
  for (const Ref<Component>& ref : receivers) {
    Component* c = ref.get();
    // Tested at the moment of the call: a component that an earlier receiver destroyed or disabled
    // is passed over, although it is in the snapshot.
    if (!c || !c->enabled()) continue;
    if (auto* r = dynamic_cast<AnimationEventReceiver*>(c)) r->OnAnimationEvent(e.function, e);
    AnimationEventRegistry::Call(*c, e);
  }
  onEvent.Invoke(e);
}

void Animator::Advance(float dt) {
  if (bound_ != controller) Rebind();
  if (!bound_ || current_.state < 0) return;
  const float scaled = std::max(dt, 0.0f) * speed;
  // Kept from before the step, so that ExitReached can tell whether this frame passed an exit
  // time.
  prev_time_ = current_.time;
  Step(current_, scaled);
  if (IsInTransition()) {
    // Both states run during a cross-fade, and both fire their events. The fade counts scaled time
    // too: at speed 2 a 0.2 s fade takes 0.1 s of frame time. The speed of the states does not
    // change it.
    Step(next_, scaled);
    fade_elapsed_ += scaled;
    if (fade_elapsed_ >= fade_duration_) {
      current_ = next_;
      next_ = {};
      // The new state has no step of its own yet as the current one. With both times equal, an
      // exit time below 1 of a looping clip does not count as passed in this frame's
      // TryTransitions.
      prev_time_ = current_.time;
    }
  }
  // A running cross-fade is not interrupted by transitions. One that ended just above lets the
  // next transition start in the same frame.
  if (!IsInTransition()) TryTransitions();
  WritePose();
}

bool Animator::ExitReached(float exit_time) const {
  const AnimationClip* clip = bound_->ClipOf(current_.state);
  const double len = clip ? clip->length : 1.0;
  const double now = current_.time / len;
  if (now < exit_time) return false;
  // For a clip that does not loop, no clip, or an exit time of 1 or more, this stays true once
  // reached, so the transition can still wait for its other conditions.
  if (!clip || !clip->loop || exit_time >= 1.0f) return true;
  // Looping: once per loop, as the time passes exit_time + k.
  const double before = prev_time_ / len;
  // With exit_time 0.75, a step from 1.7 to 1.8 goes from floor(0.95) = 0 to floor(1.05) = 1 and
  // counts; the step from 1.8 to 1.9 stays at 1 and does not.
  return std::floor(before - exit_time) < std::floor(now - exit_time);
}

bool Animator::Holds(const AnimatorTransition& t) const {
  // All conditions must hold as well. With no conditions and no exit time the transition holds the
  // first time it is tried.
  if (t.has_exit_time && !ExitReached(t.exit_time)) return false;
  for (const AnimatorCondition& c : t.conditions) {
    const ParamValue& p = params_[static_cast<size_t>(c.parameter_index)];
    switch (c.mode) {
      case AnimatorConditionMode::If:
        if (!p.b) return false;
        break;
      case AnimatorConditionMode::IfNot:
        if (p.b) return false;
        break;
      case AnimatorConditionMode::Greater:
        // Strict, as is Less: a value equal to the threshold meets neither. The negated form also
        // makes a NaN fail.
        if (!(p.f > c.threshold)) return false;
        break;
      case AnimatorConditionMode::Less:
        if (!(p.f < c.threshold)) return false;
        break;
    }
  }
  return true;
}

void Animator::Fire(const AnimatorTransition& t) {
  // Triggers are used up only by the transition that fires, not by one that was tested and failed.
  // One set during a cross-fade therefore waits until transitions are tried again.
  for (const AnimatorCondition& c : t.conditions)
    if (bound_->parameters[static_cast<size_t>(c.parameter_index)].kind == AnimatorParameterKind::Trigger)
      params_[static_cast<size_t>(c.parameter_index)].b = false;
  if (t.duration <= 0.0f) {
    Enter(current_, t.target_index, t.offset);
    prev_time_ = current_.time;
    next_ = {};
    return;
  }
  // The current state plays on beside the next one, and Advance replaces it when the fade is
  // complete.
  Enter(next_, t.target_index, t.offset);
  fade_elapsed_ = 0;
  fade_duration_ = t.duration;
}

bool Animator::TryList(const std::vector<AnimatorTransition>& list, bool any_state) {
  for (const AnimatorTransition& t : list) {
    // Without this, a condition that remains true, such as a bool, would restart the state each
    // time the transitions are tried.
    if (any_state && t.target_index == current_.state && !t.can_transition_to_self) continue;
    if (!Holds(t)) continue;
    Fire(t);
    return true;
  }
  return false;
}

bool Animator::TryTransitions() {
  if (TryList(bound_->any_state_transitions, true)) return true;
  return TryList(bound_->states[static_cast<size_t>(current_.state)].transitions, false);
}

// ---- Pose ----

void Animator::PoseOf(const Playing& p, std::vector<Value>& out) const {
  out.resize(bindings_.size());
  // Each slot starts at rest, so the scratch vector carries nothing over from the last frame, and
  // a state without a clip gives the plain rest pose. When two curves of a clip share a slot, the
  // later one wins.
  for (size_t i = 0; i < bindings_.size(); ++i) {
    out[i].v = bindings_[i].rest;
    out[i].q = bindings_[i].rest_rotation;
  }
  const int clip_index = p.state >= 0 ? bound_->states[static_cast<size_t>(p.state)].clip_index : -1;
  if (clip_index < 0) return;
  const AnimationClip& clip = bound_->clips[static_cast<size_t>(clip_index)];
  const std::vector<int>& per_curve = curve_bindings_[static_cast<size_t>(clip_index)];
  const float at = clip.ClipTime(p.time);
  for (size_t c = 0; c < clip.curves.size(); ++c) {
    const int b = per_curve[c];
    if (b < 0) continue;
    const glm::vec3 v = clip.curves[c].Evaluate(at);
    // Only the half that suits the property is set; the other keeps the rest value and is not
    // written to the transform.
    if (clip.curves[c].property == AnimatedProperty::Rotation) out[static_cast<size_t>(b)].q = mathf::Euler(v);
    else out[static_cast<size_t>(b)].v = v;
  }
}

void Animator::WritePose() {
  if (!bound_ || bindings_.empty()) return;
  PoseOf(current_, pose_a_);
  if (IsInTransition()) {
    PoseOf(next_, pose_b_);
    // The share of the next pose: 0.05 s into a 0.2 s fade gives 0.25. A fade begun this frame
    // gives 0, so its first frame still shows the old state's pose.
    const float w =
        fade_duration_ > 0 ? std::clamp(static_cast<float>(fade_elapsed_ / fade_duration_), 0.0f, 1.0f) : 1.0f;
    for (size_t i = 0; i < pose_a_.size(); ++i) {
      pose_a_[i].v = pose_a_[i].v + (pose_b_[i].v - pose_a_[i].v) * w;
      pose_a_[i].q = mathf::Slerp(pose_a_[i].q, pose_b_[i].q, w);
    }
  }
  // Unchanged values are not written, so a still pose leaves the transforms
  // (and the physics that watches them) alone.
  for (size_t i = 0; i < bindings_.size(); ++i) {
    Binding& b = bindings_[i];
    const Value& want = pose_a_[i];
    const bool rotation = b.property == AnimatedProperty::Rotation;
    if (b.written && (rotation ? b.last_rotation == want.q : b.last == want.v)) continue;
    GameObject* go = b.target.get();
    if (!go) continue;
    Transform& t = go->transform();
    switch (b.property) {
      case AnimatedProperty::Position:
        // The transform may already hold the value, on the first write or after other code moved
        // it. The setter is then spared, but the binding still counts as written.
        if (t.localPosition() != want.v) t.SetLocalPosition(want.v);
        break;
      case AnimatedProperty::Rotation:
        if (t.localRotation() != want.q) t.SetLocalRotation(want.q);
        break;
      case AnimatedProperty::Scale:
        if (t.localScale() != want.v) t.SetLocalScale(want.v);
        break;
    }
    b.written = true;
    b.last = want.v;
    b.last_rotation = want.q;
  }
}

}  // namespace hollowfen
