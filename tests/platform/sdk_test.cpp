// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/attribution_sdk.h"
#include "platform/sdk/event_log.h"
#include "platform/sdk/local_ad_sdk.h"
#include "platform/sdk/social_sdk.h"

namespace fs = std::filesystem;
using nlohmann::json;
using namespace platform::sdk;

namespace {

// Drives the local SDK classes through their public calls and checks two outputs: the JSON lines
// an EventLog writes and the order of callbacks. SdkLogTest gives a test its own directory, a log
// file and a clock the test can set; LocalAdSdkTest adds an advert SDK, a switchable network and a
// Recorder that can serve as listener and as presenter. The SDKs run no timers of their own here:
// a request such as Init, Load or Show takes effect in a later Poll, and for adverts the times
// passed to Poll decide what is due. So the order of calls and Polls in a test is part of what it
// checks.
class SdkLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests that run at the same time in different
    // processes out of each other's files.
    dir_ = fs::temp_directory_path() / ("ricochet-sdk-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The log appends to a file it finds, so leftovers from an earlier run with the same process
    // id would add lines to the counts.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "events.jsonl").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::shared_ptr<EventLog> MakeLog() {
    // The clock lambda reads now_ anew whenever the log asks for the time, so a test moves time by
    // assigning now_. It captures the fixture, so the log must not be used after the fixture is
    // gone. A second call opens the same path again, which is how tests imitate a second launch.
    return std::make_shared<EventLog>(path_, [this] { return now_; });
  }

  // Reads the file while the logs may still be open, so a record has to reach the file by the time
  // the SDK call returns. A line that is not complete JSON makes parse throw, which fails the
  // test; a missing file gives an empty list.
  std::vector<json> ReadLog() const {
    std::vector<json> lines;
    std::ifstream in(path_);
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    return lines;
  }

  fs::path dir_;
  std::string path_;
  double now_ = 1700000000;
};

TEST_F(SdkLogTest, LogsEveryCallInOrderAsOneJsonObjectPerLine) {
  auto log = MakeLog();
  ASSERT_TRUE(log->IsOpen());
  LocalAnalyticsSdk analytics(log);
  LocalAttributionSdk attribution(log);
  analytics.Start("0123456789abcdef01234567", "Android");
  // Records written from here on carry 1700000002, which shows that the time is taken per call and
  // not when the log is opened.
  now_ += 2;
  analytics.Event("unlock_lv1_number");
  attribution.SetDevKey("AbCdEfGhIjKlMnOpQrStUv");
  attribution.SetAppId("com.example.ricochet");
  attribution.Init("AbCdEfGhIjKlMnOpQrStUv", "FightControl");

  const auto lines = ReadLog();
  ASSERT_EQ(lines.size(), 5u);
  // Comparing parsed objects ignores key order and number type. The masked key keeps only its
  // length and last four characters: 24 characters ending in 4567.
  EXPECT_EQ(lines[0], json::parse(R"({"sdk":"analytics","call":"start","t":1700000000,"v":1,
      "args":{"appKey":"<24 chars, ends 4567>","channel":"Android"}})"));
  EXPECT_EQ(lines[1], json::parse(R"({"sdk":"analytics","call":"event","t":1700000002,"v":1,
      "args":{"name":"unlock_lv1_number"}})"));
  EXPECT_EQ(lines[2]["call"], "setDevKey");
  // Keys are never written in the clear.
  EXPECT_EQ(lines[2]["args"]["devKey"], "<22 chars, ends StUv>");
  EXPECT_EQ(lines[3]["args"]["appId"], "com.example.ricochet");
  EXPECT_EQ(lines[4], json::parse(R"({"sdk":"attribution","call":"init","t":1700000002,"v":1,
      "args":{"devKey":"<22 chars, ends StUv>","callbackReceiverName":"FightControl"}})"));
  // Keys in the order a reader expects, not sorted.
  std::ifstream in(path_);
  // The raw text is needed for this check, because a parsed json object holds its keys sorted and
  // "args" would come before "sdk".
  std::string first;
  std::getline(in, first);
  EXPECT_TRUE(first.starts_with(R"({"sdk":"analytics","call":"start","args":)")) << first;
}

