// The animator: controllers loaded from real content files, played on a
// model in a real scene, stepped with a fixed frame time.
#include <gtest/gtest.h>

#include "support/temp_content.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/animation/animation_event_registry.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/asset_database.h"
#include "platform/content_error.h"
#include "platform/mathf.h"
#include "platform/scene.h"
#include "platform/template.h"
#include "platform/time.h"

namespace hollowfen::animator_test {

// Writes down every animation event it hears.
class EventLog : public Component, public AnimationEventReceiver {
 public:
  HF_COMPONENT_TYPE(EventLog)
  std::vector<std::string> heard;
  // Joins function and parameter with a colon, as in "Step:left"; an event without a parameter,
  // such as "Hit", is logged by its function alone.
  void OnAnimationEvent(const std::string& function, const AnimationEvent& event) override {
    heard.push_back(event.parameter.empty() ? function : function + ":" + event.parameter);
  }
};
HF_REGISTER_COMPONENT(EventLog, 0)

// Answers "Step" only through the registry of named methods.
class StepCounter : public Component {
 public:
  HF_COMPONENT_TYPE(StepCounter)
  int steps = 0;
};
HF_REGISTER_COMPONENT(StepCounter, 0)
const AnimationEventRegistry::Entry kCountSteps{
    StepCounter::StaticType(), "Step",
    [](Component& c, const AnimationEvent&) { ++static_cast<StepCounter&>(c).steps; }};

namespace {

// Makes 20 frames a second, so one Walk cycle is 20 frames, the strike 10 and a 0.2 s fade 4. The
// frame counts in the tests below rest on this value.
constexpr float kDt = 0.05f;

// Idle bobs the body; Walk swings the left arm (at the pace of Speed) and
// steps at 0 and 0.5; Attack (from any state) strikes once with the right
// arm and exits to Idle; Height below 0.5 crouches; Stop on a walk leaves for
// the clip-less Rest state at three quarters of a step cycle.
constexpr const char* kProbeController = R"({
  "type": "AnimatorController",
  "parameters": [
    {"name": "Move", "kind": "Bool"},
    {"name": "Stop", "kind": "Bool"},
    {"name": "Speed", "kind": "Float", "default_float": 1},
    {"name": "Height", "kind": "Float", "default_float": 1},
    {"name": "Attack", "kind": "Trigger"}
  ],
  "clips": [
    {"name": "Idle", "length": 2, "curves": [
      {"path": "Body", "property": "Position", "interpolation": "Linear",
       "times": [0, 1, 2], "values": [[0, 1, 0], [0, 1.1, 0], [0, 1, 0]]}]},
    {"name": "Walk", "length": 1, "curves": [
      {"path": "Body/ArmL", "property": "Rotation", "interpolation": "Linear",
       "times": [0, 0.5, 1], "values": [[40, 0, 0], [-40, 0, 0], [40, 0, 0]]},
      {"path": "Tail", "property": "Rotation", "times": [0], "values": [[0, 90, 0]]}],
     "events": [{"time": 0, "function": "Step", "parameter": "left"},
                {"time": 0.5, "function": "Step", "parameter": "right"}]},
    {"name": "Strike", "length": 0.5, "loop": false, "curves": [
      {"path": "Body/ArmR", "property": "Rotation", "interpolation": "Linear",
       "times": [0, 0.5], "values": [[0, 0, 0], [-90, 0, 0]]}],
     "events": [{"time": 0.25, "function": "Hit"}]},
    {"name": "Crouch", "length": 1, "curves": [
      {"path": "Body", "property": "Scale", "times": [0], "values": [[1, 0.5, 1]]}]}
  ],
  "states": [
    {"name": "Idle", "clip": "Idle", "transitions": [
      {"to": "Walk", "conditions": [{"parameter": "Move"}], "duration": 0.2},
      {"to": "Crouch", "conditions": [{"parameter": "Height", "mode": "Less", "threshold": 0.5}], "duration": 0}]},
    {"name": "Walk", "clip": "Walk", "speed_parameter": "Speed", "transitions": [
      {"to": "Idle", "conditions": [{"parameter": "Move", "mode": "IfNot"}], "duration": 0.2},
      {"to": "Rest", "conditions": [{"parameter": "Stop"}], "has_exit_time": true, "exit_time": 0.75, "duration": 0}]},
    {"name": "Attack", "clip": "Strike", "transitions": [
      {"to": "Idle", "has_exit_time": true, "exit_time": 1, "duration": 0}]},
    {"name": "Crouch", "clip": "Crouch", "transitions": [
      {"to": "Idle", "conditions": [{"parameter": "Height", "mode": "Greater", "threshold": 0.5}], "duration": 0}]},
    {"name": "Rest"}
  ],
  "any_state_transitions": [
    {"to": "Attack", "conditions": [{"parameter": "Attack"}], "duration": 0}
  ]
})";

