// SPDX-License-Identifier: MIT
#include "screen/ad_overlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/engine.h"
#include "platform/input/input.h"
#include "platform/sdk/local_ad_sdk.h"

namespace {

using platform::Node;
using screen::AdOverlay;

// Plays adverts from the local SDK on the real overlay, frame by frame, and checks what is on
// screen, what the listener hears and whether taps reach the battle button below. Show() makes the
// SDK open the overlay; from then on the poller run by each frame moves the video forward, and
// taps enter through the engine's input. The listener's list keeps the order of events, so one
// comparison checks both which came and when. The last test leaves the SDK's playback out and
// calls the overlay directly.
constexpr const char* kPlacement = "rwdvideo01sq8z";

// Load results are not recorded, so a list starts with "started". The rewarded flag becomes part
// of the text, which makes a paid and an unpaid close compare as different.
class Listener final : public platform::sdk::AdListener {
 public:
  std::vector<std::string> seen;
  void OnLoaded(const std::string&) override {}
  void OnLoadFailed(const std::string&, const std::string&) override {}
  void OnStarted(const std::string&) override { seen.push_back("started"); }
  void OnClosed(const std::string&, bool rewarded) override { seen.push_back(rewarded ? "closed rewarded" : "closed"); }
  void OnClicked(const std::string&) override { seen.push_back("clicked"); }
  void OnRewardEarned(const std::string&) override { seen.push_back("reward"); }
};

// The stand-in SDK presenting on the overlay in a headless engine, polled each frame on the
// engine's fixed clock as the runtime does; a full-screen battle button lies underneath.
class AdOverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.GetDevice().SetFixedClock(1000);
    Node& battle = engine.GetScene().CreateNode(engine.GetScene().Root(), "battleButton");
    battle.size = {750, 1334};
    battle.button.emplace().onClick = [this] { ++battleClicks; };
    ads.SetListener(&listener);
    ads.Init("rsq7m2k9x4p1ab", "3f0e8b3a1c250bece72446462175676e");
    // Without load latency, the single frame in ShowAdvert() is enough for the advert to become
    // ready.
    ads.SetLoadLatency(0);
    ads.SetVideoSeconds(3);
    ads.SetPresenter(&overlay);
    platform::Device* device = &engine.GetDevice();
    engine.AddPoller([this, device] { ads.Poll(device->NowSeconds()); });
  }
  // The overlay is declared after the SDK and so destroyed before it; detaching it here keeps the
  // SDK from holding a pointer to a dead presenter.
  void TearDown() override { ads.SetPresenter(nullptr); }

  void Frames(int n) {
    // Steps of 1/60 s make 60 frames one second of video.
    for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60.0f, false);
  }
  void ShowAdvert() {
    ads.Load(kPlacement);
    Frames(1);
    ASSERT_TRUE(ads.IsReady(kPlacement));
    ads.Show(kPlacement);
    Frames(1);
  }
  Node* Find(const char* name) { return engine.GetScene().Find(name); }
  std::string CountdownText() {
    Node* n = Find(AdOverlay::kCountdownText);
    return n && n->text ? n->text->content : "<none>";
  }
  // Also false for a node that does not exist, so a false result alone does not tell hidden from
  // absent.
  bool Shown(const char* name) {
    Node* n = Find(name);
    return n && n->ActiveInHierarchy();
  }
  // A mouse press and release at the node's centre, handled in one frame.
  void Tap(platform::Vec2 at) {
    engine.GetInput().PointerDown(at);
    engine.GetInput().PointerUp(at);
    Frames(1);
  }

  // The order of these members matters: the overlay is built from the engine's scene and the SDK,
  // so both must exist before it and outlive it.
  platform::Engine engine;
  platform::sdk::LocalAdSdk ads{nullptr, false, [] { return true; }};
  AdOverlay overlay{engine.GetScene(), ads};
  Listener listener;
  int battleClicks = 0;
};