TEST_F(SdkLogTest, LogAppendsAcrossLaunchesAndSurvivesAnUnwritablePath) {
  // Each statement opens the log anew, as a launch would. Finding both lines afterwards shows that
  // opening does not truncate the file.
  LocalAnalyticsSdk(MakeLog()).Event("first_launch");
  LocalAnalyticsSdk(MakeLog()).Event("second_launch");
  const auto lines = ReadLog();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["args"]["name"], "first_launch");
  EXPECT_EQ(lines[1]["args"]["name"], "second_launch");

  // The parent directory does not exist, so the open fails. The log must not create it either,
  // which the last check of this test confirms.
  auto broken = std::make_shared<EventLog>((dir_ / "missing" / "events.jsonl").string(), [] { return 0.0; });
  EXPECT_FALSE(broken->IsOpen());
  LocalAnalyticsSdk analytics(broken);
  analytics.Event("not_recorded");  // must not crash
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

// Past its size limit the log moves to PATH.1 (replacing the older one) and starts again, losing
// no line: the two files together hold the newest records in order.
TEST_F(SdkLogTest, ALongLogIsRotatedKeepingThePreviousFile) {
  auto log = std::make_shared<EventLog>(
      path_, [this] { return now_; }, 400);
  LocalAnalyticsSdk analytics(log);
  // A record takes more than 70 bytes, so twenty need over 1400 while the two files may hold 800
  // at most. The log must therefore rotate more than once, and the oldest events are gone by the
  // end.
  for (int i = 0; i < 20; ++i) analytics.Event("event_" + std::to_string(i));
  EXPECT_LE(fs::file_size(path_), 400u);
  ASSERT_TRUE(fs::exists(path_ + ".1"));
  EXPECT_LE(fs::file_size(path_ + ".1"), 400u);
  std::vector<std::string> names;
  // The rotated file holds the older records, so reading it first puts the names in the order they
  // were logged.
  for (const std::string& file : {path_ + ".1", path_}) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) names.push_back(json::parse(line)["args"]["name"]);
  }
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.back(), "event_19");
  // The surviving names must be the tail of the twenty without gaps. With 8 left, index 1 has to
  // be event_13 (20 - 8 + 1) and index 7 event_19.
  for (size_t i = 1; i < names.size(); ++i)
    EXPECT_EQ(names[i], "event_" + std::to_string(20 - names.size() + i)) << "records missing or out of order";
}

TEST_F(SdkLogTest, SocialInitCompletesOnTheNextPoll) {
  auto log = MakeLog();
  LocalSocialSdk social(log);
  int completions = 0;
  EXPECT_FALSE(social.IsInitialized());
  // The callback is kept until Poll and runs when the SDK already counts as initialised, so it may
  // call back into the SDK at once.
  social.Init([&] {
    ++completions;
    EXPECT_TRUE(social.IsInitialized());
    social.ActivateApp();
    social.SetAutoLogAppEvents(true);
    social.SetAdvertiserIdCollection(true);
    social.LogAppEvent("tutorial_completion", std::nullopt, {{"content_id", "tutorial_step_1"}, {"success", "1"}});
  });
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(social.IsInitialized());
  social.Poll();
  EXPECT_EQ(completions, 1);
  // The callback is used up by the first Poll; a second one must not run it again.
  social.Poll();
  EXPECT_EQ(completions, 1);
  social.LogAppEvent("purchase", 4.5, {});

  std::vector<std::string> calls;
  for (const auto& line : ReadLog()) {
    EXPECT_EQ(line["sdk"], "social");
    calls.push_back(line["call"]);
  }
  // Queries are logged as well, which explains the three isInitialized entries: before Init, after
  // Init, and inside the callback, where it follows initComplete. Poll leaves no record of its
  // own.
  EXPECT_EQ(calls, (std::vector<std::string>{"isInitialized", "init", "isInitialized", "initComplete", "isInitialized",
                                             "activateApp", "setAutoLogAppEvents", "setAdvertiserIdCollection",
                                             "logAppEvent", "logAppEvent"}));
  const auto lines = ReadLog();
  // Index 8 is the event logged inside the callback. A missing value is written as null and not
  // left out, so the record keeps the same three fields.
  EXPECT_EQ(lines[8]["args"], json::parse(R"({"name":"tutorial_completion","value":null,
      "params":{"content_id":"tutorial_step_1","success":"1"}})"));
  EXPECT_EQ(lines[9]["args"]["value"], 4.5);
}