// The left arm rests tilted, so going back to rest is told apart from going to zero.
constexpr const char* kProbeModel = R"({
  "name": "Model",
  "components": [{"type": "Animator", "controller": "Probe"}, {"type": "EventLog"}, {"type": "StepCounter"}],
  "children": [
    {"name": "Body", "position": [0, 1, 0], "children": [
      {"name": "ArmL", "position": [-0.4, 0, 0], "rotation": [0, 0, 10]},
      {"name": "ArmR", "position": [0.4, 0, 0]}]}
  ]
})";

using testing_support::TempContent;

// A quaternion holds half the angle, hence the factor 2. The absolute value treats q and -q as the
// same rotation, and the cap at 1 keeps rounding from handing acos a value outside its range,
// which would give NaN.
float AngleBetween(const glm::quat& a, const glm::quat& b) {
  return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

// Each test gets its own content folder, scene and model. The files must be written before the
// database loads them, and the model can only be spawned from a loaded template.
class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    content_.Write("Animators/Probe.json", kProbeController);
    content_.Write("Templates/ProbeModel.json", kProbeModel);
    AssetDatabase::Load(content_.root());
    scene_ = std::make_unique<Scene>("Anim");
    model_ = Spawn();
    anim_ = model_->GetComponent<Animator>();
    ASSERT_NE(anim_, nullptr);
  }
  // Destroys the scene, and the model with it, so model_ and anim_ must not be used afterwards.
  void TearDown() override { scene_.reset(); }

  // Also called by tests that need a second model in the same scene; both are then stepped
  // together by Frames.
  GameObject* Spawn() {
    const Template* tmpl = AssetDatabase::FindTemplate("ProbeModel");
    return scene_->Instantiate(*tmpl, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene_->Step(kDt);
  }
  // Frames until the current state is `name`; false after `max` frames.
  bool FramesUntil(const std::string& name, int max = 100) {
    // Looks before it steps, so no frame passes if the state is already current. The check after
    // the loop covers the state reached by the very last step.
    for (int i = 0; i < max; ++i) {
      if (anim_->GetCurrentStateInfo().IsName(name)) return true;
      scene_->Step(kDt);
    }
    return anim_->GetCurrentStateInfo().IsName(name);
  }
  // The path must exist in the probe model, since the result of Find is dereferenced unchecked.
  // "Tail" does not: the Walk clip has a curve for it, but the model has no such child.
  Transform& Part(const std::string& path) const { return *model_->transform().Find(path); }
  // Names the state being left while a fade is still running; the one being entered comes from
  // GetNextStateInfo.
  std::string State() const { return anim_->GetCurrentStateInfo().name; }

  TempContent content_;
  std::unique_ptr<Scene> scene_;
  GameObject* model_ = nullptr;
  Animator* anim_ = nullptr;
  // Must match the rotation of ArmL in kProbeModel, 10 degrees about z.
  const glm::quat rest_arm_ = mathf::Euler(glm::vec3(0.0f, 0.0f, 10.0f));
};

