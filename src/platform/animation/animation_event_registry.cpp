/*
 * Keeps one process-wide list of handlers, each tied to a component type and a function name, and
 * runs every one that matches an event, in the order they were added.
 */
#include "platform/animation/animation_event_registry.h"

#include <vector>

#include "platform/component.h"

namespace hollowfen {

namespace {

struct Registered {
  // Held by address, so the TypeInfo given to Add must outlive the list.
  const TypeInfo* type;
  std::string function;
  AnimationEventRegistry::Handler handler;
};

// Filled during static initialisation, from any file: constructed on first use.
std::vector<Registered>& Handlers() {
  static std::vector<Registered> handlers;
  return handlers;
}

}  // namespace

void AnimationEventRegistry::Add(const TypeInfo& type, std::string function, Handler handler) {
  Handlers().push_back({&type, std::move(function), std::move(handler)});
}

bool AnimationEventRegistry::Call(Component& component, const AnimationEvent& event) {
  bool called = false;
  const TypeInfo& type = component.Type();
  // No early exit: handlers for a base type and for the derived type both run. A handler must not
  // call Add, which may reallocate the vector being walked.
  for (const Registered& r : Handlers()) {
    if (r.function != event.function || !type.IsA(*r.type)) continue;
    r.handler(component, event);
    called = true;
  }
  return called;
}

}  // namespace hollowfen