// Records callbacks and presenter calls as one sequence of short strings.
class Recorder final : public AdListener, public AdPresenter {
 public:
  // Listener and presenter calls go into this one list, so a test can check how the two
  // interleave, such as the overlay closing before the close callback.
  std::vector<std::string> seen;
  // Runs after "closed" has been recorded, so whatever the hook sets off appears later in the
  // list. Left empty, it is skipped.
  std::function<void()> onClosed;

  void OnLoaded(const std::string& id) override { seen.push_back("loaded " + id); }
  void OnLoadFailed(const std::string&, const std::string& reason) override { seen.push_back("loadFailed " + reason); }
  void OnStarted(const std::string&) override { seen.push_back("started"); }
  void OnEnded(const std::string&) override { seen.push_back("ended"); }
  void OnPlayFailed(const std::string&, const std::string& reason) override { seen.push_back("playFailed " + reason); }
  void OnClicked(const std::string&) override { seen.push_back("clicked"); }
  void OnClosed(const std::string&, bool rewarded) override {
    seen.push_back(rewarded ? "closed rewarded" : "closed");
    if (onClosed) onClosed();
  }
  void OnRewardEarned(const std::string&) override { seen.push_back("reward"); }
  void Open(int seconds) override { seen.push_back("open " + std::to_string(seconds)); }
  void SetCountdown(int seconds) override { seen.push_back("countdown " + std::to_string(seconds)); }
  void Close() override { seen.push_back("overlayClosed"); }

  // Hands over the list and leaves an empty one, so an expectation covers only what happened since
  // the previous Take.
  std::vector<std::string> Take() { return std::exchange(seen, {}); }
};

using Seen = std::vector<std::string>;

// Starts a test with an initialised advert SDK outside the EU, with a listener but no presenter.
// Tests that want an overlay set the presenter themselves.
class LocalAdSdkTest : public SdkLogTest {
 protected:
  void SetUp() override {
    SdkLogTest::SetUp();
    // The network is asked through a lambda, so changing network_ also affects a load already
    // under way.
    ads_ = std::make_unique<LocalAdSdk>(MakeLog(), false, [this] { return network_; });
    // Set before Init, so the log of a test in this fixture begins with setListener and then init.
    ads_->SetListener(&recorder_);
    ads_->Init("0123456789abcd", "0123456789abcdef0123456789abcdef");
  }

  // Loads from time t and polls until the load is due.
  void LoadReady(double t) {
    // A load's latency counts from the time of the latest Poll, 1.5 s by default, so t must not
    // lie before a time already polled. With t = 0 the advert is ready at 1.5.
    ads_->Load(kPlacement);
    ads_->Poll(t);
    ads_->Poll(t + 1.5);
    ASSERT_TRUE(ads_->IsReady(kPlacement));
    // Drops the "loaded" entry, so tests start their expectations at Show.
    recorder_.Take();
  }

  static constexpr const char* kPlacement = "fedcba98765432";
  bool network_ = true;
  // Declared before ads_ and so destroyed after it; the SDK holds a pointer to this recorder for
  // its whole life.
  Recorder recorder_;
  std::unique_ptr<LocalAdSdk> ads_;
};

TEST_F(LocalAdSdkTest, LoadTakesItsLatencyThenIsReady) {
  // Sets the SDK's time to 10 before the load starts, which makes it due at 11.5: not yet at
  // 11.49, ready exactly at 11.5.
  ads_->Poll(10);
  ads_->Load(kPlacement);
  ads_->Poll(10.5);
  ads_->Poll(11.49);
  EXPECT_FALSE(ads_->IsReady(kPlacement));
  EXPECT_EQ(recorder_.Take(), Seen{});
  ads_->Poll(11.5);
  EXPECT_TRUE(ads_->IsReady(kPlacement));
  EXPECT_EQ(recorder_.Take(), Seen{std::string("loaded ") + kPlacement});
  EXPECT_FALSE(ads_->IsReady("other-placement"));

  ads_->SetLoadLatency(3);
  // A ready advert has to be discarded first so that the new latency can be seen. The next load
  // starts at 11.5 and is due at 14.5.
  ads_->Discard(kPlacement);
  EXPECT_FALSE(ads_->IsReady(kPlacement));
  ads_->Load(kPlacement);
  ads_->Poll(14.4);
  EXPECT_FALSE(ads_->IsReady(kPlacement));
  ads_->Poll(14.5);
  EXPECT_TRUE(ads_->IsReady(kPlacement));
}