TEST(AnimationCurve, KeysInterpolateLinearlySmoothlyOrHeld) {
  // The keys are unevenly spaced, one second and then two, so a mix-up between key index and time
  // would show.
  AnimationCurve curve;
  curve.times = {1, 2, 4};
  curve.values = {glm::vec3(0.0f), glm::vec3(10.0f), glm::vec3(-10.0f)};
  struct Case {
    CurveInterpolation mode;
    float time;
    float expected;
  };
  // Times outside the keys hold the end values: 0 gives the first and 9 the last. Smooth at 1.25
  // is a quarter of the way to 10, and 3 * 0.25^2 - 2 * 0.25^3 = 0.15625 of it is 1.5625. Step
  // keeps the old value up to 1.99 and takes the new one exactly at 2.
  const Case cases[] = {
      {CurveInterpolation::Linear, 0.0f, 0.0f},     {CurveInterpolation::Linear, 1.5f, 5.0f},
      {CurveInterpolation::Linear, 3.0f, 0.0f},     {CurveInterpolation::Linear, 9.0f, -10.0f},
      {CurveInterpolation::Smooth, 1.25f, 1.5625f}, {CurveInterpolation::Smooth, 1.5f, 5.0f},
      {CurveInterpolation::Smooth, 2.0f, 10.0f},    {CurveInterpolation::Step, 1.99f, 0.0f},
      {CurveInterpolation::Step, 2.0f, 10.0f},      {CurveInterpolation::Step, 3.9f, 10.0f},
  };
  for (const Case& c : cases) {
    curve.interpolation = c.mode;
    EXPECT_NEAR(curve.Evaluate(c.time).y, c.expected, 1e-4f) << static_cast<int>(c.mode) << " at " << c.time;
  }
  // A curve without keys gives zero and does not read past its empty lists.
  EXPECT_EQ(AnimationCurve{}.Evaluate(1.0f), glm::vec3(0.0f));
}

TEST(AnimationClip, EventsFireOncePerLoopWhateverTheFrameSlicing) {
  AnimationClip clip;
  clip.length = 1;
  // Listed out of time order on purpose; the results below must still come sorted by time.
  clip.events = {{0.5f, "B", ""}, {0.0f, "A", ""}};
  auto names = [](const std::vector<const AnimationEvent*>& events) {
    std::string out;
    for (const AnimationEvent* e : events) out += e->function;
    return out;
  };
  // Both ends count here, since the last argument says the state was just entered: A at 0, B at
  // 0.5, A at 1, B at 1.5 and A at 2.
  EXPECT_EQ(names(clip.EventsBetween(0.0, 2.0, true)), "ABABA");
  std::string sliced;
  // Each slice ends on the same computed number as the next one starts on. As a slice leaves out
  // its start and includes its end, an event on the border is neither lost nor doubled. Only the
  // first slice counts its start.
  for (int i = 0; i < 20; ++i) sliced += names(clip.EventsBetween(i * 0.1, (i + 1) * 0.1, i == 0));
  EXPECT_EQ(sliced, "ABABA");
  EXPECT_EQ(names(clip.EventsBetween(0.0, 0.4, false)), "");  // the start only counts on entry
  clip.loop = false;
  // Without looping the clip runs through once, so five seconds yield each event a single time,
  // and the clip time stays at the length of 1.
  EXPECT_EQ(names(clip.EventsBetween(0.0, 5.0, true)), "AB");
  EXPECT_FLOAT_EQ(clip.ClipTime(5.0), 1.0f);
  clip.loop = true;
  // Looping wraps instead: 2.25 is a quarter into the third round.
  EXPECT_NEAR(clip.ClipTime(2.25), 0.25f, 1e-6f);
}

TEST_F(AnimatorTest, StartsInTheDefaultStateWithDefaultParameters) {
  EXPECT_EQ(State(), "Idle");
  EXPECT_FALSE(anim_->IsInTransition());
  EXPECT_TRUE(anim_->HasParameter("Speed"));
  EXPECT_FALSE(anim_->HasParameter("Jump"));
  EXPECT_FLOAT_EQ(anim_->GetFloat("Speed"), 1.0f);
  EXPECT_FALSE(anim_->GetBool("Move"));
  // Names of another kind or none at all are ignored, quietly.
  anim_->SetBool("Speed", true);
  // Move is a Bool, so the float is dropped and not converted to true, as the check on Move below
  // shows.
  anim_->SetFloat("Move", 3.0f);
  anim_->SetTrigger("Nothing");
  EXPECT_FLOAT_EQ(anim_->GetFloat("Speed"), 1.0f);
  EXPECT_FALSE(anim_->GetBool("Move"));
  EXPECT_FALSE(anim_->GetBool("Attack"));
  // Idle's pose is written at once; the arm stays where the model put it.
  EXPECT_NEAR(Part("Body").localPosition().y, 1.0f, 1e-6f);
  EXPECT_LT(AngleBetween(Part("Body/ArmL").localRotation(), rest_arm_), 1e-3f);
  Frames(10);  // half a second of Idle: the body has risen a twentieth
  // Idle climbs from 1 to 1.1 in its first second, so half a second gives 1.05. That is a quarter
  // of the two-second clip, hence the normalized time of 0.25.
  EXPECT_NEAR(Part("Body").localPosition().y, 1.05f, 1e-4f);
  EXPECT_NEAR(anim_->GetCurrentStateInfo().normalized_time, 0.25f, 1e-4f);
}

