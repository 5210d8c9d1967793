#pragma once
// A procedural pose over time: keyframed curves that move named child objects
// of the animated object (swing an arm, bob the body), and events at given
// times. Clips are plain values inside an animator controller
// (content/Animators/*.json), for example:
//
//   {"name": "Walk", "length": 0.6, "loop": true,
//    "curves": [{"path": "Body/ArmL", "property": "Rotation",
//                "times": [0, 0.3, 0.6], "values": [[35, 0, 0], [-35, 0, 0], [35, 0, 0]]}],
//    "events": [{"time": 0.3, "function": "Step"}]}
//
// Rotations are Euler degrees and are interpolated as angles, so a swing from
// 35 to -35 passes through 0 whatever the quaternion path would be.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/enum_info.h"
#include "platform/reflection.h"

namespace hollowfen {

// The local value of a transform a curve writes.
enum class AnimatedProperty : int32_t { Position = 0, Rotation = 1, Scale = 2 };
HF_ENUM_NAMES(AnimatedProperty, {"Position", AnimatedProperty::Position}, {"Rotation", AnimatedProperty::Rotation},
              {"Scale", AnimatedProperty::Scale})

// Between two keys: straight, eased in and out (limbs that swing stop at the
// ends of the swing), or held until the next key.
enum class CurveInterpolation : int32_t { Linear = 0, Smooth = 1, Step = 2 };
HF_ENUM_NAMES(CurveInterpolation, {"Linear", CurveInterpolation::Linear}, {"Smooth", CurveInterpolation::Smooth},
              {"Step", CurveInterpolation::Step})

struct AnimationCurve {
  HF_STRUCT_TYPE(AnimationCurve)
  std::string path;  // below the animated object ("Body/ArmL"); "" is the object itself
  AnimatedProperty property = AnimatedProperty::Rotation;
  CurveInterpolation interpolation = CurveInterpolation::Smooth;
  std::vector<float> times;       // seconds, not decreasing
  std::vector<glm::vec3> values;  // one per time
  // The value at `time` seconds; the first key's before it, the last key's after.
  glm::vec3 Evaluate(float time) const;
};

struct AnimationEvent {
  HF_STRUCT_TYPE(AnimationEvent)
  float time = 0;         // seconds into the clip
  std::string function;   // the name receivers answer to ("Step", "Hit")
  std::string parameter;  // passed along, for receivers that want one
};

struct AnimationClip {
  HF_STRUCT_TYPE(AnimationClip)
  std::string name;
  float length = 1;  // seconds
  bool loop = true;
  std::vector<AnimationCurve> curves;
  std::vector<AnimationEvent> events;

  // Curve time for a time spent in the clip: wrapped when looping, held at the
  // end otherwise.
  float ClipTime(double elapsed) const;
  // The events reached while the elapsed time went from `from` to `to`, in
  // the order they were reached (a looping clip reaches them again each
  // loop); an event at `from` itself counts only when `include_from` (the
  // clip has just started).
  std::vector<const AnimationEvent*> EventsBetween(double from, double to, bool include_from) const;
};

}  // namespace hollowfen
