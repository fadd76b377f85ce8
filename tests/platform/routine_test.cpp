// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/routine.h"

namespace {

using platform::Routine;
using platform::Scheduler;
using platform::Wait;

// A routine that logs each step; the log is shared ownership, never a reference.
Routine Steps(std::shared_ptr<std::vector<std::string>> log, std::string name, double wait) {
  // One entry goes in before the first wait, one between the waits and one after the second, so
  // the log's size tells how far the routine has come.
  log->push_back(name + ":start");
  co_await Wait{wait};
  log->push_back(name + ":after-wait");
  co_await Wait{wait};
  log->push_back(name + ":end");
}

// Counts the end of a local's life through a counter that outlives it. A copy would be counted as
// well, so a routine should hold exactly one; a null counter is allowed.
struct Tracker {
  std::shared_ptr<int> destroyed;
  ~Tracker() {
    if (destroyed) ++*destroyed;
  }
};

// The tracker lives in the coroutine frame across the wait. Destroying the suspended frame runs
// its destructor while `resumed` stays false, which is how the tests tell a stop from a normal
// end.
Routine HoldsLocal(std::shared_ptr<int> destroyed, std::shared_ptr<bool> resumed) {
  Tracker t{destroyed};
  co_await Wait{1.0};
  *resumed = true;
}

// The clock moves first, so waits that end within this step are already due when Tick looks.
void Frame(Scheduler& s, double dt) {
  s.Advance(dt);
  s.Tick();
}

TEST(Scheduler, FirstStepRunsInsideStartAndWaitsGameTime) {
  Scheduler s;
  auto log = std::make_shared<std::vector<std::string>>();
  auto h = s.Start(Steps(log, "a", 1.0));
  EXPECT_EQ(*log, std::vector<std::string>{"a:start"});
  EXPECT_TRUE(s.IsRunning(h));
  // Brings the clock to 59/60 of a second. The next step is one and a half frames long, so
  // rounding in the sum cannot decide whether the second has passed.
  for (int i = 0; i < 59; ++i) Frame(s, 1.0 / 60);
  EXPECT_EQ(log->size(), 1u);
  Frame(s, 1.5 / 60);  // crosses one second
  EXPECT_EQ(log->back(), "a:after-wait");
  Frame(s, 1.0);
  EXPECT_EQ(log->back(), "a:end");
  EXPECT_FALSE(s.IsRunning(h));
  EXPECT_EQ(s.WaitingCount(), 0u);
}

TEST(Scheduler, WakesInWakeTimeOrderAndOnlyWhatWasDue) {
  Scheduler s;
  auto log = std::make_shared<std::vector<std::string>>();
  s.Start(Steps(log, "slow", 0.5));
  s.Start(Steps(log, "fast", 0.2));
  // Drops the two ":start" entries, which were logged inside Start.
  log->clear();
  Frame(s, 0.6);  // both due; each then waits again and must not run twice in this tick
  EXPECT_EQ(*log, (std::vector<std::string>{"fast:after-wait", "slow:after-wait"}));
  // The clock reaches 0.8: the second wait of "fast" is over, while that of "slow" still has time
  // to run.
  Frame(s, 0.2);
  EXPECT_EQ(log->back(), "fast:end");
}

TEST(Scheduler, ZeroWaitResumesOnTheNextTickNotThisOne) {
  Scheduler s;
  auto log = std::make_shared<std::vector<std::string>>();
  s.Start(Steps(log, "z", 0.0));
  EXPECT_EQ(log->size(), 1u);
  // There is no Advance here: the clock stands still, yet each tick moves the routine on by one
  // step.
  s.Tick();
  EXPECT_EQ(log->size(), 2u);
  s.Tick();
  EXPECT_EQ(log->size(), 3u);
}

TEST(Scheduler, StoppedRoutineNeverResumesAndItsLocalsAreDestroyed) {
  Scheduler s;
  auto destroyed = std::make_shared<int>(0);
  auto resumed = std::make_shared<bool>(false);
  auto h = s.Start(HoldsLocal(destroyed, resumed));
  EXPECT_EQ(*destroyed, 0);
  s.Stop(h);
  // The local is gone as soon as Stop returns, without waiting for a tick.
  EXPECT_EQ(*destroyed, 1);
  EXPECT_FALSE(s.IsRunning(h));
  Frame(s, 5.0);
  EXPECT_FALSE(*resumed);
  s.Stop(h);  // stopping twice is harmless
}

TEST(Scheduler, RoutinesStopWithTheirOwner) {
  Scheduler s;
  auto destroyed = std::make_shared<int>(0);
  auto resumed = std::make_shared<bool>(false);
  // The second argument is the owner. Both routines share one counter, so a count of 1 after the
  // stop shows that just one of them ended.
  s.Start(HoldsLocal(destroyed, resumed), 42);
  auto other = s.Start(HoldsLocal(destroyed, resumed), 7);
  s.StopOwnedBy(42);
  EXPECT_EQ(*destroyed, 1);
  EXPECT_TRUE(s.IsRunning(other));
}

// The handle exists only once Start has returned, but the first step runs inside Start. It is
// therefore passed in a shared box and read after the first wait, when the test has filled it.
Routine StopsItself(Scheduler* s, std::shared_ptr<platform::RoutineHandle> self,
                    std::shared_ptr<std::vector<std::string>> log) {
  log->push_back("before");
  co_await Wait{0.1};
  s->Stop(*self);  // a routine may stop its own handle; it ends at its next suspension
  log->push_back("after-stop");
  co_await Wait{0.1};
  log->push_back("never");
}

TEST(Scheduler, RoutineThatStopsItselfEndsAtItsNextSuspension) {
  Scheduler s;
  auto log = std::make_shared<std::vector<std::string>>();
  auto self = std::make_shared<platform::RoutineHandle>();
  *self = s.Start(StopsItself(&s, self, log));
  // This frame resumes the routine, which stops itself, logs "after-stop" and ends at its second
  // wait. The next frame would log "never" if it were still scheduled.
  Frame(s, 0.2);
  Frame(s, 0.2);
  EXPECT_EQ(*log, (std::vector<std::string>{"before", "after-stop"}));
  EXPECT_EQ(s.WaitingCount(), 0u);
}

}  // namespace