TEST_F(AnimatorTest, WalksWhileMoveIsSetAndFadesBackToTheRestPose) {
  anim_->SetBool("Move", true);
  // The frame that finds the condition true only starts the fade; its clock and that of Walk begin
  // to run with the next frame.
  Frames(1);
  ASSERT_TRUE(anim_->IsInTransition());
  EXPECT_EQ(State(), "Idle");
  EXPECT_EQ(anim_->GetNextStateInfo().name, "Walk");

  Frames(2);  // halfway through the fade: between the rest pose and the swing
  // The arm swings from 40 to -40 degrees in half a second, or 160 degrees a second: after 0.1 s
  // it stands at 40 - 16 = 24.
  const glm::quat swing_now = mathf::Euler(glm::vec3(24.0f, 0.0f, 0.0f));  // 0.1 s into Walk
  const float to_rest = AngleBetween(Part("Body/ArmL").localRotation(), rest_arm_);
  const float to_swing = AngleBetween(Part("Body/ArmL").localRotation(), swing_now);
  // Being clear of both poses shows a true blend, and not one of the two states written alone.
  EXPECT_GT(to_rest, 5.0f);
  EXPECT_GT(to_swing, 5.0f);

  Frames(2);  // the fade of 0.2 s is over: Walk alone, 0.2 s into its cycle
  EXPECT_FALSE(anim_->IsInTransition());
  EXPECT_EQ(State(), "Walk");
  EXPECT_NEAR(anim_->GetCurrentStateInfo().normalized_time, 0.2f, 1e-4f);
  // After 0.2 s the swing has come down 32 degrees, from 40 to 8.
  EXPECT_LT(AngleBetween(Part("Body/ArmL").localRotation(), mathf::Euler(glm::vec3(8.0f, 0.0f, 0.0f))), 1e-2f);

  anim_->SetBool("Move", false);
  // One frame to start the fade and four to run its 0.2 s. Idle has no curve for the arm, so it
  // must return to its tilted rest and not to zero.
  Frames(5);
  EXPECT_EQ(State(), "Idle");
  EXPECT_LT(AngleBetween(Part("Body/ArmL").localRotation(), rest_arm_), 1e-3f);
}

