#pragma once
// Timed sequences written as C++20 coroutines:
//
//   Routine TakeRoutine() { co_await Wait(0.5f); ...; co_await OtherRoutine(); }
//   StartRoutine(TakeRoutine());
//
// A started routine runs at once up to its first wait, then resumes in the
// routine phase of the frame whose time passes the wait (never in the frame in
// which it started waiting). Waits count frame time; the game's own pause does
// not stop them. A routine ends when its owner component is removed.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace hollowfen {

struct RoutineEntry;  // scheduler bookkeeping (scene.cpp)

class Routine {
 public:
  struct promise_type {
    std::coroutine_handle<promise_type> parent;  // set when awaited by another routine
    RoutineEntry* entry = nullptr;               // the scheduler entry this routine runs under
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    // A routine that throws ends (logged); the frame loop goes on.
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }

  Handle release() { return std::exchange(handle_, {}); }
  bool valid() const { return static_cast<bool>(handle_); }

  // Awaiting a routine runs it as a part of the awaiting one.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> awaiting) noexcept;
  void await_resume() const noexcept {}

 private:
  void Reset() {
    if (handle_) {
      handle_.destroy();
      handle_ = {};
    }
  }
  Handle handle_;
};

// co_await Wait(seconds): resume once that much frame time has passed.
struct Wait {
  explicit Wait(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept;
  void await_resume() const noexcept {}
};

// Identifies a started routine so it can be stopped.
struct RoutineId {
  uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
};

}  // namespace hollowfen
