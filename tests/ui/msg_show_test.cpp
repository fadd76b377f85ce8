// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/render/font.h"
#include "platform/render/rich_text.h"
#include "platform/render/text_metrics.h"
#include "support/test_game.h"
#include "ui/msg_show.h"

namespace {

using test::TestGame;

std::vector<MsgShow*> Live(TestGame& g) {
  std::vector<MsgShow*> out;
  for (platform::Node* area : {g.fc->msgArea, g.fc->battleMsgArea})
    for (auto& c : area->Children())
      if (MsgShow* m = c->IsAlive() ? c->GetBehaviour<MsgShow>() : nullptr) out.push_back(m);
  return out;
}

float Bottom(MsgShow* m) { return m->GetNode().position.y - 0.5f * m->GetNode().size.y; }
float Top(MsgShow* m) { return m->GetNode().position.y + 0.5f * m->GetNode().size.y; }

bool HaveFont() {
  platform::Text probe;
  probe.content = "x";
  return platform::MeasureText(probe, 100).has_value();
}

TEST(Messages, ThePillIsAsBigAsItsWords) {
  if (!HaveFont()) GTEST_SKIP() << "no CJK font";
  TestGame g;
  g.Frames(1);
  g.fc->ShowMsg("Purchased");
  g.fc->ShowMsg("Upgraded successfully. Hold to keep upgrading.");
  g.fc->ShowMsg("Rebirth points will be rewarded according to the current number of levels after each rebirth.");
  std::vector<MsgShow*> shown = Live(g);
  ASSERT_EQ(shown.size(), 3u);
  float lastHeight = 0;
  for (MsgShow* m : shown) {
    const platform::Node& pill = m->GetNode();
    const platform::Node& words = *m->msgText;
    const std::optional<platform::Vec2> need = platform::MeasureText(*words.text, words.size.x);
    ASSERT_TRUE(need.has_value());
    // The words, as they are laid out, lie inside the pill with a margin all round.
    EXPECT_LE(need->x + 40, pill.size.x) << m->Words();
    EXPECT_LE(need->y + 20, pill.size.y) << m->Words();
    EXPECT_LE(pill.size.x, 620) << m->Words();
    EXPECT_GT(pill.size.y, lastHeight) << m->Words();  // one line, two, three
    lastHeight = pill.size.y;
  }
  EXPECT_LT(shown[0]->GetNode().size.x, 400);  // a short word gets a short pill
}

// The window draws its texts at the size they are shown (0.6 of the canvas in the default window),
// where rounded pixel sizes make a line a few per cent wider than measured. The label must still
// break where it was measured: a long export path once lost its last letter to a line of its own.
TEST(Messages, TheWordsBreakAlikeAtEveryScaleTheyAreDrawnAt) {
  if (!HaveFont()) GTEST_SKIP() << "no CJK font";
  TestGame g;
  g.Frames(1);
  for (const char* words : {"Save exported, path copied:\n<size=18>/tmp/qa/ricochet-export-20261225-062320.json</size>",
                            "Save exported, path copied:\n<size=18>/home/player/.local/share/ricochet-squad/"
                            "ricochet-export-20261225-062320.json</size>",
                            "Upgraded successfully. Hold to keep upgrading.", "Lack of gold coins",
                            "\xe5\xad\x98\xe6\xa1\xa3\xe5\xb7\xb2\xe5\xaf\xbc\xe5\x87\xba"}) {
    g.fc->ShowMsg(words);
    MsgShow* m = nullptr;
    for (MsgShow* shown : Live(g))
      if (!m || shown->GetNode().Id() > m->GetNode().Id()) m = shown;
    ASSERT_EQ(m->Words(), words);
    const platform::Node& label = *m->msgText;
    platform::FontLibrary fonts;
    size_t measuredLines = 0;
    for (float scale : {2.0f, 0.5f, 0.6f, 0.75f, 1.0f, 1.25f, 1.5f}) {
      platform::TtfMeasure measure(fonts, scale);
      const platform::TextLayout l = platform::LayoutRichText(
          platform::ParseRichText(label.text->content, label.text->color, label.text->fontSize),
          std::lround(label.size.x) * scale, true, label.text->align, measure);
      if (scale == 2.0f) measuredLines = l.lines.size();
      EXPECT_EQ(l.lines.size(), measuredLines) << words << " at " << scale;
      EXPECT_LE(l.width / scale, m->GetNode().size.x) << words << " at " << scale;
    }
  }
}

TEST(Messages, ANewMessagePushesTheOlderOnesUpClearOfIt) {
  TestGame g;
  g.Frames(1);
  g.fc->ShowMsg("Lack of gold coins");
  g.Frames(6);
  g.fc->ShowMsg("Upgraded successfully. Hold to keep upgrading.");
  g.fc->ShowMsg("Level cleared!", FightControl::MsgLayer::Battle);
  g.Frames(1);
  g.fc->ShowMsg("Purchased");
  for (int frame = 0; frame < 60; ++frame) {
    g.Frames(1);
    std::vector<MsgShow*> shown = Live(g);
    ASSERT_EQ(shown.size(), 4u);
    std::sort(shown.begin(), shown.end(), [](MsgShow* a, MsgShow* b) { return a->GetNode().Id() < b->GetNode().Id(); });
    // Once the push is done (a fifth of a second), each older pill stands wholly above the next newer one.
    if (frame < 12) continue;
    for (size_t i = 0; i + 1 < shown.size(); ++i)
      EXPECT_GE(Bottom(shown[i]), Top(shown[i + 1])) << frame << ": " << shown[i]->Words();
  }
  // The newest started where every message starts and rose as they all do.
  MsgShow* newest = Live(g).front();
  for (MsgShow* m : Live(g))
    if (m->GetNode().Id() > newest->GetNode().Id()) newest = m;
  EXPECT_EQ(newest->Words(), "Purchased");
  EXPECT_NEAR(newest->GetNode().position.y, 150, 0.5f);  // a second at 150 a second
}

TEST(Messages, SaidAgainWhileUpItShowsOnceStandsStillAndLivesOn) {
  TestGame g;
  g.Frames(1);
  // As a held button says it: first after a quarter second, then twenty times a second, for 3 s.
  g.fc->ShowMsg("Lack of gold coins");
  g.Frames(15);
  const float heldAt = Live(g).front()->GetNode().position.y;
  for (int i = 0; i < 60; ++i) {
    g.fc->ShowMsg("Lack of gold coins");
    g.Frames(3);
    ASSERT_EQ(Live(g).size(), 1u) << i;
    EXPECT_NEAR(Live(g).front()->GetNode().position.y, heldAt, 0.01f) << i;
  }
  EXPECT_EQ(g.TakeMessages().size(), 1u);
  // Let go: it rises again and is gone 1.5 s after it was last said.
  g.fc->ShowMsg("Lack of gold coins");
  g.Frames(89);
  ASSERT_EQ(Live(g).size(), 1u);
  EXPECT_GT(Live(g).front()->GetNode().position.y, 100);
  g.Frames(2);
  EXPECT_TRUE(Live(g).empty());
  // Different words are different messages.
  g.fc->ShowMsg("Lack of gold coins");
  g.fc->ShowMsg("Lack of diamonds");
  EXPECT_EQ(Live(g).size(), 2u);
}

}  // namespace