TEST_F(AnimatorTest, ATriggerStrikesOnceAndIsUsedUp) {
  anim_->SetTrigger("Attack");
  EXPECT_TRUE(anim_->IsTriggerSet("Attack"));
  Frames(1);
  EXPECT_EQ(State(), "Attack");
  // Taking the transition consumes the trigger; otherwise the any-state transition would strike
  // again as soon as the state allowed it.
  EXPECT_FALSE(anim_->IsTriggerSet("Attack"));

  Frames(5);  // a quarter second in: the arm is halfway up
  // The strike goes linearly to -90 degrees in 0.5 s, so 0.25 s gives -45.
  EXPECT_LT(AngleBetween(Part("Body/ArmR").localRotation(), mathf::Euler(glm::vec3(-45.0f, 0.0f, 0.0f))), 0.5f);
  ASSERT_TRUE(FramesUntil("Idle", 10));  // the half-second strike ends and leaves for Idle
  EXPECT_LT(AngleBetween(Part("Body/ArmR").localRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)), 1e-3f);

  // Set during a strike, a trigger waits for the strike to end, then strikes again.
  anim_->SetTrigger("Attack");
  Frames(1);
  // The any-state transition does not restart the state it leads to, so the trigger stays set
  // through the strike.
  anim_->SetTrigger("Attack");
  Frames(3);
  EXPECT_EQ(State(), "Attack");
  EXPECT_TRUE(anim_->IsTriggerSet("Attack"));
  ASSERT_TRUE(FramesUntil("Idle", 12));
  // Reaching Idle and leaving it again take separate frames, so one more step is needed before the
  // waiting trigger fires.
  Frames(1);
  EXPECT_EQ(State(), "Attack");
  EXPECT_FALSE(anim_->IsTriggerSet("Attack"));

  // A trigger taken back never fires.
  ASSERT_TRUE(FramesUntil("Idle", 12));
  anim_->SetTrigger("Attack");
  anim_->ResetTrigger("Attack");
  Frames(3);
  EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorTest, FloatConditionsAndTheSpeedParameter) {
  struct Case {
    float height;
    const char* state;
  };
  // Strictly less and strictly greater: 0.5 itself stays where it is.
  const Case cases[] = {{0.2f, "Crouch"}, {0.5f, "Crouch"}, {0.8f, "Idle"}, {0.5f, "Idle"}, {0.49f, "Crouch"}};
  // Each case starts in the state the last one left. Height 0.5 therefore appears twice: it stays
  // in Crouch when coming from 0.2 and stays in Idle when coming from 0.8. The transitions have no
  // duration, so one frame is enough.
  for (const Case& c : cases) {
    anim_->SetFloat("Height", c.height);
    Frames(1);
    EXPECT_EQ(State(), c.state) << "height " << c.height;
  }
  EXPECT_NEAR(Part("Body").localScale().y, 0.5f, 1e-6f);
  anim_->SetFloat("Height", 1.0f);
  Frames(1);
  EXPECT_NEAR(Part("Body").localScale().y, 1.0f, 1e-6f);  // back to rest

  // Play enters Walk directly, without a fade. Move must be set before the next frame, or Walk
  // would at once leave for Idle.
  ASSERT_TRUE(anim_->Play("Walk"));
  anim_->SetBool("Move", true);
  anim_->SetFloat("Speed", 2.0f);
  Frames(4);
  // Four frames of 0.05 s at double speed advance the one-second clip by 0.4.
  EXPECT_NEAR(anim_->GetCurrentStateInfo().normalized_time, 0.4f, 1e-4f);
  anim_->SetFloat("Speed", -1.0f);  // never backwards: it holds
  Frames(4);
  EXPECT_NEAR(anim_->GetCurrentStateInfo().normalized_time, 0.4f, 1e-4f);
}

TEST_F(AnimatorTest, ExitTimeOnALoopFiresWhenTheTimeComesRound) {
  ASSERT_TRUE(anim_->Play("Walk"));
  anim_->SetBool("Move", true);
  anim_->SetBool("Stop", true);
  // Stop holds from the start; the walk still goes on to three quarters.
  while (anim_->GetCurrentStateInfo().IsName("Walk")) {
    const float before = anim_->GetCurrentStateInfo().normalized_time;
    Frames(1);
    if (!anim_->GetCurrentStateInfo().IsName("Walk")) {
      // The time is read before the frame that leaves, so it may lie a frame short of 0.75; one
      // and a half frames also leave room for rounding.
      EXPECT_NEAR(before, 0.75f, 1.5f * kDt);
    }
    // Ends the loop with a failure if the walk passes its exit point without leaving, where it
    // would otherwise run on forever.
    ASSERT_LT(before, 1.0f);
  }
  EXPECT_EQ(State(), "Rest");
  EXPECT_LT(AngleBetween(Part("Body/ArmL").localRotation(), rest_arm_), 1e-3f);  // a clip-less state rests

  // Stop comes just after the point: the walk waits for the next loop's.
  ASSERT_TRUE(anim_->Play("Walk", 0.8f));
  anim_->SetBool("Stop", false);
  // Takes the walk from 0.8 to 0.85 with Stop cleared, so the flag is set after this loop's exit
  // point has gone by.
  Frames(1);
  anim_->SetBool("Stop", true);
  Frames(17);  // normalized 1.7
  EXPECT_EQ(State(), "Walk");
  // From 1.7 to 1.8, across the second loop's exit point at 1.75.
  Frames(2);
  EXPECT_EQ(State(), "Rest");
}

