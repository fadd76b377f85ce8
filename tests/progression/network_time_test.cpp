// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "platform/net/http.h"
#include "progression/holding_on.h"
#include "progression/network_time.h"
#include "support/test_game.h"
#include "support/time_server.h"

namespace {

using progression::NetworkTime;

// Positions count from zero: two characters are skipped and the next ten must all belong to the
// number, so a body needs at least twelve. A sign takes one of the ten places, as in "-000000042",
// and what follows them is ignored.
TEST(NetworkTimeBody, CharactersTwoToElevenAreTheSeconds) {
  struct Case {
    const char* body;
    std::optional<int32_t> seconds;
  };
  const Case cases[] = {
      {"xx1582819199", 1582819199},
      {"t=1582819199;and more", 1582819199},
      {"ab-000000042", -42},
      {"ab+000000042", 42},
      {"t=158281919", std::nullopt},  // eleven characters
      {"", std::nullopt},
      {"t=15828x9199;", std::nullopt},
      {"t= 582819199;", std::nullopt},
      {"t=9999999999;", std::nullopt},  // beyond 32 bits
      {"t=+-00000001", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(progression::ParseNetworkTimeBody(c.body), c.seconds) << c.body;
}

// One GET through the real client, polled until it ends, read on a device whose clock says `deviceNow`.
NetworkTime Ask(const std::string& url, double timeout = 5, int32_t deviceNow = 1766448000) {
  // The result is filled in by the callback, so the loop below has to keep polling until it is
  // set.
  platform::HttpClient http(timeout);
  std::optional<platform::HttpResult> result;
  http.Get(url, [&](platform::HttpResult r) { result = std::move(r); });
  // Longer than the time-outs the tests pass, so a request that never reports back ends as a test
  // failure instead of a hang.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!result && std::chrono::steady_clock::now() < deadline) {
    http.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // ASSERT macros cannot be used in a function that returns a value, so the failure is recorded
  // and a default NetworkTime goes back.
  if (!result) ADD_FAILURE() << "no answer from " << url;
  return result ? progression::ReadNetworkTime(*result, deviceNow) : NetworkTime{};
}

TEST(NetworkTimeRequest, AnswersFailuresAndBadBodiesFromAServer) {
  {
    test::TimeServer server({"--fixed", "1766448000"});
    NetworkTime t = Ask(server.Url());
    EXPECT_EQ(t.outcome, NetworkTime::Outcome::Ok);
    EXPECT_EQ(t.seconds, 1766448000);
  }
  struct Case {
    std::vector<std::string> flags;
    NetworkTime::Outcome outcome;
  };
  // Against the device clock of 1766448000 the limit is 86400 seconds either way, inclusive:
  // 1766534400 and 1766361600 still count, one second further does not. A body that cannot be
  // parsed is BadBody, while a readable but impossible time is Failed.
  const Case cases[] = {
      {{"--status", "404", "--body", "t=1766448000;"}, NetworkTime::Outcome::Failed},
      {{"--status", "500"}, NetworkTime::Outcome::Failed},
      {{"--body", "short"}, NetworkTime::Outcome::BadBody},
      {{"--body", "t=garbage!!;"}, NetworkTime::Outcome::BadBody},
      // A redirect is no time, whatever its body says.
      {{"--status", "302", "--body", "t=1766448000;"}, NetworkTime::Outcome::Failed},
      {{"--status", "304", "--body", "t=1766448000;"}, NetworkTime::Outcome::Failed},
      // Times that cannot be now: the 32-bit top, before 1970, a day and a second off either way.
      {{"--fixed", "2147483647"}, NetworkTime::Outcome::Failed},
      {{"--body", "t=-999999999;"}, NetworkTime::Outcome::Failed},
      {{"--fixed", "1766534401"}, NetworkTime::Outcome::Failed},
      {{"--fixed", "1766361599"}, NetworkTime::Outcome::Failed},
      {{"--fixed", "1766534400"}, NetworkTime::Outcome::Ok},
      {{"--fixed", "1766361600"}, NetworkTime::Outcome::Ok},
  };
  for (const Case& c : cases) {
    test::TimeServer server(c.flags);
    // Each case has at least two flags, which the indexing here relies on.
    EXPECT_EQ(Ask(server.Url()).outcome, c.outcome) << c.flags[0] << " " << c.flags[1] << " " << c.flags.back();
  }
  // A server that hangs fails by the time-out; a closed port fails at once.
  test::TimeServer hung({"--delay", "30"});
  // Half a second of patience against a delay of 30, so the time-out must end it.
  EXPECT_EQ(Ask(hung.Url(), 0.5).outcome, NetworkTime::Outcome::Failed);
  std::string closed;
  {
    test::TimeServer gone({});
    closed = gone.Url();
  }
  EXPECT_EQ(Ask(closed).outcome, NetworkTime::Outcome::Failed);
}

// Gives the i-th open wait view, or null when there are fewer. The area itself must already exist,
// so the tests run a few frames first.
HoldingOn* WaitView(test::TestGame& g, size_t i = 0) {
  auto views = g.Find("holdingOnArea")->FindAllWithTag("HoldingOn");
  return i < views.size() ? views[i]->GetBehaviour<HoldingOn>() : nullptr;
}

TEST(WaitView, SpinsAndDimsTheScreenOnlyAfterASecond) {
  test::TestGame g;
  g.Frames(2);
  g.fc->ShowHoldingOnView();
  g.Frames(30);
  HoldingOn* v = WaitView(g);
  ASSERT_NE(v, nullptr);
  EXPECT_FALSE(v->blackBgObj->active);
  // Thirty frames are half a second, at 200 degrees a second 100 degrees. The tolerance is under
  // one frame's turn of about 3.3.
  EXPECT_NEAR(v->circleObj->rotation, 0.5f * 200.0f, 1.0f);
  // Frame 61 in all, just past the full second.
  g.Frames(31);
  EXPECT_TRUE(v->blackBgObj->active);
  // It takes the touches meant for what lies under it.
  platform::Node* tab = g.Find("shopTabButton");
  EXPECT_NE(platform::Input::HitTest(g.engine.GetScene(), tab->WorldPosition()), tab);
}

TEST(WaitView, OneRemovalTakesEveryWaitViewAndASecondDoesNothing) {
  test::TestGame g;
  g.Frames(2);
  g.fc->ShowHoldingOnView();
  g.fc->ShowHoldingOnView();
  g.Frames(1);
  // Index 1 proves that two views were really stacked, otherwise the single removal would show
  // nothing.
  ASSERT_NE(WaitView(g, 1), nullptr);
  g.fc->DeleteHoldingOnView();
  g.fc->DeleteHoldingOnView();
  g.Frames(1);
  EXPECT_EQ(WaitView(g), nullptr);
}

}  // namespace
