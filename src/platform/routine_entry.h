#pragma once
// Scheduler bookkeeping of one started routine (engine internal).
#include <coroutine>
#include <cstdint>

#include "platform/ref.h"
#include "platform/routine.h"

namespace hollowfen {

class Component;

struct RoutineEntry {
  uint64_t id = 0;
  Component* owner = nullptr;
  Routine::Handle root;
  std::coroutine_handle<Routine::promise_type> leaf;  // the innermost routine to resume
  double resume_at = 0;
  long wait_frame = 0;
  bool running = false;
  bool stopped = false;

  bool finished() const { return stopped || !root || root.done(); }
};

}  // namespace hollowfen
