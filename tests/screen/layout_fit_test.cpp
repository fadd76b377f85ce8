// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/input/input.h"
#include "progression/golden_weapon.h"
#include "progression/progression_templates.h"
#include "progression/world_boss.h"
#include "platform/render/font.h"
#include "platform/scene/node.h"
#include "platform/render/rich_text.h"
#include "support/test_game.h"
#include "rewards/buff.h"
#include "screen/art/art.h"
#include "ui/language.h"
#include "weapons/weapon.h"

namespace {

using platform::Node;

struct Box {
  float left, bottom, right, top;
};

// Scale is taken along the parent chain; the views are laid out unturned.
Box WorldBox(const Node& n) {
  float sx = 1, sy = 1;
  for (const Node* p = &n; p; p = p->Parent()) {
    sx *= std::fabs(p->scale.x);
    sy *= std::fabs(p->scale.y);
  }
  platform::Vec2 c = n.WorldPosition();
  return {c.x - 0.5f * n.size.x * sx, c.y - 0.5f * n.size.y * sy, c.x + 0.5f * n.size.x * sx,
          c.y + 0.5f * n.size.y * sy};
}

// The part of n's box that its clipping ancestors leave on screen (maybe empty).
Box VisibleBox(const Node& n) {
  Box b = WorldBox(n);
  for (const Node* p = n.Parent(); p; p = p->Parent()) {
    if (!p->clipChildren) continue;
    const Box c = WorldBox(*p);
    b = {std::max(b.left, c.left), std::max(b.bottom, c.bottom), std::min(b.right, c.right), std::min(b.top, c.top)};
  }
  return b;
}

bool Overlap(const Box& a, const Box& b) {
  // A shared edge is not an overlap.
  return a.left < b.right - 0.5f && b.left < a.right - 0.5f && a.bottom < b.top - 0.5f && b.bottom < a.top - 0.5f;
}

bool IsAncestor(const Node& maybe, const Node& n) {
  for (const Node* p = n.Parent(); p; p = p->Parent())
    if (p == &maybe) return true;
  return false;
}

void Walk(Node& n, const std::function<bool(Node&)>& visit) {
  for (auto& c : n.Children())
    if (c->IsAlive() && c->active && visit(*c)) Walk(*c, visit);
}

// Measured the way the renderer lays text out, at twice the layout scale as on a phone.
class Fit {
 public:
  Fit() : measure_(fonts_, kScale) {}
  bool Available() const { return fonts_.Available(); }

  platform::TextLayout Layout(const Node& label) {
    const platform::Text& t = *label.text;
    return platform::LayoutRichText(platform::ParseRichText(t.content, t.color, t.fontSize),
                                    t.wrap ? label.size.x * kScale : 0.0f, t.wrap, t.align, measure_);
  }

  // Where the ink of the words lies: the lines placed in the label's box as the renderer places
  // them, less the font's empty space above the tallest glyphs and under the descenders.
  Box Ink(const Node& label) {
    Box b = Drawn(label);
    const float size = label.text->fontSize;
    b.top -= 0.28f * size;
    b.bottom += 0.09f * size;
    return b;
  }

  // Where the lines are drawn: placed in the label's box as the renderer places them.
  Box Drawn(const Node& label) {
    const platform::TextLayout l = Layout(label);
    const float w = l.width / kScale, h = l.height / kScale;
    const Box box = WorldBox(label);
    const platform::Text& t = *label.text;
    const float cx = 0.5f * (box.left + box.right), cy = 0.5f * (box.bottom + box.top);
    const float left = t.align == platform::TextAlign::Left    ? box.left
                       : t.align == platform::TextAlign::Right ? box.right - w
                                                               : cx - 0.5f * w;
    const float top = t.valign == platform::TextVAlign::Top ? box.top : cy + 0.5f * h;
    return {left, top - h, left + w, top};
  }

  // What of `label` spills out of its box, or "" when it fits.
  std::string Spill(const Node& label) {
    platform::TextLayout l = Layout(label);
    const float w = l.width / kScale, h = l.height / kScale;
    std::string out;
    if (w > label.size.x + 1) {
      const platform::LaidOutLine* widest = &l.lines.front();
      for (const auto& line : l.lines)
        if (line.width > widest->width) widest = &line;
      out += " width " + std::to_string(w) + " > " + std::to_string(label.size.x) + " at \"" + widest->text + "\"";
    }
    if (h > label.size.y + 1) out += " height " + std::to_string(h) + " > " + std::to_string(label.size.y);
    return out;
  }

