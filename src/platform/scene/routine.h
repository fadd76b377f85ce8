// SPDX-License-Identifier: MIT
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/net/http_result.h"

namespace platform {

class Scheduler;

// Return type of a timed routine (a C++20 coroutine). Routines take no reference parameters and no
// capturing lambdas: they hold ids or owning handles, never a pointer that may die first.
class Routine {
 public:
  struct promise_type {
    Scheduler* scheduler = nullptr;
    uint64_t id = 0;
    HttpResult httpResult;  // the answer to the request the routine awaits

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

// Identifies a started routine; stays valid (and simply reports not running) after it ends.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

// Keeps waiting routines in wake-time order and resumes them on the main thread.
class Scheduler {
 public:
  Scheduler() = default;
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Runs the routine's first step at once, inside this call. `ownerNodeId` (0 = none) ties the
  // routine's life to a node: it stops when that node is removed.
  RoutineHandle Start(Routine routine, uint64_t ownerNodeId = 0);
  // Destroys a suspended routine's frame; it never resumes. Safe on ended or unknown handles.
  void Stop(RoutineHandle handle);
  bool IsRunning(RoutineHandle handle) const;
  void StopOwnedBy(uint64_t nodeId);

  // Game time in seconds; moved on once per frame, before anything else runs in it.
  void Advance(double seconds) { now_ += seconds; }
  double Now() const { return now_; }
  // Resumes the routines that were due when the call began.
  void Tick();
  size_t WaitingCount() const { return routines_.size(); }

  // For awaitables: suspend the routine until Wake(id) (or for `seconds` of game time).
  void SleepFor(uint64_t id, double seconds);
  void SuspendExternal(uint64_t id, std::function<void()> cancel);
  // Makes an externally suspended routine due at the next tick.
  void Wake(uint64_t id);
  // Gives up what an externally suspended routine waits for: the wait is cancelled (its request
  // never answers) and the routine resumes at the next tick with a failed answer. False when the
  // routine is not waiting on something outside.
  bool GiveUpExternal(uint64_t id, std::string reason);
  Routine::promise_type* Promise(uint64_t id);

 private:
  struct Entry {
    Routine::Handle handle;
    uint64_t owner = 0;
    uint64_t wakeKey = 0;          // sequence of its wait; 0 = not in the timer queue
    std::function<void()> cancel;  // set while waiting on something outside
    bool stopRequested = false;
  };
  void Resume(uint64_t id);
  void Destroy(uint64_t id);

  double now_ = 0;
  uint64_t nextId_ = 1;
  uint64_t nextSeq_ = 1;
  uint64_t running_ = 0;
  std::unordered_map<uint64_t, Entry> routines_;
  std::multimap<std::pair<double, uint64_t>, uint64_t> timers_;  // (wake time, seq) -> id
  std::vector<uint64_t> woken_;                                  // externally woken, due next tick
  std::unordered_multimap<uint64_t, uint64_t> byOwner_;
};

// co_await Wait(seconds): waits that many seconds of game time.
struct Wait {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { h.promise().scheduler->SleepFor(h.promise().id, seconds); }
  void await_resume() const noexcept {}
};

}  // namespace platform
