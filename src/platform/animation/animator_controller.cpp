/*
 * Checks a loaded controller and turns the names in it into indices. OnLoaded goes through
 * parameters and clips, then the states with their transitions, then the any-state list and the
 * default state; the first mistake throws a ContentError that names the field and leaves resolved_
 * false. The indices point into the vectors, so reordering or removing entries means running
 * OnLoaded again. Animator binds only to a resolved controller and then relies on them.
 */
#include "platform/animation/animator_controller.h"

#include <set>

#include "platform/content_error.h"

namespace hollowfen {

// The resolved indices (parameter_index, target_index, clip_index, speed_parameter_index) are not
// registered as fields: OnLoaded derives them from the names.
HF_REGISTER_STRUCT(AnimatorParameter, HF_FIELD(name), HF_FIELD(kind), HF_FIELD(default_bool), HF_FIELD(default_float))
HF_REGISTER_STRUCT(AnimatorCondition, HF_FIELD(parameter), HF_FIELD(mode), HF_FIELD(threshold))
HF_REGISTER_STRUCT(AnimatorTransition, HF_FIELD(to), HF_FIELD(conditions), HF_FIELD(has_exit_time), HF_FIELD(exit_time),
                   HF_FIELD(duration), HF_FIELD(offset), HF_FIELD(can_transition_to_self))
HF_REGISTER_STRUCT(AnimatorState, HF_FIELD(name), HF_FIELD(clip), HF_FIELD(speed), HF_FIELD(speed_parameter),
                   HF_FIELD(transitions))
HF_REGISTER_ASSET(AnimatorController, Asset, HF_FIELD(parameters), HF_FIELD(clips), HF_FIELD(states),
                  HF_FIELD(any_state_transitions), HF_FIELD(default_state))

namespace {

// Nested calls build the path shown in an error, such as
// states[2].transitions[0].conditions[1].parameter.
std::string At(const std::string& field, size_t i) { return field + "[" + std::to_string(i) + "]"; }
std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

bool ModeSuits(AnimatorConditionMode mode, AnimatorParameterKind kind) {
  switch (mode) {
    // Lets bools and triggers through. IfNot is for bools alone, so a transition cannot wait for a
    // trigger to be unset.
    case AnimatorConditionMode::If: return kind != AnimatorParameterKind::Float;
    case AnimatorConditionMode::IfNot: return kind == AnimatorParameterKind::Bool;
    case AnimatorConditionMode::Greater:
    case AnimatorConditionMode::Less: return kind == AnimatorParameterKind::Float;
  }
  // Reached only by a mode outside the four cases, which then suits no parameter.
  return false;
}

template <typename T> int IndexByName(const std::vector<T>& list, std::string_view name) {
  // The first match wins. OnLoaded rejects repeated names before it looks any up, so there is no
  // second one to miss.
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].name == name) return static_cast<int>(i);
  return -1;
}

template <typename T> std::string FirstDuplicate(const std::vector<T>& list) {
  std::set<std::string> seen;
  for (const T& item : list)
    if (!seen.insert(item.name).second) return item.name;
  return "";
}

}  // namespace

int AnimatorController::FindParameter(std::string_view name) const { return IndexByName(parameters, name); }
int AnimatorController::FindState(std::string_view name) const { return IndexByName(states, name); }
int AnimatorController::FindClip(std::string_view name) const { return IndexByName(clips, name); }

const AnimationClip* AnimatorController::ClipOf(int state) const {
  // Null both for an index out of range, such as the -1 of no state, and for a state without a
  // clip. The pointer goes into `clips` and lasts only as long as that vector is unchanged.
  if (state < 0 || state >= static_cast<int>(states.size())) return nullptr;
  const int clip = states[static_cast<size_t>(state)].clip_index;
  return clip >= 0 ? &clips[static_cast<size_t>(clip)] : nullptr;
}

void AnimatorController::Fail(const std::string& field, const std::string& expected) const {
  // Does not return: the code after a failed check uses the index or value as if the check had
  // passed.
  throw ContentError(source.empty() ? asset_name : source, field, expected);
}