 private:
  static constexpr float kScale = 2.0f;
  platform::FontLibrary fonts_;
  platform::TtfMeasure measure_;
};

// Pictures that are only a rim: what lies inside them stays in sight.
bool IsRim(const Node& n) {
  return n.sprite && (n.sprite->picture == art::kTabMarker || n.sprite->picture == art::kBarFrame);
}

bool Draws(const Node& n) {
  return (n.sprite && n.sprite->visible && !n.sprite->picture.empty()) || n.bar || (n.text && !n.text->content.empty());
}

Box Intersect(Box a, const Box& b) {
  return {std::max(a.left, b.left), std::max(a.bottom, b.bottom), std::min(a.right, b.right), std::min(a.top, b.top)};
}

// Every shown label of `scope` must fit its box, stay off the buttons of the same scope that it
// does not belong to, and be covered by nothing: no picture, bar or text drawn after it lies on
// its words, and no other text lies on them at all. Subtrees in `skip` are other scopes (the
// overlays on the battle screen, the moving battle).
std::vector<std::string> Offenders(Fit& fit, Node& scope, const std::vector<Node*>& skip = {}) {
  std::vector<Node*> labels, buttons, drawn;  // drawn: in draw order
  Walk(scope, [&](Node& n) {
    for (Node* s : skip)
      if (&n == s) return false;
    if (n.text && !n.text->content.empty()) labels.push_back(&n);
    // A full-screen button or shade only keeps touches off what lies under a view; labels sit on it.
    const bool fullScreen = n.size.x >= 750 && n.size.y >= 1334;
    if (n.button && !fullScreen) buttons.push_back(&n);
    if (Draws(n) && !fullScreen) drawn.push_back(&n);
    return true;
  });
  std::vector<std::string> found;
  for (Node* label : labels) {
    if (std::string spill = fit.Spill(*label); !spill.empty()) found.push_back(label->Path() + ":" + spill);
    // What a scrolling list clips away is not on screen: only the part left counts.
    const Box box = VisibleBox(*label);
    for (Node* button : buttons)
      if (!IsAncestor(*button, *label) && Overlap(box, VisibleBox(*button)))
        found.push_back(label->Path() + ": over " + button->Path());
    const Box words = Intersect(fit.Ink(*label), box);
    const auto self = std::find(drawn.begin(), drawn.end(), label);
    for (auto it = drawn.begin(); it != drawn.end(); ++it) {
      Node* other = *it;
      if (other == label || IsAncestor(*other, *label) || IsAncestor(*label, *other)) continue;
      const bool later = it > self;
      const bool text = other->text && !other->text->content.empty();
      if ((!later && !text) || (!text && IsRim(*other))) continue;  // what the words stand on, or a frame round them
      const Box theirs = text ? Intersect(fit.Ink(*other), VisibleBox(*other)) : VisibleBox(*other);
      if (Overlap(words, theirs)) found.push_back(label->Path() + ": covered by " + other->Path());
    }
  }
  return found;
}

// A view that a network answer would open, opened with a fixed network time.
template <class V>
void OpenWithTime(test::TestGame& g, const char* templateName) {
  Node* area = g.Find("WeaponPropertyViewArea");
  ASSERT_NE(area, nullptr);
  Node& node = g.engine.GetScene().Instantiate(templateName, *area, {0, 0});
  V* view = node.GetBehaviour<V>();
  ASSERT_NE(view, nullptr);
  view->Init(*g.fc, 1766450000);
}

// The battle screen's other scopes: the views and messages over it, and the battle itself, which
// moves under its labels all the time.
std::vector<Node*> Overlays(test::TestGame& g) {
  std::vector<Node*> out;
  for (const char* a : {"WeaponPropertyViewArea", "DropAreaUp", "offLineArea", "thanksArea", "msgArea", "battleMsgArea",
                        "holdingOnArea", "monsterArea", "heroArea", "effectArea", "hurtArea", "dropArea"})
    out.push_back(g.Find(a));
  return out;
}

struct View {
  const char* name;
  std::function<void(test::TestGame&)> open;
};

class LayoutFit : public ::testing::TestWithParam<const char*> {};

TEST_P(LayoutFit, LabelsFitTheirBoxesAndKeepOffOtherButtons) {
  Fit fit;
  if (!fit.Available()) GTEST_SKIP() << "no CJK font";
  const std::string lang = GetParam();
  auto seeded = [&lang](test::TestGame& g) {
    g.engine.GetDevice().SetSystemLanguageOverride(lang);
    // Far enough on for every feature to open, with money for every button to show its cost.
    g.store.SetInt("nowStage", 1000);
    g.store.SetInt("weaponNum", 9);
    // The longest statistics there can be, and a month of days played.
    for (const char* key : {"statTimePlayed", "statMonstersKilled", "statOfflineTimePaid", "statBossesBeaten"})
      g.store.SetInt(key, 2147483647);
    g.store.SetString("statCoinsEarned", "8.88e88");
    g.store.SetString("statDiamondsSpent", "9000000000000000000");
    std::string days;
    for (int d = 1; d <= 30; ++d)
      days += (d > 1 ? "," : "") + std::to_string(20251200 + d) + ":" + std::to_string(100 * d);
    g.store.SetString("statStageHistory", days);
  };
  const std::vector<View> views = {
      {"WeaponPropertyView",
       [](test::TestGame& g) {
         Node* item = g.Find("weaponView/Weapon0");
         ASSERT_NE(item, nullptr);
         item->GetBehaviour<Weapon>()->ClickLookWeaponButton();
       }},
      {"Rebirth", [](test::TestGame& g) { g.fc->OpenRebirthView(); }},
      // The longest stay a player is told of.
      {"OffLine", [](test::TestGame& g) { g.fc->ShowOffLineView(123456, 78, 99 * 3600 + 59 * 60); }},
      // The explanation, over the rebirth view; only it is to be read while it is open.
      {"tipsObj",
       [](test::TestGame& g) {
         g.fc->OpenRebirthView();
         g.Frames(1);
         g.Click("tipsButton");
       }},
      // Messages, each alone: the longest replies the weapon and world boss views give.
      {"MsgShow", [](test::TestGame& g) { g.fc->ShowMsg(g.fc->language->GetLanguageText("WeaponUpgradeSucessTips")); }},
      {"MsgShow",
       [](test::TestGame& g) { g.fc->ShowMsg(g.fc->language->GetLanguageText("WorldBossBuffUpgradeSucessTips")); }},
      {"MsgShow",
       [](test::TestGame& g) {
         g.fc->ShowMsg(g.fc->language->GetLanguageText("FightBossFailCloseAutoTips"), FightControl::MsgLayer::Battle);
       }},
      {"Thanks", [](test::TestGame& g) { g.fc->ShowThanks(1, 5000, 100); }},
      {"BuffDes",
       [](test::TestGame& g) {
         Node* button = g.Find("buffArea/Buff2");
         ASSERT_NE(button, nullptr);
         button->GetBehaviour<Buff>()->ClickBuffBtn();
       }},
      // These two open after a network answer; here they are given the time directly.
      {"GoldenWeapon", [](test::TestGame& g) { OpenWithTime<GoldenWeapon>(g, progression::templates::kGoldenWeapon); }},
      {"WorldBoss", [](test::TestGame& g) { OpenWithTime<WorldBoss>(g, progression::templates::kWorldBoss); }},
      {"Statistics", [](test::TestGame& g) { g.fc->OpenStatisticsView(); }},
      // A player's data folder, as long as it usually gets.
      {"SaveImportConfirm",
       [](test::TestGame& g) {
         g.fc->ShowSaveImportConfirm("/home/a-player-name/.local/share/ricochet-squad/ricochet-import.json");
       }},
  };
  std::vector<std::string> found;
  {
    test::TestGame g(seeded);
    g.Frames(3);
    Node* screen = g.Find("BattleScreen");
    ASSERT_NE(screen, nullptr);
    std::vector<Node*> overlays = Overlays(g);
    // The battle screen with each tab open in turn (the weapon tab holds the "Weapon" items).
    for (const char* tab : {"heroTabButton", "weaponTabButton", "shopTabButton", "settingTabButton"}) {
      g.Click(tab);
      for (auto& f : Offenders(fit, *screen, overlays)) found.push_back(std::string(tab) + " " + f);
    }
    // Weapons carry their level on a second line, the three features none: every name starts on
    // the same line all the same.
    std::vector<std::pair<std::string, float>> tops;
    for (int slot = 0; slot < 9; ++slot) {
      Node* name = g.Find("weaponView/Weapon" + std::to_string(slot) + "/weaponNameText");
      ASSERT_NE(name, nullptr) << slot;
      tops.emplace_back(name->text->content, fit.Drawn(*name).top);
    }
    for (const auto& [name, top] : tops)
      if (std::fabs(top - tops.front().second) > 0.5f)
        found.push_back("weapon list: \"" + name + "\" starts " + std::to_string(tops.front().second - top) +
                        " lower than \"" + tops.front().first + "\"");
    // The settings list scrolled to its end, then halfway back.
    Node* list = g.Find("SettingListViewport");
    ASSERT_NE(list, nullptr);
    for (float by : {1000.0f, -100.0f}) {
      platform::Input::ScrollBy(*list, by);
      for (auto& f : Offenders(fit, *screen, overlays)) found.push_back("settings scrolled " + f);
    }
  }
  {
    // The HUD in a boss fight: the timer and its figure are shown.
    test::TestGame g([&](test::TestGame& t) {
      seeded(t);
      t.store.SetInt("canFightBoss", 1);
      t.store.SetInt("settingAutoFightBoss", 1);
    });
    g.Frames(3);
    ASSERT_EQ(g.fc->fightState, FightControl::FightState::BossFight);
    ASSERT_TRUE(g.Active("fightTimeText"));
    ASSERT_NE(g.Text("fightTimeText"), "");
    for (auto& f : Offenders(fit, *g.Find("BattleScreen"), Overlays(g))) found.push_back("boss fight " + f);
  }
  for (const View& v : views) {
    test::TestGame g(seeded);
    g.Frames(3);
    v.open(g);
    g.Frames(30);  // past any opening animation
    Node* view = g.Find(v.name);
    if (!view) {
      ADD_FAILURE() << v.name << " did not open";
      continue;
    }
    for (auto& f : Offenders(fit, *view)) found.push_back(f);
  }
  for (auto& f : found) ADD_FAILURE() << lang << " " << f;
}

INSTANTIATE_TEST_SUITE_P(Languages, LayoutFit, ::testing::Values("en", "zh_CN", "zh_TW"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
