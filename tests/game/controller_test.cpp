// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/audio/audio.h"
#include "support/test_game.h"
#include "ui/msg_show.h"

namespace {

using test::TestGame;

// Every test here builds its own TestGame, so stores, scenes and clocks are not shared between
// tests. The last two checks accept 1, 2 or 3 for freeAdsNeedTimes, so the test does not depend on
// which of them the start picks.
TEST(Controller, FreshGameShowsItsLabelsAndSettings) {
  TestGame g;
  // An ASSERT, because the later lines read through fc and could not run on a null pointer.
  ASSERT_NE(g.fc, nullptr);
  g.Frames(1);
  EXPECT_EQ(g.Text("menuWeaponToggleText"), "Weapon");
  EXPECT_EQ(g.Text("menuSettingMusicBtnOnText"), "Opening");
  EXPECT_EQ(g.Text("stageText"), "Level 1");
  EXPECT_EQ(g.Text("coinNumText"), "0");
  EXPECT_TRUE(g.SelfActive("musicOnButton"));
  EXPECT_FALSE(g.SelfActive("musicOffButton"));
  EXPECT_FALSE(g.SelfActive("autoFightBossOnButton"));
  EXPECT_TRUE(g.SelfActive("autoFightBossOffButton"));
  EXPECT_TRUE(g.engine.music->IsPlaying());
  EXPECT_TRUE(g.engine.GetDevice().ScreenSleepInhibited());
  EXPECT_GE(g.fc->freeAdsNeedTimes, 1);
  EXPECT_LE(g.fc->freeAdsNeedTimes, 3);
}

TEST(Controller, LabelsFollowTheSystemLanguage) {
  // The override goes in through the constructor's callback, so the language is set before the
  // first frame whose labels are compared.
  TestGame cn([](TestGame& g) { g.engine.GetDevice().SetSystemLanguageOverride("zh_CN"); });
  TestGame tc([](TestGame& g) { g.engine.GetDevice().SetSystemLanguageOverride("zh_TW"); });
  cn.Frames(1);
  tc.Frames(1);
  EXPECT_NE(cn.Text("menuWeaponToggleText"), "Weapon");
  // Being different from the English word is not enough: an empty label would pass that check too.
  EXPECT_FALSE(cn.Text("menuWeaponToggleText").empty());
  // The two scripts share many short words, but not this sentence.
  EXPECT_NE(tc.Text("menuSettingTipsText"), cn.Text("menuSettingTipsText"));
  // Without this check a fallback to English would pass, since English differs from the other
  // script as well.
  EXPECT_NE(tc.Text("menuSettingTipsText"), "Please don't uninstall the game, otherwise all saved data will be lost.");
}

TEST(Controller, TabsLeaveExactlyOnePanelOpen) {
  TestGame g;
  g.Frames(1);
  const char* panels[] = {"heroTab", "weaponTab", "shopTab", "settingTab"};
  const char* buttons[] = {"heroTabButton", "weaponTabButton", "shopTabButton", "settingTabButton"};
  for (int i = 0; i < 4; ++i) {
    g.Click(buttons[i]);
    g.Click(buttons[i]);  // clicking the open tab keeps it open
    // Each click is checked against all four panels. For i = 2 the expected row is false, false,
    // true, false, so a panel left open fails just as one that did not open.
    for (int j = 0; j < 4; ++j) EXPECT_EQ(g.Active(panels[j]), i == j) << buttons[i] << " " << panels[j];
  }
}

TEST(Controller, SettingsToggleAndAreStoredOnlyWhenChanged) {
  TestGame g;
  g.Frames(1);
  // The fallback -1 tells a missing key from a stored 0 or 1.
  EXPECT_EQ(g.store.GetInt("settingMusic", -1), -1);  // the start-up apply writes nothing
  g.Click("settingTabButton");
  // The visible button names the present state, not the action: musicOnButton shows while music
  // plays, and clicking it stores 0 and stops the player.
  g.Click("musicOnButton");
  EXPECT_EQ(g.store.GetInt("settingMusic", -1), 0);
  EXPECT_FALSE(g.engine.music->IsPlaying());
  EXPECT_TRUE(g.Active("musicOffButton"));
  g.Click("musicOffButton");
  EXPECT_EQ(g.store.GetInt("settingMusic", -1), 1);
  EXPECT_TRUE(g.engine.music->IsPlaying());
  g.Click("showSkillEffectOnButton");
  EXPECT_EQ(g.store.GetInt("settingShowSkillEffect", -1), 0);
  EXPECT_EQ(g.fc->settingShowSkillEffect, 0);
}

TEST(Controller, MessagesRiseAndVanishAfterOneAndAHalfSeconds) {
  TestGame g;
  g.Frames(1);
  g.fc->ShowMsg("first");
  // The messages start 30 frames apart so that their lifetimes end apart: after 61 more frames the
  // first has had 91 and the second 61, and 30 more bring the second to 91.
  g.Frames(30);
  g.fc->ShowMsg("second");
  // Counts only living children that carry a MsgShow, and walks msgArea afresh on each call, so
  // the same lambda serves before and after messages vanish.
  auto live = [&] {
    int n = 0;
    for (auto& c : g.fc->msgArea->Children())
      if (c->IsAlive() && c->GetBehaviour<MsgShow>()) ++n;
    return n;
  };
  EXPECT_EQ(live(), 2);
  g.Frames(61);  // the first has lived 1.5 s (91 frames > 90)
  EXPECT_EQ(live(), 1);
  g.Frames(30);
  EXPECT_EQ(live(), 0);
}

TEST(Controller, ShopCooldownCountsDownAndReopens) {
  TestGame g;
  g.Frames(1);
  int32_t now = g.engine.GetDevice().Now();
  // Puts the shop into its cooldown by hand. Each case then moves the claim time instead of the
  // clock.
  g.fc->shopCanBuy = 0;
  struct Case {
    int32_t elapsed;
    const char* text;
  };
  // The text is 59 minus the elapsed seconds: 49 gives 00:10 and 58 gives 00:01. A claim time 5
  // seconds in the future gives 00:64, which is neither capped nor carried into minutes.
  const Case cases[] = {{0, "00:59"}, {49, "00:10"}, {50, "00:09"}, {58, "00:01"}, {-5, "00:64"}};
  for (const Case& c : cases) {
    g.fc->shopBuyDateTime = now - c.elapsed;
    g.Frames(1);
    EXPECT_EQ(g.Text("shopButtonText"), c.text) << c.elapsed;
    EXPECT_EQ(g.fc->shopCanBuy, 0);
    EXPECT_FALSE(g.Active("shopRedDotObj"));
  }
  // The clock is read again, so the elapsed time counts from the present moment. At 59 seconds
  // nothing is left, and the next frame reopens the shop and stores that.
  g.fc->shopBuyDateTime = g.engine.GetDevice().Now() - 59;
  g.Frames(1);
  EXPECT_EQ(g.Text("shopButtonText"), "Free claim");
  EXPECT_EQ(g.fc->shopCanBuy, 1);
  EXPECT_EQ(g.store.GetInt("shopCanBuy", 0), 1);
}

TEST(Controller, DayChangeRefillsTheFreeAllowance) {
  // 2026-12-23 15:59:00 UTC: the day changes a minute later (plus single-precision blur).
  TestGame g(nullptr, 1766505540);
  g.Frames(1);
  // The day number is taken from the game itself, so the test relies only on it growing by one.
  int32_t day = g.fc->shopBuyDay;
  EXPECT_EQ(g.store.GetInt("shopBuyDay", 0), day);
  // A partly used allowance, so that the refill to 100 can be told from a value that was never
  // touched.
  g.fc->shopDiamondFreeAdsLeftTime = 3;
  // Ten minutes go well beyond the day change, which leaves room for the blur in the clock.
  g.engine.GetDevice().AdvanceClock(600);
  g.Frames(1);
  EXPECT_EQ(g.fc->shopBuyDay, day + 1);
  EXPECT_EQ(g.fc->shopDiamondFreeAdsLeftTime, 100);
  EXPECT_EQ(g.store.GetInt("shopDiamondFreeAdsLeftTime", 0), 100);
}

TEST(Controller, BossFightThatRunsOutInOneLongFrameEndsThere) {
  TestGame g([](TestGame& t) {
    t.store.SetInt("canFightBoss", 1);
    t.store.SetInt("settingAutoFightBoss", 1);
  });
  g.Frames(1);  // the auto fight starts on the first frame the button shows
  g.Frames(1);
  ASSERT_EQ(g.fc->fightState, FightControl::FightState::BossFight);
  // With no attack the fight can end only through its timer.
  g.fc->heroAtk = 0;  // nobody can kill the boss
  // One frame of 31 seconds overshoots the timer, yet the time left must read exactly 0 and the
  // normal wave must stand within the same frame.
  g.Frames(1, 31.0f);
  EXPECT_EQ(g.fc->fightState, FightControl::FightState::NormalFight);
  EXPECT_EQ(g.fc->bossFightTimeLeft, 0);
  // The automatic fight is switched off in memory and in the store, while canFightBoss stays 1.
  // The loss therefore stops the automatic restart but keeps the boss available.
  EXPECT_EQ(g.fc->settingAutoFightBoss, 0);
  EXPECT_EQ(g.store.GetInt("settingAutoFightBoss", -1), 0);
  EXPECT_EQ(g.fc->canFightBoss, 1);
  EXPECT_GE(g.fc->monsterNumNow, 5);  // a normal wave is placed at once
  // The battle's own news, so it rises under any open view.
  ASSERT_NE(g.fc->battleMsgArea, nullptr);
  EXPECT_EQ(g.fc->battleMsgArea->Children().size(), 1u);
  EXPECT_EQ(g.TakeMessages(), (std::vector<std::string>{"Challenge failed,  boss auto-chanllenge turned off!"}));
  g.Frames(2);
  EXPECT_EQ(g.fc->fightState, FightControl::FightState::NormalFight);  // no new fight by itself
}

TEST(Controller, BookkeepingTimeCarriesOver) {
  TestGame g;
  g.Frames(1);
  // Starts from a known value. A frame takes off one interval of 2 seconds at most and keeps the
  // rest: 0 + 5 - 2 = 3, then 3 + 0 - 2 = 1 in a frame that adds no time.
  g.fc->recordTime = 0;
  g.Frames(1, 5.0f);
  EXPECT_FLOAT_EQ(g.fc->recordTime, 3.0f);
  g.Frames(1, 0.0f);
  EXPECT_FLOAT_EQ(g.fc->recordTime, 1.0f);
}

}  // namespace

