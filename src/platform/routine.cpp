/*
 * Passes control between nested coroutines by keeping the entry's leaf on the innermost one, which
 * is what the scheduler resumes.
 */
#include "platform/routine.h"

#include <string>

#include "platform/log.h"
#include "platform/routine_entry.h"
#include "platform/time.h"

namespace hollowfen {

void Routine::promise_type::unhandled_exception() {
  error = std::current_exception();
  // With the entry stopped, FinalAwaiter does not go back to the parent, so an error in an awaited
  // routine ends the whole chain.
  if (entry) entry->stopped = true;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    Log::Error(std::string("Routine ended by an error: ") + e.what());
  } catch (...) {
    Log::Error("Routine ended by an unknown error");
  }
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  promise_type& p = h.promise();
  if (p.parent && p.entry && !p.entry->stopped) {
    p.entry->leaf = p.parent;
    return p.parent;
  }
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<promise_type> awaiting) noexcept {
  promise_type& child = handle_.promise();
  child.parent = awaiting;
  // The child shares its parent's entry, so a Wait inside it sets the same resume time.
  child.entry = awaiting.promise().entry;
  if (child.entry) child.entry->leaf = handle_;
  return handle_;
}

void Wait::await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
  RoutineEntry* entry = h.promise().entry;
  if (!entry) return;
  entry->leaf = h;
  entry->resume_at = Time::time() + static_cast<double>(seconds);
  // Lets the scheduler hold back even Wait(0) until a later frame.
  entry->wait_frame = Time::frameCount();
}

}  // namespace hollowfen
