/*
 * Turns a time into curve values and into the list of events it passed. The animator adds up
 * elapsed time without wrapping it: ClipTime folds that into the clip for Evaluate, while
 * EventsBetween takes the unwrapped span, so the same event in two loops counts as two moments.
 * Nothing here keeps state between calls.
 */
#include "platform/animation/animation_clip.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace hollowfen {

HF_REGISTER_STRUCT(AnimationCurve, HF_FIELD(path), HF_FIELD(property), HF_FIELD(interpolation), HF_FIELD(times),
                   HF_FIELD(values))
HF_REGISTER_STRUCT(AnimationEvent, HF_FIELD(time), HF_FIELD(function), HF_FIELD(parameter))
HF_REGISTER_STRUCT(AnimationClip, HF_FIELD(name), HF_FIELD(length), HF_FIELD(loop), HF_FIELD(curves), HF_FIELD(events))

namespace {
// A frame longer than this many loops of a clip is a stall; its events fire
// once per loop up to here, not thousands of times.
constexpr int kMaxLoopsPerStep = 16;
}  // namespace

glm::vec3 AnimationCurve::Evaluate(float time) const {
  const size_t n = std::min(times.size(), values.size());
  if (n == 0) return glm::vec3(0.0f);
  if (time <= times[0]) return values[0];
  if (time >= times[n - 1]) return values[n - 1];
  // Finds the first key later than `time`. The two returns above leave b between 1 and n - 1, so a
  // is valid too. With keys 0, 0.3, 0.6 and time 0.3, b is 2, a is 1 and u is 0.
  const auto next_it = std::upper_bound(times.begin(), times.begin() + static_cast<long>(n), time);
  const size_t b = static_cast<size_t>(next_it - times.begin());
  const size_t a = b - 1;
  const float span = times[b] - times[a];
  if (span <= 0.0f) return values[b];
  float u = (time - times[a]) / span;
  switch (interpolation) {
    case CurveInterpolation::Step: return values[a];
    case CurveInterpolation::Smooth: u = u * u * (3.0f - 2.0f * u); break;
    case CurveInterpolation::Linear: break;
  }
  return values[a] + (values[b] - values[a]) * u;
}

float AnimationClip::ClipTime(double elapsed) const {
  if (length <= 0.0f) return 0.0f;
  if (!loop) return static_cast<float>(std::clamp(elapsed, 0.0, static_cast<double>(length)));
  // fmod keeps the sign of `elapsed`: -0.2 in a 0.6 s clip gives -0.2, which the next line lifts
  // to 0.4. Exactly one length gives 0, the start of the loop.
  const double wrapped = std::fmod(elapsed, static_cast<double>(length));
  return static_cast<float>(wrapped < 0 ? wrapped + length : wrapped);
}

std::vector<const AnimationEvent*> AnimationClip::EventsBetween(double from, double to, bool include_from) const {
  std::vector<std::pair<double, const AnimationEvent*>> hits;
  auto reached = [&](double at) { return (at > from || (include_from && at == from)) && at <= to; };
  for (const AnimationEvent& e : events) {
    if (!loop || length <= 0.0f) {
      if (reached(e.time)) hits.emplace_back(e.time, &e);
      continue;
    }
    const double period = length;
    // The first loop that puts the event at or after `from`: an event at 0.3 in a 0.6 s clip with
    // `from` 1.0 gives k = 2, at 1.5. The floor of 0 keeps out loops before the clip began.
    double k = std::max(0.0, std::ceil((from - e.time) / period));
    for (int i = 0; i < kMaxLoopsPerStep; ++i, k += 1.0) {
      const double at = e.time + k * period;
      if (at > to) break;
      if (reached(at)) hits.emplace_back(at, &e);
    }
  }
  // Hits were gathered event by event, so loops are mixed until sorted. Stable, so events at the
  // same moment keep their order in the clip.
  std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<const AnimationEvent*> out;
  out.reserve(hits.size());
  for (const auto& [at, e] : hits) out.push_back(e);
  return out;
}

}  // namespace hollowfen
