#pragma once
// Frames of the running scene for tests that play a shipped map in-process:
// input sampled, then one frame of the scene manager, as the game's loop does.
#include <functional>

#include "platform/input/input.h"
#include "platform/scene_manager.h"

namespace hollowfen::testing_support {

inline void StepFrames(int n, float dt) {
  for (int i = 0; i < n; ++i) {
    Input::BeginFrame();
    SceneManager::Frame(dt);
  }
}

// Steps until `done` holds or `seconds` of frames have passed; whether it holds.
inline bool StepUntil(const std::function<bool()>& done, float seconds, float dt) {
  for (float t = 0; t < seconds; t += dt) {
    if (done()) return true;
    StepFrames(1, dt);
  }
  return done();
}

}  // namespace hollowfen::testing_support
