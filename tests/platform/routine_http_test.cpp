// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "platform/net/http.h"
#include "platform/net/http_await.h"
#include "support/time_server.h"

namespace {

// Awaits HTTP requests inside scheduled routines, against a test server, and checks both a
// delivered answer and a request dropped by stopping its routine. Ask writes to an Outcome it
// shares with the test, so the test can still read it once the routine has ended. RunFrames polls
// the client before it ticks the scheduler, so an answer can reach its routine within the same
// frame.
struct Outcome {
  bool resumed = false;
  platform::HttpResult result;
};

// The url and the shared pointer are taken by value, so the coroutine frame keeps its own copies
// across the wait; the client is a plain pointer and must outlive the routine.
platform::Routine Ask(platform::HttpClient* client, std::string url, std::shared_ptr<Outcome> out) {
  out->result = co_await platform::HttpGet{client, url};
  out->resumed = true;
}

// Frames until `done` or a deadline: HTTP is polled, then the due routines run.
template <class Done>
bool RunFrames(platform::HttpClient& client, platform::Scheduler& s, Done done, double seconds) {
  // The deadline is in real time, while the scheduler's clock moves 1/60 second per pass whatever
  // the pass really took.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    client.Poll();
    s.Advance(1.0 / 60);
    s.Tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

class RoutineHttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Keeps a proxy configured in the environment from taking the loopback requests; both
    // spellings are set because programs differ in which one they read.
    setenv("NO_PROXY", "127.0.0.1", 1);
    setenv("no_proxy", "127.0.0.1", 1);
  }
};

TEST_F(RoutineHttpTest, AnAwaitedRequestResumesTheRoutineWithTheBody) {
  test::TimeServer server({"--fixed", "1766448000"});
  ASSERT_GT(server.Port(), 0);
  platform::HttpClient client(5);
  platform::Scheduler s;
  auto out = std::make_shared<Outcome>();
  s.Start(Ask(&client, server.Url(), out));
  EXPECT_FALSE(out->resumed);  // never inside the call that asked
  ASSERT_TRUE(RunFrames(
      client, s, [&] { return out->resumed; }, 10));
  ASSERT_TRUE(out->result.ok) << out->result.error;
  // The ten digits start after the body's first two characters.
  EXPECT_EQ(out->result.body.substr(2, 10), "1766448000");
}

TEST_F(RoutineHttpTest, AStoppedRoutineNeverSeesItsAnswer) {
  test::TimeServer server({"--fixed", "1766448000", "--delay", "0.3"});
  ASSERT_GT(server.Port(), 0);
  platform::HttpClient client(5);
  platform::Scheduler s;
  auto out = std::make_shared<Outcome>();
  auto h = s.Start(Ask(&client, server.Url(), out));
  client.Poll();
  s.Stop(h);
  EXPECT_EQ(client.InFlight(), 0u);  // the request went with the routine
  // Runs well past the server's 0.3 second delay, so a late answer would have time to show. The
  // condition stays false, so this ends at the deadline and its result is not checked.
  RunFrames(
      client, s, [] { return false; }, 0.8);
  EXPECT_FALSE(out->resumed);
  EXPECT_EQ(s.WaitingCount(), 0u);
}

}  // namespace
