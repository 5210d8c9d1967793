#pragma once
// A small state machine of poses, authored in content/Animators/<name>.json
// ("type": "AnimatorController") and shared by every Animator that names it.
//
//   parameters  named bools, floats and triggers, with their starting values
//   clips       the poses over time (animation_clip.h)
//   states      each shows one clip ("" for the rest pose) at a speed, and
//               lists the transitions that leave it, tried in order
//   any_state_transitions  tried first, from whatever state is current
//   default_state          where an animator starts ("" for the first state)
//
// A transition names the state it goes `to` and fires when all its
// conditions hold (a bool is true or false, a float is greater or less than
// a threshold, a trigger is set) and, with `has_exit_time`, once the state's
// normalized time reaches `exit_time`. It cross-fades over `duration` seconds.
// Triggers a transition tests are used up when it fires.
//
// Names are checked when the content loads: an unknown clip, state or
// parameter, or a condition that does not suit its parameter, stops the load
// with the file and field named.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/asset.h"
#include "platform/enum_info.h"
#include "platform/reflection.h"

namespace hollowfen {

enum class AnimatorParameterKind : int32_t { Bool = 0, Float = 1, Trigger = 2 };
HF_ENUM_NAMES(AnimatorParameterKind, {"Bool", AnimatorParameterKind::Bool}, {"Float", AnimatorParameterKind::Float},
              {"Trigger", AnimatorParameterKind::Trigger})

// If and IfNot test a bool (If also a trigger); Greater and Less a float.
enum class AnimatorConditionMode : int32_t { If = 1, IfNot = 2, Greater = 3, Less = 4 };
HF_ENUM_NAMES(AnimatorConditionMode, {"If", AnimatorConditionMode::If}, {"IfNot", AnimatorConditionMode::IfNot},
              {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less})

struct AnimatorParameter {
  HF_STRUCT_TYPE(AnimatorParameter)
  std::string name;
  AnimatorParameterKind kind = AnimatorParameterKind::Bool;
  bool default_bool = false;
  float default_float = 0;
};

struct AnimatorCondition {
  HF_STRUCT_TYPE(AnimatorCondition)
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0;
  int parameter_index = -1;  // resolved at load
};

struct AnimatorTransition {
  HF_STRUCT_TYPE(AnimatorTransition)
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool has_exit_time = false;
  float exit_time = 1;    // normalized time of the state being left
  float duration = 0.1f;  // seconds of cross-fade; 0 switches at once
  float offset = 0;       // normalized time the new state starts at
  // Any-state transitions only: may restart the state that is current.
  bool can_transition_to_self = false;
  int target_index = -1;  // resolved at load
};

struct AnimatorState {
  HF_STRUCT_TYPE(AnimatorState)
  std::string name;
  std::string clip;  // a clip of this controller; "" holds the rest pose
  float speed = 1;
  // A float parameter multiplying the speed ("" for none): a walk that keeps
  // pace with the body.
  std::string speed_parameter;
  std::vector<AnimatorTransition> transitions;
  int clip_index = -1;             // resolved at load
  int speed_parameter_index = -1;  // resolved at load
};

class AnimatorController : public Asset {
 public:
  HF_ASSET_TYPE(AnimatorController)
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimationClip> clips;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> any_state_transitions;
  std::string default_state;

  // Resolves every name to its index; throws ContentError naming the field
  // of the first wrong one. The database calls it after loading; a
  // controller made in code calls it once it is filled in.
  void OnLoaded() override;
  bool resolved() const { return resolved_; }

  int FindParameter(std::string_view name) const;  // -1 when none
  int FindState(std::string_view name) const;      // -1 when none
  int FindClip(std::string_view name) const;       // -1 when none
  int DefaultStateIndex() const { return default_index_; }
  const AnimationClip* ClipOf(int state) const;  // null for the rest pose

 private:
  void ResolveTransition(AnimatorTransition& t, const std::string& field);
  void CheckClip(const AnimationClip& clip, const std::string& field) const;
  [[noreturn]] void Fail(const std::string& field, const std::string& expected) const;
  int default_index_ = -1;
  bool resolved_ = false;
};

}  // namespace hollowfen