namespace {

// Reads the whole event log from its beginning on each call, so a later result contains the
// earlier calls too. Each line is one JSON object and becomes "sdk.call", in the order logged.
std::vector<std::string> SdkCalls(const test::TestGame& g) {
  std::ifstream in(g.dir / "events.jsonl");
  std::vector<std::string> calls;
  std::string line;
  while (std::getline(in, line)) {
    // A line that is not valid JSON makes parse throw, which fails the test instead of skipping
    // the entry.
    auto j = nlohmann::json::parse(line);
    std::string call = j["sdk"].get<std::string>() + "." + j["call"].get<std::string>();
    // The two event calls get their event name added, as in
    // "social.logAppEvent:tutorial_completion", so that tests can tell one event from another.
    if (call == "analytics.event") call += ":" + j["args"]["name"].get<std::string>();
    if (call == "social.logAppEvent") call += ":" + j["args"]["name"].get<std::string>();
    calls.push_back(call);
  }
  return calls;
}

// Keeps order and duplicates, so the size of the result is the number of matching calls. Names
// with an added event still match by their prefix.
std::vector<std::string> Only(const std::vector<std::string>& calls, const std::string& prefix) {
  std::vector<std::string> out;
  for (auto& c : calls)
    if (c.rfind(prefix, 0) == 0) out.push_back(c);
  return out;
}

TEST(Controller, SdksStartInOrderAndTheSocialPlatformReactivatesOnResume) {
  TestGame g;
  g.Frames(2);  // the social platform completes its start on a later frame
  auto calls = SdkCalls(g);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), "analytics.start");
  // Gives the index of the first occurrence, or calls.size() when there is none, which fails any
  // comparison that has it on the left.
  auto firstOf = [&](const std::string& c) { return std::find(calls.begin(), calls.end(), c) - calls.begin(); };
  EXPECT_LT(firstOf("analytics.start"), firstOf("ads.init"));
  EXPECT_LT(firstOf("ads.init"), firstOf("social.init"));
  EXPECT_LT(firstOf("social.init"), firstOf("attribution.setDevKey"));
  EXPECT_LT(firstOf("attribution.setDevKey"), firstOf("attribution.setAppId"));
  EXPECT_LT(firstOf("attribution.setAppId"), firstOf("attribution.init"));
  // Comparing the whole list also fails on a second or an unexpected app event.
  EXPECT_EQ(Only(calls, "social.logAppEvent"), std::vector<std::string>{"social.logAppEvent:tutorial_completion"});
  EXPECT_EQ(Only(calls, "social.activateApp").size(), 1u);

  g.engine.SetApplicationPaused(true);
  EXPECT_EQ(Only(SdkCalls(g), "social.activateApp").size(), 1u);  // nothing on pause
  // Only the return from pause adds an activation: the count is 1 after the start, still 1 while
  // paused, and 2 now.
  g.engine.SetApplicationPaused(false);
  EXPECT_EQ(Only(SdkCalls(g), "social.activateApp").size(), 2u);
}

}  // namespace
