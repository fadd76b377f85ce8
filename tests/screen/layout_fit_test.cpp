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

  // What of `label` spills out of its box, or "" when it fits.
  std::string Spill(const Node& label) {
    const platform::Text& t = *label.text;
    platform::TextLayout l =
        platform::LayoutRichText(platform::ParseRichText(t.content, t.color, t.fontSize),
                                 t.wrap ? label.size.x * kScale : 0.0f, t.wrap, t.align, measure_);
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

// Every shown label of `scope` must fit its box and stay off the buttons of the same scope that
// it does not belong to. Subtrees in `skip` are other scopes (the overlays on the battle screen).
std::vector<std::string> Offenders(Fit& fit, Node& scope, const std::vector<Node*>& skip = {}) {
  std::vector<Node*> labels, buttons;
  Walk(scope, [&](Node& n) {
    for (Node* s : skip)
      if (&n == s) return false;
    if (n.text && !n.text->content.empty()) labels.push_back(&n);
    // A full-screen button only blocks touches to what lies under a view; labels sit on it.
    if (n.button && (n.size.x < 750 || n.size.y < 1334)) buttons.push_back(&n);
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
    for (int d = 1; d <= 30; ++d) days += (d > 1 ? "," : "") + std::to_string(20251200 + d) + ":" + std::to_string(100 * d);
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
      {"OffLine", [](test::TestGame& g) { g.fc->ShowOffLineView(123456, 78); }},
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
    std::vector<Node*> overlays;
    for (const char* a : {"WeaponPropertyViewArea", "DropAreaUp", "offLineArea", "thanksArea", "msgArea", "holdingOnArea"})
      overlays.push_back(g.Find(a));
    // The battle screen with each tab open in turn (the weapon tab holds the "Weapon" items).
    for (const char* tab : {"heroTabButton", "weaponTabButton", "shopTabButton", "settingTabButton"}) {
      g.Click(tab);
      for (auto& f : Offenders(fit, *screen, overlays)) found.push_back(std::string(tab) + " " + f);
    }
    // The settings list scrolled to its end, then halfway back.
    Node* list = g.Find("SettingListViewport");
    ASSERT_NE(list, nullptr);
    for (float by : {1000.0f, -100.0f}) {
      platform::Input::ScrollBy(*list, by);
      for (auto& f : Offenders(fit, *screen, overlays)) found.push_back("settings scrolled " + f);
    }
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
