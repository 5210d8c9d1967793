#pragma once
// Plays an AnimatorController on its object: keeps the controller's
// parameters, runs its state machine every frame and writes the current pose
// into the named child objects (procedural poses: legs that swing, an arm
// that strikes). Game rules only set parameters; the controller, authored in
// content, decides what that looks like.
//
// Each frame (Update, after the game rules' own Updates): the current state
// (and, during a cross-fade, the next one) advances by the frame time × the
// animator's speed × the state's speed; the events reached fire; when no
// cross-fade is running the transitions are tried (any-state ones first, then
// the current state's, in order; the first that holds wins); then the pose is
// written. A value is written only when it differs from the one this
// animator wrote before, so a part moved by other code between frames stays
// where it was put until the pose moves it. Every value some clip animates and the current clip does not is
// held at its rest pose, the value it had when the animator bound it, so a
// limb goes back where the model put it. Disabled, the animator holds its
// pose and its clock. Headless and deterministic: the same frame times give
// the same poses to the bit.
//
// Events go to every enabled component of the animator's object, in
// component order: OnAnimationEvent when it implements
// AnimationEventReceiver, and the methods of that name registered for its
// type (animation_event_registry.h); then to the onEvent listeners.
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/animation/animation_clip.h"
#include "platform/callback_list.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace hollowfen {

class AnimatorController;
struct AnimatorTransition;

// Implemented by components that answer animation events by name.
class AnimationEventReceiver {
 public:
  virtual ~AnimationEventReceiver() = default;
  virtual void OnAnimationEvent(const std::string& function, const AnimationEvent& event) = 0;
};

// Where the state machine stands in one state.
struct AnimatorStateInfo {
  std::string name;  // "" when there is no state (no controller)
  // Time in the state / clip length: 1.5 is halfway through the second loop.
  // A state without a clip counts its seconds.
  float normalized_time = 0;
  float length = 0;  // seconds of its clip; 0 for the rest pose
  bool loop = false;
  bool IsName(std::string_view n) const { return name == n; }
};

class Animator : public Component {
 public:
  HF_COMPONENT_TYPE(Animator)

  const AnimatorController* controller = nullptr;
  float speed = 1;  // multiplies every state's speed

  CallbackList<const AnimationEvent&> onEvent;

  // ---- Parameters (an unknown name, or one of another kind, is ignored or reads false / 0) ----
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name) const;
  bool HasParameter(std::string_view name) const;

  // ---- State ----
  AnimatorStateInfo GetCurrentStateInfo() const;
  // The state being faded to; empty when not in a cross-fade.
  AnimatorStateInfo GetNextStateInfo() const;
  bool IsInTransition() const { return next_.state >= 0; }
  // Jumps to a state at once (no cross-fade); false when it has no such state.
  bool Play(std::string_view state, float normalized_time = 0);
  // Takes the parameters (by name), the state and the time of another
  // animator, so a replacement model carries on where the old one was.
  void CopyStateFrom(const Animator& other);

  // Puts the bound objects back at rest, finds the animated objects again,
  // takes their rest pose, and starts over: parameters at their defaults,
  // the default state at time 0. Runs at creation; call it after changing
  // the controller or the model's children.
  void Rebind();

  // One frame of `dt` seconds (Update calls it with the frame time).
  void Advance(float dt);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Binding {
    Ref<GameObject> target;
    AnimatedProperty property = AnimatedProperty::Rotation;
    glm::vec3 rest{0.0f};  // position or scale
    glm::quat rest_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    // What this animator last wrote: a value it would write again is skipped
    // without touching the target, which most of a still pose is.
    bool written = false;
    glm::vec3 last{0.0f};
    glm::quat last_rotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  struct Playing {
    int state = -1;
    double time = 0;    // seconds of clip time spent in the state
    bool fresh = true;  // just entered: an event at the start time still fires
  };
  struct Value {
    glm::vec3 v{0.0f};
    glm::quat q{1.0f, 0.0f, 0.0f, 0.0f};
  };

  int ParameterIndex(std::string_view name, int kind) const;
  void ResetParameters();
  void Enter(Playing& p, int state, float normalized_time) const;
  void Step(Playing& p, float dt);
  bool TryTransitions();
  bool ExitReached(float exit_time) const;
  bool TryList(const std::vector<AnimatorTransition>& list, bool any_state);
  bool Holds(const AnimatorTransition& t) const;
  void Fire(const AnimatorTransition& t);
  void FireEvent(const AnimationEvent& e);
  float StateSpeed(int state) const;
  float NormalizedTime(const Playing& p) const;
  void PoseOf(const Playing& p, std::vector<Value>& out) const;
  void WritePose();
  void RestoreRest();

  struct ParamValue {
    bool b = false;
    float f = 0;
  };
  std::vector<ParamValue> params_;
  std::vector<Binding> bindings_;
  std::vector<std::vector<int>> curve_bindings_;  // [clip][curve] -> binding
  Playing current_, next_;
  double prev_time_ = 0;     // the current state's time before this frame's step
  double fade_elapsed_ = 0;  // seconds into the cross-fade
  float fade_duration_ = 0;
  std::vector<Value> pose_a_, pose_b_;  // scratch
  const AnimatorController* bound_ = nullptr;
};

}  // namespace hollowfen