TEST_F(AnimatorTest, EventsReachTheReceiversOnTheObjectAndTheListeners) {
  auto* log = model_->GetComponent<EventLog>();
  std::vector<std::string> listened;
  // This is the third way an event is delivered, beside the receiver interface of EventLog and the
  // registry entry that StepCounter relies on.
  anim_->onEvent.AddListener([&](const AnimationEvent& e) { listened.push_back(e.function); });
  ASSERT_TRUE(anim_->Play("Walk"));
  anim_->SetBool("Move", true);
  Frames(40);  // two cycles, and the third one's first step
  EXPECT_EQ(log->heard, (std::vector<std::string>{"Step:left", "Step:right", "Step:left", "Step:right", "Step:left"}));
  EXPECT_EQ(listened.size(), 5u);
  // StepCounter is no event receiver itself, so its count can only come from the registered "Step"
  // method.
  EXPECT_EQ(model_->GetComponent<StepCounter>()->steps, 5);

  // A disabled receiver hears nothing; the listeners still do.
  log->heard.clear();
  log->SetEnabled(false);
  anim_->SetTrigger("Attack");
  // One frame enters the strike and five more reach Hit at 0.25 s; the rest let the strike run
  // out.
  Frames(12);
  EXPECT_TRUE(log->heard.empty());
  EXPECT_NE(std::find(listened.begin(), listened.end(), "Hit"), listened.end());
}

TEST_F(AnimatorTest, ADisabledAnimatorHoldsItsPoseAndClock) {
  anim_->Play("Walk", 0.1f);
  anim_->SetBool("Move", true);
  Frames(2);
  // Compared exactly further down, without a tolerance: while disabled, the animator must not even
  // rewrite the same pose with rounding.
  const glm::quat held = Part("Body/ArmL").localRotation();
  const float time = anim_->GetCurrentStateInfo().normalized_time;
  anim_->SetEnabled(false);
  Frames(10);
  EXPECT_EQ(Part("Body/ArmL").localRotation(), held);
  EXPECT_EQ(anim_->GetCurrentStateInfo().normalized_time, time);
  anim_->SetEnabled(true);
  Frames(1);
  // The clock goes on from where it stood, one frame later; the ten frames spent disabled are not
  // caught up.
  EXPECT_NEAR(anim_->GetCurrentStateInfo().normalized_time, time + kDt, 1e-5f);
}

TEST_F(AnimatorTest, CopyRebindAndPlay) {
  anim_->SetBool("Move", true);
  anim_->SetFloat("Speed", 1.5f);
  // Five frames for the start and the fade, then four in Walk alone, so the copy is taken of a
  // state that is neither fresh nor blending.
  Frames(9);  // mid-walk

  GameObject* other = Spawn();
  auto* copy = other->GetComponent<Animator>();
  // Brings over the parameters as well as the state and its time; without Move the copy would
  // leave Walk on its next frame.
  copy->CopyStateFrom(*anim_);
  EXPECT_EQ(copy->GetCurrentStateInfo().name, "Walk");
  EXPECT_FLOAT_EQ(copy->GetCurrentStateInfo().normalized_time, anim_->GetCurrentStateInfo().normalized_time);
  EXPECT_TRUE(copy->GetBool("Move"));
  EXPECT_FLOAT_EQ(copy->GetFloat("Speed"), 1.5f);
  Frames(7);  // both carry on in step, to the bit
  EXPECT_EQ(other->transform().Find("Body/ArmL")->localRotation(), Part("Body/ArmL").localRotation());
  EXPECT_EQ(copy->GetCurrentStateInfo().normalized_time, anim_->GetCurrentStateInfo().normalized_time);

  // No frame is stepped before the checks: state, parameters and pose must all be back to their
  // defaults when the call returns.
  anim_->Rebind();
  EXPECT_EQ(State(), "Idle");
  EXPECT_FALSE(anim_->GetBool("Move"));
  EXPECT_FLOAT_EQ(anim_->GetFloat("Speed"), 1.0f);
  EXPECT_LT(AngleBetween(Part("Body/ArmL").localRotation(), rest_arm_), 1e-3f);

  // An unknown state is refused with false, not an error.
  EXPECT_FALSE(anim_->Play("Fly"));
  // The start is given as a fraction of the clip: 0.5 of the half-second strike is 0.25 s, so the
  // arm is at -45 degrees at once, before any frame.
  EXPECT_TRUE(anim_->Play("Attack", 0.5f));
  EXPECT_LT(AngleBetween(Part("Body/ArmR").localRotation(), mathf::Euler(glm::vec3(-45.0f, 0.0f, 0.0f))), 0.01f);
}