void AnimatorController::OnLoaded() {
  // Cleared first, so a second load that throws halfway does not leave the controller marked as
  // resolved with a mix of old and new indices.
  resolved_ = false;
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name.empty()) Fail(At("parameters", i) + ".name", "expected a parameter name, got none");
  if (std::string d = FirstDuplicate(parameters); !d.empty())
    Fail("parameters", "expected each parameter name once, got " + Quoted(d) + " twice");
  // Two unnamed clips look like no duplicate here, since an empty result means none; CheckClip
  // below rejects them for the missing name.
  if (std::string d = FirstDuplicate(clips); !d.empty())
    Fail("clips", "expected each clip name once, got " + Quoted(d) + " twice");
  for (size_t i = 0; i < clips.size(); ++i) CheckClip(clips[i], At("clips", i));

  if (states.empty()) Fail("states", "expected at least one state");
  if (std::string d = FirstDuplicate(states); !d.empty())
    Fail("states", "expected each state name once, got " + Quoted(d) + " twice");
  for (size_t i = 0; i < states.size(); ++i) {
    AnimatorState& s = states[i];
    const std::string field = At("states", i);
    // -1 stands both for no clip wanted, which is allowed and shows the rest pose, and for a name
    // not found, so the next line looks at the name again to tell them apart.
    s.clip_index = s.clip.empty() ? -1 : FindClip(s.clip);
    if (!s.clip.empty() && s.clip_index < 0)
      Fail(field + ".clip", "expected a clip of this controller, got " + Quoted(s.clip));
    s.speed_parameter_index = s.speed_parameter.empty() ? -1 : FindParameter(s.speed_parameter);
    // The test for a negative index has to come first, as it keeps the lookup of the kind inside
    // the vector.
    if (!s.speed_parameter.empty() &&
        (s.speed_parameter_index < 0 ||
         parameters[static_cast<size_t>(s.speed_parameter_index)].kind != AnimatorParameterKind::Float))
      Fail(field + ".speed_parameter", "expected a float parameter, got " + Quoted(s.speed_parameter));
    for (size_t t = 0; t < s.transitions.size(); ++t)
      ResolveTransition(s.transitions[t], At(field + ".transitions", t));
  }
  for (size_t t = 0; t < any_state_transitions.size(); ++t)
    ResolveTransition(any_state_transitions[t], At("any_state_transitions", t));

  // With no name given, the first state is the default; it exists because an empty list was
  // rejected above.
  default_index_ = default_state.empty() ? 0 : FindState(default_state);
  if (default_index_ < 0) Fail("default_state", "expected a state of this controller, got " + Quoted(default_state));
  resolved_ = true;
}

void AnimatorController::ResolveTransition(AnimatorTransition& t, const std::string& field) {
  t.target_index = FindState(t.to);
  if (t.target_index < 0) Fail(field + ".to", "expected a state of this controller, got " + Quoted(t.to));
  // 0 is allowed and makes Animator::Fire cut to the target without a cross-fade.
  if (t.duration < 0) Fail(field + ".duration", "expected 0 or more seconds");
  for (size_t i = 0; i < t.conditions.size(); ++i) {
    AnimatorCondition& c = t.conditions[i];
    const std::string cf = At(field + ".conditions", i);
    c.parameter_index = FindParameter(c.parameter);
    if (c.parameter_index < 0)
      Fail(cf + ".parameter", "expected a parameter of this controller, got " + Quoted(c.parameter));
    const AnimatorParameter& p = parameters[static_cast<size_t>(c.parameter_index)];
    // Animator::Holds reads `b` or `f` by the mode alone, without looking at the kind, so a
    // mismatch has to be caught here.
    if (!ModeSuits(c.mode, p.kind))
      Fail(cf + ".mode", "expected a mode for the " +
                             EnumNames<AnimatorParameterKind>::Get().FindValue(static_cast<int32_t>(p.kind))->first +
                             " parameter " + Quoted(p.name) +
                             " (If, IfNot for bools; If for triggers; Greater, Less for floats)");
  }
}

void AnimatorController::CheckClip(const AnimationClip& clip, const std::string& field) const {
  if (clip.name.empty()) Fail(field + ".name", "expected a clip name, got none");
  // The animator divides by the length in NormalizedTime and ExitReached, so 0 cannot be let
  // through.
  if (clip.length <= 0) Fail(field + ".length", "expected a length above 0 seconds");
  for (size_t i = 0; i < clip.curves.size(); ++i) {
    const AnimationCurve& c = clip.curves[i];
    const std::string cf = At(field + ".curves", i);
    // One key is enough and gives a constant curve.
    if (c.times.empty()) Fail(cf + ".times", "expected at least one key time");
    if (c.times.size() != c.values.size())
      Fail(cf + ".values", "expected one value per key time (" + std::to_string(c.times.size()) + "), got " +
                               std::to_string(c.values.size()));
    // Evaluate's binary search needs this order. Equal neighbours pass and make a jump: with keys
    // 0, 0.3, 0.3, 0.6 the curve runs to the second value and at 0.3 takes the third.
    for (size_t k = 1; k < c.times.size(); ++k)
      if (c.times[k] < c.times[k - 1]) Fail(At(cf + ".times", k), "expected key times that do not decrease");
  }
  for (size_t i = 0; i < clip.events.size(); ++i) {
    const AnimationEvent& e = clip.events[i];
    // Both ends count. In a looping clip an event at the full length falls on the same moment as
    // one at 0 in the following loop.
    if (e.time < 0 || e.time > clip.length)
      Fail(At(field + ".events", i) + ".time", "expected a time within the clip (0 to its length)");
    if (e.function.empty()) Fail(At(field + ".events", i) + ".function", "expected a function name, got none");
  }
}

}  // namespace hollowfen