TEST_F(LocalAdSdkTest, WatchedAdvertCountsDownEarnsTheRewardAndNeedsANewLoad) {
  ads_->SetPresenter(&recorder_);
  LoadReady(0);
  ads_->Show(kPlacement);
  EXPECT_EQ(recorder_.Take(), Seen{});  // nothing happens inside the call
  ads_->Poll(2);
  // The advert is used up as soon as it plays, not only when it closes.
  EXPECT_FALSE(ads_->IsReady(kPlacement));
  // The video starts at 2 and lasts 5 s. The time left is rounded up and reported only when the
  // number changes: 2.5 leaves 4.5, still 5, so nothing is recorded; 3 gives countdown 4 and 7
  // gives countdown 0, the end and the reward.
  for (double t = 2.5; t <= 7.01; t += 0.5) ads_->Poll(t);
  EXPECT_EQ(recorder_.Take(), (Seen{"open 5", "started", "countdown 4", "countdown 3", "countdown 2", "countdown 1",
                                    "countdown 0", "ended", "reward"}));
  ads_->Poll(30);  // the overlay stays until the user closes it
  EXPECT_EQ(recorder_.Take(), Seen{});

  // The game asks for the next advert from its close callback.
  recorder_.onClosed = [this] { ads_->Load(kPlacement); };
  ads_->UserClosed();
  // The close is carried out in this Poll, so the load made in the callback starts at 31 and is
  // due at 32.5.
  ads_->Poll(31);
  EXPECT_EQ(recorder_.Take(), (Seen{"overlayClosed", "closed rewarded"}));
  EXPECT_FALSE(ads_->IsReady(kPlacement));
  ads_->Poll(32.49);
  EXPECT_FALSE(ads_->IsReady(kPlacement));
  ads_->Poll(32.5);
  EXPECT_TRUE(ads_->IsReady(kPlacement));
}

TEST_F(LocalAdSdkTest, ClosingEarlyGivesNoReward) {
  ads_->SetPresenter(&recorder_);
  ads_->SetVideoSeconds(3);
  LoadReady(0);
  ads_->Show(kPlacement);
  ads_->Poll(2);
  // 1.2 s of the 3 s video have passed; the 1.8 s left round up to countdown 2.
  ads_->Poll(3.2);
  ads_->UserClosed();
  ads_->Poll(9);  // the countdown would be over by now, but the close came first
  EXPECT_EQ(recorder_.Take(), (Seen{"open 3", "started", "countdown 2", "overlayClosed", "closed"}));
  EXPECT_FALSE(ads_->IsReady(kPlacement));
  ads_->Show(kPlacement);  // not ready: nothing plays
  ads_->Poll(10);
  EXPECT_EQ(recorder_.Take(), Seen{});
}

TEST_F(LocalAdSdkTest, WithoutAPresenterTheVideoPlaysUnseenAndClosesItself) {
  LoadReady(0);
  ads_->Show(kPlacement);
  ads_->Poll(2);
  ads_->Poll(4);
  // The 5 s that began at 2 are over exactly now. With no overlay for a user to close, the end,
  // the reward and the close all come in this one Poll.
  ads_->Poll(7);
  EXPECT_EQ(recorder_.Take(), (Seen{"started", "ended", "reward", "closed rewarded"}));
  EXPECT_FALSE(ads_->IsReady(kPlacement));
}

