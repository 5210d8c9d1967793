#pragma once
// Named methods that animation events may call on component types which do
// not answer events themselves (see AnimationEventReceiver in animator.h):
// a sound player's "PlaySound", for one. A game file registers them once,
// at static initialisation:
//
//   const AnimationEventRegistry::Entry kPlaySound{PlayAudioAnim::StaticType(), "PlaySound",
//       [](Component& c, const AnimationEvent& e) { ... }};
#include <functional>
#include <string>
#include <string_view>

#include "platform/animation/animation_clip.h"

namespace hollowfen {

class Component;
struct TypeInfo;

class AnimationEventRegistry {
 public:
  using Handler = std::function<void(Component& component, const AnimationEvent& event)>;

  static void Add(const TypeInfo& type, std::string function, Handler handler);
  // Calls the handlers named `event.function` registered for the type of
  // `component` or one of its bases; false when there is none.
  static bool Call(Component& component, const AnimationEvent& event);

  // Registers on construction (a static object of a game file).
  struct Entry {
    Entry(const TypeInfo& type, std::string function, Handler handler) {
      Add(type, std::move(function), std::move(handler));
    }
  };
};

}  // namespace hollowfen
