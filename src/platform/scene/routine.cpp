// SPDX-License-Identifier: MIT
#include "platform/scene/routine.h"

#include <algorithm>

namespace platform {

// Runs coroutines on game time and owns their frames from Start until they finish or are stopped.
// A step runs in Resume until the routine suspends, having registered a timer through SleepFor or
// an outside wait through SuspendExternal; Tick later resumes those whose time has come or that
// Wake or GiveUpExternal queued. Entries are looked up by id, so a late wake for an ended routine
// does nothing.
Scheduler::~Scheduler() {
  for (auto& [id, e] : routines_) {
    if (e.cancel) e.cancel();
    if (e.handle) e.handle.destroy();
  }
}

RoutineHandle Scheduler::Start(Routine routine, uint64_t ownerNodeId) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  uint64_t id = nextId_++;
  h.promise().scheduler = this;
  h.promise().id = id;
  // Stored before the first step runs, because a wait in that step looks the entry up by id.
  routines_[id] = Entry{h, ownerNodeId, 0, {}, false};
  if (ownerNodeId) byOwner_.emplace(ownerNodeId, id);
  Resume(id);
  return {id};
}

bool Scheduler::IsRunning(RoutineHandle handle) const {
  auto it = routines_.find(handle.id);
  return it != routines_.end() && !it->second.stopRequested;
}

void Scheduler::Resume(uint64_t id) {
  auto it = routines_.find(id);
  if (it == routines_.end()) return;
  Routine::Handle h = it->second.handle;
  it->second.wakeKey = 0;
  it->second.cancel = nullptr;
  uint64_t outer = running_;
  running_ = id;
  h.resume();
  running_ = outer;
  // The step may have started other routines, and an insertion can rehash the map and invalidate
  // the iterator.
  it = routines_.find(id);
  if (it == routines_.end()) return;
  if (h.done() || it->second.stopRequested) Destroy(id);
}

void Scheduler::Destroy(uint64_t id) {
  auto it = routines_.find(id);
  if (it == routines_.end()) return;
  // The entry leaves the map before cancel and the frame's destructors run, so a call from them
  // with this id finds nothing.
  Entry e = std::move(it->second);
  routines_.erase(it);
  if (e.cancel) e.cancel();
  if (e.wakeKey) {
    for (auto t = timers_.begin(); t != timers_.end(); ++t)
      if (t->second == id) {
        timers_.erase(t);
        break;
      }
  }
  if (e.owner) {
    auto range = byOwner_.equal_range(e.owner);
    for (auto o = range.first; o != range.second; ++o)
      if (o->second == id) {
        byOwner_.erase(o);
        break;
      }
  }
  if (e.handle) e.handle.destroy();
}

void Scheduler::Stop(RoutineHandle handle) {
  auto it = routines_.find(handle.id);
  if (it == routines_.end()) return;
  if (handle.id == running_ || it->second.stopRequested) {
    // A routine cannot destroy its own frame while it runs; it goes when it next suspends.
    it->second.stopRequested = true;
    return;
  }
  Destroy(handle.id);
}

void Scheduler::StopOwnedBy(uint64_t nodeId) {
  // Copied first, since Stop can erase from byOwner_ while the range is being walked.
  std::vector<uint64_t> ids;
  auto range = byOwner_.equal_range(nodeId);
  for (auto o = range.first; o != range.second; ++o) ids.push_back(o->second);
  for (uint64_t id : ids) Stop({id});
}

void Scheduler::SleepFor(uint64_t id, double seconds) {
  auto it = routines_.find(id);
  if (it == routines_.end()) return;
  // The sequence breaks ties: two waits that both end at 10.5 resume in the order they began.
  it->second.wakeKey = nextSeq_++;
  timers_.emplace(std::make_pair(now_ + seconds, it->second.wakeKey), id);
}

void Scheduler::SuspendExternal(uint64_t id, std::function<void()> cancel) {
  auto it = routines_.find(id);
  if (it == routines_.end()) return;
  it->second.cancel = std::move(cancel);
}

void Scheduler::Wake(uint64_t id) {
  auto it = routines_.find(id);
  if (it == routines_.end()) return;
  it->second.cancel = nullptr;
  woken_.push_back(id);
}

bool Scheduler::GiveUpExternal(uint64_t id, std::string reason) {
  auto it = routines_.find(id);
  if (it == routines_.end() || !it->second.cancel) return false;
  std::function<void()> cancel = std::move(it->second.cancel);
  // Cleared so that neither Destroy nor a second call cancels the same wait again.
  it->second.cancel = nullptr;
  cancel();
  HttpResult failed;
  failed.error = std::move(reason);
  it->second.handle.promise().httpResult = std::move(failed);
  woken_.push_back(id);
  return true;
}

Routine::promise_type* Scheduler::Promise(uint64_t id) {
  auto it = routines_.find(id);
  return it == routines_.end() ? nullptr : &it->second.handle.promise();
}

void Scheduler::Tick() {
  // Collect what is due now; anything that waits again during this tick is for a later one.
  std::vector<uint64_t> due;
  due.swap(woken_);
  while (!timers_.empty() && timers_.begin()->first.first <= now_) {
    due.push_back(timers_.begin()->second);
    timers_.erase(timers_.begin());
  }
  for (uint64_t id : due) {
    auto it = routines_.find(id);
    // A routine resumed earlier in this loop may have ended or stopped this one.
    if (it == routines_.end() || it->second.stopRequested) continue;
    Resume(id);
  }
}

}  // namespace platform