TEST_F(LocalAdSdkTest, LoadFailsWithoutNetworkOrInit) {
  network_ = false;
  ads_->Load(kPlacement);
  // Even a load that is bound to fail reports nothing inside the call, so the listener is never
  // entered from within Load.
  EXPECT_EQ(recorder_.Take(), Seen{});
  // A load without network fails at the first Poll and does not wait for its latency.
  ads_->Poll(0);
  EXPECT_EQ(recorder_.Take(), Seen{"loadFailed no network"});
  EXPECT_FALSE(ads_->IsReady(kPlacement));

  // Losing the network while loading fails the load when it would have finished.
  network_ = true;
  ads_->Load(kPlacement);
  ads_->Poll(1);
  network_ = false;
  // The load was due at 1.5, and this is the first Poll after that. The network is asked again at
  // this point, so having had it at the start is not enough.
  ads_->Poll(2.5);
  EXPECT_EQ(recorder_.Take(), Seen{"loadFailed no network"});
  EXPECT_FALSE(ads_->IsReady(kPlacement));

  // Takes a null log and skips Init. The failure is reported once although two Polls follow, and
  // it comes despite the working network.
  LocalAdSdk uninitialised(nullptr, false, [] { return true; });
  uninitialised.SetListener(&recorder_);
  uninitialised.Load(kPlacement);
  uninitialised.Poll(0);
  uninitialised.Poll(5);
  EXPECT_EQ(recorder_.Take(), Seen{"loadFailed not initialised"});
}

TEST_F(LocalAdSdkTest, ConsentIsAskedOnlyOfEuTraffic) {
  EXPECT_FALSE(ads_->IsEuTraffic());
  // Outside the EU the level is settled without a dialog.
  EXPECT_EQ(ads_->ConsentLevel(), AdSdk::kConsentPersonalised);

  LocalAdSdk eu(MakeLog(), true, [] { return true; });
  EXPECT_TRUE(eu.IsEuTraffic());
  EXPECT_EQ(eu.ConsentLevel(), AdSdk::kConsentUnknown);
  // The local dialog answers itself within the call, always with the non-personalised level, so no
  // Poll is needed before the next query.
  eu.ShowConsentDialog();
  EXPECT_EQ(eu.ConsentLevel(), AdSdk::kConsentNonPersonalised);

  const auto lines = ReadLog();
  ASSERT_GE(lines.size(), 2u);
  // The last record is the ConsentLevel query made just above, so the dialog's answer is the one
  // before it.
  const json& answer = lines[lines.size() - 2];
  EXPECT_EQ(answer["sdk"], "ads");
  EXPECT_EQ(answer["call"], "consentAnswered");
  EXPECT_EQ(answer["args"]["level"], 1);
}

TEST_F(LocalAdSdkTest, LogRecordsCallsAndCallbacksInOrder) {
  LoadReady(0);
  ads_->Show(kPlacement);
  ads_->Poll(2);
  ads_->Poll(7);
  std::vector<std::string> calls;
  for (const auto& line : ReadLog()) {
    EXPECT_EQ(line["sdk"], "ads");
    calls.push_back(line["call"]);
  }
  // The first two calls come from SetUp and isReady from LoadReady. Polls are not logged, and
  // callbacks appear under their own names between the calls.
  EXPECT_EQ(calls, (std::vector<std::string>{"setListener", "init", "load", "onLoaded", "isReady", "show", "onStarted",
                                             "onEnded", "onRewardEarned", "onClosed"}));
  const auto lines = ReadLog();
  EXPECT_EQ(lines[2]["args"], json::parse(R"({"placementId":"fedcba98765432","extras":{}})"));
  EXPECT_EQ(lines[9]["args"], json::parse(R"({"placementId":"fedcba98765432","rewarded":true})"));
}