TEST_F(AnimatorTest, WithoutAControllerNothingMoves) {
  // Removed after the animator has already started on the Probe controller, so losing it midway
  // must be tolerated. The state name is then empty and every question about parameters or states
  // gets a no.
  anim_->controller = nullptr;
  Frames(3);
  EXPECT_EQ(State(), "");
  EXPECT_FALSE(anim_->HasParameter("Move"));
  EXPECT_FALSE(anim_->Play("Walk"));
  EXPECT_LT(AngleBetween(Part("Body/ArmL").localRotation(), rest_arm_), 1e-3f);
}

// Loads a folder holding just the given controller and returns the error text. An empty result
// means the load went through, which fails both searches in the caller, so a mistake that goes
// unnoticed cannot pass.
std::string LoadError(const std::string& controller) {
  TempContent content;
  content.Write("Animators/Bad.json", controller);
  try {
    AssetDatabase::Load(content.root());
  } catch (const ContentError& e) {
    return e.what();
  }
  return "";
}

TEST(AnimatorContent, MistakesStopTheLoadNamingFileAndField) {
  // Spliced into a case below beside a second clip named "C", to make a duplicate name.
  const std::string clip = R"({"name": "C", "length": 1})";
  struct Case {
    std::string text;
    std::string field;
  };
  // Each text holds one mistake, and the field is a piece of the message expected for it. Nested
  // fields are given as a path with indices from 0, so times [1, 0] is blamed on times[1], the key
  // that steps back. The two mode cases differ: a Float condition must name its mode, while a
  // Trigger may not use IfNot. A misspelt key such as "spede" is an error too, not silently
  // skipped.
  const Case cases[] = {
      {R"({"states": [{"name": "A"}]})", "\"type\""},
      {R"({"type": "AnimatorController", "states": []})", "\"states\""},
      {R"({"type": "AnimatorController", "states": [{"name": "A", "clip": "Nope"}]})", "states[0].clip"},
      {R"({"type": "AnimatorController", "states": [{"name": "A", "transitions": [{"to": "B"}]}]})",
       "states[0].transitions[0].to"},
      {R"({"type": "AnimatorController", "states": [{"name": "A"}], "any_state_transitions": [
         {"to": "A", "conditions": [{"parameter": "Jump"}]}]})",
       "any_state_transitions[0].conditions[0].parameter"},
      {R"({"type": "AnimatorController", "parameters": [{"name": "F", "kind": "Float"}],
          "states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "F"}]}]}]})",
       "states[0].transitions[0].conditions[0].mode"},
      {R"({"type": "AnimatorController", "parameters": [{"name": "T", "kind": "Trigger"}],
          "states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "T", "mode": "IfNot"}]}]}]})",
       "states[0].transitions[0].conditions[0].mode"},
      {R"({"type": "AnimatorController", "clips": [{"name": "C", "curves": [{"times": [0, 1], "values": [[0, 0, 0]]}]}],
          "states": [{"name": "A"}]})",
       "clips[0].curves[0].values"},
      {R"({"type": "AnimatorController", "clips": [{"name": "C", "curves": [{"times": [1, 0], "values": [[0, 0, 0], [1, 1, 1]]}]}],
          "states": [{"name": "A"}]})",
       "clips[0].curves[0].times[1]"},
      {R"({"type": "AnimatorController", "clips": [)" + clip + R"(, {"name": "C"}], "states": [{"name": "A"}]})",
       "\"clips\""},
      {R"({"type": "AnimatorController", "clips": [{"name": "C", "events": [{"time": 2, "function": "X"}]}],
          "states": [{"name": "A"}]})",
       "clips[0].events[0].time"},
      {R"({"type": "AnimatorController", "states": [{"name": "A"}], "default_state": "B"})", "default_state"},
      {R"({"type": "AnimatorController", "states": [{"name": "A", "speed_parameter": "S"}]})",
       "states[0].speed_parameter"},
      {R"({"type": "AnimatorController", "states": [{"name": "A", "spede": 2}]})", "spede"},
  };
  for (const Case& c : cases) {
    const std::string message = LoadError(c.text);
    EXPECT_NE(message.find("Animators/Bad.json"), std::string::npos) << c.text << "\n" << message;
    EXPECT_NE(message.find(c.field), std::string::npos) << c.text << "\n" << message;
  }
  // The failed loads went into the shared database, so it is emptied for whichever test runs next.
  AssetDatabase::Clear();
}

}  // namespace
}  // namespace hollowfen::animator_test