TEST_F(AdOverlayTest, CountsDownOnTopOfEverythingThenTheCloseButtonClosesIt) {
  EXPECT_EQ(Find(AdOverlay::kRoot), nullptr);
  ShowAdvert();
  ASSERT_TRUE(overlay.IsOpen());
  EXPECT_EQ(engine.GetScene().Root().Children().back()->name, AdOverlay::kRoot);
  Node* backdrop = Find(AdOverlay::kBackdrop);
  ASSERT_NE(backdrop, nullptr);
  EXPECT_EQ(backdrop->size, (platform::Vec2{750, 1334}));
  EXPECT_EQ(CountdownText(), "3");
  EXPECT_TRUE(Shown(AdOverlay::kCountdown));
  EXPECT_FALSE(Shown(AdOverlay::kCloseButton));
  EXPECT_EQ(listener.seen, std::vector<std::string>{"started"});

  // The close button's corner, the backdrop's edge: neither reaches the battle underneath, and
  // the hidden close button cannot be pressed.
  const platform::Vec2 corner = Find(AdOverlay::kCloseButton)->WorldPosition();
  // The same spot is tapped again once the button is shown, so the two taps differ only in whether
  // the button is there to press.
  Tap(corner);
  Tap({-360, -650});
  EXPECT_EQ(battleClicks, 0);
  EXPECT_TRUE(overlay.IsOpen());

  // With the frame in ShowAdvert() and one for each tap, this makes 63 frames since Show(), or
  // 1.05 s. About 1.95 s are left and the text says "2", so a part of a second counts as a whole
  // one.
  Frames(60);
  EXPECT_EQ(CountdownText(), "2");
  Frames(60);
  EXPECT_EQ(CountdownText(), "1");
  EXPECT_FALSE(Shown(AdOverlay::kCloseButton));
  EXPECT_EQ(Find(AdOverlay::kTagline)->text->content, "Ricochet Squad\nWatch to the end for your reward");
  Frames(60);
  EXPECT_TRUE(Shown(AdOverlay::kCloseButton));
  EXPECT_EQ(Find(AdOverlay::kTagline)->text->content, "Ricochet Squad\nReward received");
  EXPECT_FALSE(Shown(AdOverlay::kCountdown));
  // The reward is reported when the countdown ends, before the player closes the advert; the close
  // then only repeats that it was paid.
  EXPECT_EQ(listener.seen, (std::vector<std::string>{"started", "reward"}));
  Frames(600);  // it waits for the player
  EXPECT_TRUE(overlay.IsOpen());

  Tap(corner);
  EXPECT_FALSE(overlay.IsOpen());
  EXPECT_EQ(Find(AdOverlay::kRoot), nullptr);
  EXPECT_EQ(Find(AdOverlay::kCloseButton), nullptr);
  EXPECT_EQ(listener.seen, (std::vector<std::string>{"started", "reward", "closed rewarded"}));
  // Showing an advert uses it up, and closing it does not load another.
  EXPECT_FALSE(ads.IsReady(kPlacement));

  // The battle takes touches again.
  Tap({0, 0});
  // A count of exactly 1 also shows that the tap on the close button did not go through to the
  // battle.
  EXPECT_EQ(battleClicks, 1);
}

// A video cut short never claims to have paid.
TEST_F(AdOverlayTest, AVideoClosedEarlyNeverSaysTheRewardCame) {
  ads.SetOutcome(platform::sdk::AdOutcome::CloseEarly);
  ShowAdvert();
  // No tap closes this one. 240 frames are 4 s, longer than the 3 s video, so the loop ends even
  // if the overlay stays open; the IsOpen() check also keeps the tagline lookup from finding
  // nothing.
  for (int frame = 0; frame < 240 && overlay.IsOpen(); ++frame) {
    EXPECT_EQ(Find(AdOverlay::kTagline)->text->content, "Ricochet Squad\nWatch to the end for your reward") << frame;
    Frames(1);
  }
  EXPECT_FALSE(overlay.IsOpen());
  EXPECT_EQ(listener.seen, (std::vector<std::string>{"started", "closed"}));
}

TEST_F(AdOverlayTest, ATapOnTheVideoIsAClickOnTheAdvert) {
  ShowAdvert();
  // The tap is reported as a click but neither closes the overlay nor reaches the battle.
  Tap(Find(AdOverlay::kVideo)->WorldPosition());
  EXPECT_EQ(listener.seen, (std::vector<std::string>{"started", "clicked"}));
  EXPECT_TRUE(overlay.IsOpen());
  EXPECT_EQ(battleClicks, 0);
}

// What the SDK may do to a presenter beyond the happy path.
TEST_F(AdOverlayTest, OpeningAgainReplacesTheOverlayAndCloseIsSafeTwice) {
  overlay.Open(5);
  overlay.SetCountdown(4);
  overlay.Open(2);
  int overlays = 0;
  // Counts only living nodes, as a destroyed overlay may still be in the list of children.
  for (auto& child : engine.GetScene().Root().Children())
    overlays += child->IsAlive() && child->name == AdOverlay::kRoot;
  EXPECT_EQ(overlays, 1);
  // The figure comes from the second Open(2); the 4 set on the first overlay must not carry over.
  EXPECT_EQ(CountdownText(), "2");
  EXPECT_FALSE(Shown(AdOverlay::kCloseButton));

  overlay.SetCountdown(0);
  EXPECT_TRUE(Shown(AdOverlay::kCloseButton));
  overlay.Close();
  overlay.Close();
  // A late countdown after the close must be ignored and not bring the overlay back.
  overlay.SetCountdown(3);
  EXPECT_FALSE(overlay.IsOpen());
  EXPECT_EQ(Find(AdOverlay::kRoot), nullptr);

  {
    // The fixture's overlay is closed by now, so the root found here belongs to this one, and its
    // destructor must remove it without a call to Close().
    AdOverlay scoped(engine.GetScene(), ads);
    scoped.Open(1);
    EXPECT_NE(Find(AdOverlay::kRoot), nullptr);
  }
  EXPECT_EQ(Find(AdOverlay::kRoot), nullptr);
}

}  // namespace