// The outcomes that pay nothing, seen and unseen. Each is played from t = 2 to t = 20 in half
// seconds, then the user presses close, which must change nothing any more.
TEST_F(LocalAdSdkTest, UnpaidOutcomesCloseWithoutAReward) {
  // seen lists what the recorder collects, overlay calls included, while log lists only listener
  // callbacks as read from the file. A video that cannot play never opens the overlay, so both
  // Fail rows expect the same.
  struct Case {
    const char* name;
    AdOutcome outcome;
    bool presenter;
    Seen seen;
    std::vector<std::string> log;  // the callbacks, as logged
  };
  const Case cases[] = {
      {"closed early, seen",
       AdOutcome::CloseEarly,
       true,
       {"open 4", "started", "countdown 3", "overlayClosed", "closed"},
       {"onStarted", "onClosed"}},
      {"closed early, unseen", AdOutcome::CloseEarly, false, {"started", "closed"}, {"onStarted", "onClosed"}},
      {"cannot play, seen",
       AdOutcome::Fail,
       true,
       {"playFailed the video could not be played", "closed"},
       {"onPlayFailed", "onClosed"}},
      {"cannot play, unseen",
       AdOutcome::Fail,
       false,
       {"playFailed the video could not be played", "closed"},
       {"onPlayFailed", "onClosed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new log would append to the previous case's file, so it is removed to let ReadLog return
    // this case alone.
    fs::remove(path_);
    ads_ = std::make_unique<LocalAdSdk>(MakeLog(), false, [] { return true; });
    ads_->SetListener(&recorder_);
    ads_->Init("0123456789abcd", "0123456789abcdef0123456789abcdef");
    ads_->SetVideoSeconds(4);
    // Has to come before Show, because an advert already playing keeps the outcome it began with.
    // It does not affect loading, so LoadReady succeeds for Fail as well.
    ads_->SetOutcome(c.outcome);
    ads_->SetPresenter(c.presenter ? &recorder_ : nullptr);
    LoadReady(0);
    ads_->Show(kPlacement);
    std::vector<double> closedAt;
    // The loop below passes now_ to Poll, so the hook notes the exact Poll in which the close
    // came.
    recorder_.onClosed = [&] { closedAt.push_back(now_); };
    for (now_ = 2; now_ <= 20; now_ += 0.5) ads_->Poll(now_);
    // The advert has closed by itself long before, so this must add neither a second close nor a
    // second overlayClosed.
    ads_->UserClosed();
    ads_->Poll(21);
    // The hook refers to closedAt, which ends with this pass of the loop, and the recorder lives
    // on into the next case.
    recorder_.onClosed = nullptr;
    EXPECT_EQ(recorder_.Take(), c.seen);
    ASSERT_EQ(closedAt.size(), 1u);
    // Halfway through the 4 s video, or at once when it cannot play.
    EXPECT_EQ(closedAt[0], c.outcome == AdOutcome::CloseEarly ? 4.0 : 2.0);

    std::vector<std::string> callbacks;
    for (const auto& line : ReadLog()) {
      const std::string call = line["call"];
      // Callback records are those whose name starts with "on". onLoaded is left out because it
      // belongs to LoadReady and not to the outcome.
      if (call.starts_with("on") && call != "onLoaded") callbacks.push_back(call);
      if (call == "onPlayFailed") {
        EXPECT_EQ(line["args"]["reason"], "the video could not be played");
      }
      if (call == "onClosed") {
        EXPECT_EQ(line["args"]["rewarded"], false);
      }
    }
    EXPECT_EQ(callbacks, c.log);
    // The placement is free again for the next advert.
    EXPECT_FALSE(ads_->IsReady(kPlacement));
    ads_->Load(kPlacement);
    ads_->Poll(22);
    ads_->Poll(23.5);
    EXPECT_TRUE(ads_->IsReady(kPlacement));
    recorder_.Take();
  }
}

TEST_F(LocalAdSdkTest, TheOutcomeIsFixedWhenTheAdvertIsShown) {
  LoadReady(0);
  ads_->Show(kPlacement);
  ads_->Poll(2);
  // Changed while the video plays: this advert still ends with its reward, and only the next one
  // fails.
  ads_->SetOutcome(AdOutcome::Fail);
  ads_->Poll(7);
  EXPECT_EQ(recorder_.Take(), (Seen{"started", "ended", "reward", "closed rewarded"}));

  ads_->Load(kPlacement);
  ads_->Poll(8);
  ads_->Poll(9.5);
  ads_->Show(kPlacement);
  ads_->Poll(10);
  EXPECT_EQ(recorder_.Take(),
            (Seen{std::string("loaded ") + kPlacement, "playFailed the video could not be played", "closed"}));
}

TEST_F(LocalAdSdkTest, NeverFilledLoadsFailAfterTheirLatency) {
  ads_->SetLoadMode(AdLoadMode::Never);
  // The second attempt shows that an unfilled load leaves the placement free to be loaded again.
  // It starts at 10 and fails at 11.5, as the first does at 1.5.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const double t = 10.0 * attempt;
    ads_->Poll(t);
    ads_->Load(kPlacement);
    ads_->Poll(t + 1.49);
    EXPECT_EQ(recorder_.Take(), Seen{});
    ads_->Poll(t + 1.5);
    EXPECT_EQ(recorder_.Take(), Seen{"loadFailed no fill"});
    EXPECT_FALSE(ads_->IsReady(kPlacement));
    // With nothing loaded, Show has no effect: no start, and no playFailed either.
    ads_->Show(kPlacement);
    ads_->Poll(t + 5);
    EXPECT_EQ(recorder_.Take(), Seen{});
  }
  // No network is still the first thing a load finds wrong.
  network_ = false;
  ads_->Load(kPlacement);
  ads_->Poll(30);
  EXPECT_EQ(recorder_.Take(), Seen{"loadFailed no network"});

  network_ = true;
  ads_->SetLoadMode(AdLoadMode::Always);
  ads_->Load(kPlacement);
  ads_->Poll(31);
  ads_->Poll(32.5);
  EXPECT_TRUE(ads_->IsReady(kPlacement));

  const auto lines = ReadLog();
  // Finds the first failure in the log, which is the "no fill" of the first attempt and not the
  // later "no network".
  const auto failed =
      std::find_if(lines.begin(), lines.end(), [](const json& l) { return l["call"] == "onLoadFailed"; });
  ASSERT_NE(failed, lines.end());
  EXPECT_EQ((*failed)["args"], json::parse(R"({"placementId":"fedcba98765432","reason":"no fill"})"));
}

TEST_F(LocalAdSdkTest, ATapOnThePlayingVideoIsAClick) {
  ads_->SetPresenter(&recorder_);
  ads_->UserClicked();  // nothing plays yet
  LoadReady(0);
  ads_->Show(kPlacement);
  ads_->UserClicked();  // shown, but not started until the next Poll
  ads_->Poll(2);
  ads_->UserClicked();
  EXPECT_EQ(recorder_.Take(), (Seen{"open 5", "started"}));  // the click waits for a Poll
  ads_->Poll(2.5);
  EXPECT_EQ(recorder_.Take(), Seen{"clicked"});
  ads_->UserClosed();
  // Countdown 4 would be due in this Poll too, but the pending close is handled first, so only the
  // close is recorded.
  ads_->Poll(3);
  ads_->UserClicked();
  ads_->Poll(4);
  EXPECT_EQ(recorder_.Take(), (Seen{"overlayClosed", "closed"}));

  int clicks = 0, taps = 0;
  for (const auto& line : ReadLog()) {
    // Taps are logged whenever they come, so four are counted, while only the one during playback
    // became a click.
    clicks += line["call"] == "onClicked";
    taps += line["call"] == "userClicked";
  }
  EXPECT_EQ(taps, 4);
  EXPECT_EQ(clicks, 1);
}

// The window's overlay goes before the SDK at exit; a video still playing must not call it.
TEST_F(LocalAdSdkTest, APresenterTakenAwayMidVideoIsNotCalledAgain) {
  ads_->SetPresenter(&recorder_);
  LoadReady(0);
  ads_->Show(kPlacement);
  ads_->Poll(2);
  ads_->Poll(3);
  EXPECT_EQ(recorder_.Take(), (Seen{"open 5", "started", "countdown 4"}));
  ads_->SetPresenter(nullptr);
  // The video still ends at 7, but no further countdown and no overlayClosed may reach the
  // presenter that was removed.
  for (double t = 3.5; t <= 8; t += 0.5) ads_->Poll(t);
  // Unseen from now on, the video pays and closes itself.
  EXPECT_EQ(recorder_.Take(), (Seen{"ended", "reward", "closed rewarded"}));

  // A new presenter set mid-video is not handed a video it never opened.
  Recorder late;
  LoadReady(10);
  ads_->Show(kPlacement);
  ads_->Poll(12);
  // The video began at 12 without an overlay and stays unseen to its end at 17. Its callbacks
  // still go to recorder_, which remains the listener.
  ads_->SetPresenter(&late);
  for (double t = 12.5; t <= 18; t += 0.5) ads_->Poll(t);
  EXPECT_EQ(late.Take(), Seen{});
  EXPECT_EQ(recorder_.Take(), (Seen{"started", "ended", "reward", "closed rewarded"}));
}

}  // namespace
