// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <array>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/fight_control.h"
#include "platform/scene/animator.h"
#include "platform/render/picture.h"
#include "platform/scene/scene.h"
#include "screen/art/art.h"
#include "screen/looks.h"

namespace {

using platform::Collider;
using platform::Node;
using platform::Scene;

// Checks the node tree that BuildBattleScreen makes, and the looks applied to single nodes,
// against what the battle relies on: names, starting state, labels, positions, drawing order,
// colliders and pictures. Each test gets a new fixture with its own scene and screen, so nodes
// added by one test never reach another. Tests of a look create a bare node under the scene root,
// apply the look and inspect the result. Walk visits a node before its children and takes the
// children in list order; the collecting passes use it, and the drawing order test depends on that
// sequence.
void Walk(Node& n, const std::function<void(Node&)>& visit) {
  visit(n);
  for (auto& c : n.Children()) Walk(*c, visit);
}

// Members are initialised in the order they are declared, so scene must stay above screen: the
// builder needs a live scene, and screen only refers to a node that was built in it.
class BattleScreenTest : public ::testing::Test {
 protected:
  Scene scene{nullptr};
  Node& screen = screen::BuildBattleScreen(scene);

  // Counts the screen node itself and everything below it. Nodes created directly under the scene
  // root are outside this subtree and are not counted.
  std::map<std::string, int> NameCounts() {
    std::map<std::string, int> counts;
    Walk(screen, [&](Node& n) { ++counts[n.name]; });
    return counts;
  }
};

TEST_F(BattleScreenTest, EveryNameTheGameLooksUpExistsExactlyOnce) {
  std::vector<std::string> names = FightControl::ViewNames();
  // These names are looked for on top of the ones ViewNames gives, so they have to be kept up by
  // hand when a button or area is renamed.
  for (const char* extra : {"heroTabButton", "weaponTabButton", "shopTabButton", "settingTabButton", "heroLvUpButton",
                            "shopButton", "WeaponPropertyViewArea", "DropAreaUp", "FightControl"})
    names.emplace_back(extra);
  auto counts = NameCounts();
  // Indexing the map adds an absent name with 0, so a missing node fails as 0 and a duplicated one
  // as 2 or more.
  for (const std::string& name : names) EXPECT_EQ(counts[name], 1) << name;
  ASSERT_NE(screen.Child("FightControl"), nullptr);
  EXPECT_EQ(screen.name, "BattleScreen");
  EXPECT_EQ(screen.Parent(), &scene.Root());
}

TEST_F(BattleScreenTest, ButtonsTheGameBindsAreButtonsWithTheirLabels) {
  const std::pair<const char*, const char*> buttons[] = {
      {"normalButCanFightBossButton", "fightBossBtnText"},
      {"heroTabButton", "menuHeroToggleText"},
      {"weaponTabButton", "menuWeaponToggleText"},
      {"shopTabButton", "menuShopToggleText"},
      {"settingTabButton", "menuSettingToggleText"},
      {"musicOnButton", "menuSettingMusicBtnOnText"},
      {"musicOffButton", "menuSettingMusicBtnOffText"},
      {"autoFightBossOnButton", "menuSettingAutoFightBossBtnOnText"},
      {"autoFightBossOffButton", "menuSettingAutoFightBossBtnOffText"},
      {"showSkillEffectOnButton", "menuSettingShowSkillEffectBtnOnText"},
      {"showSkillEffectOffButton", "menuSettingShowSkillEffectBtnOffText"},
      {"shopButton", "shopButtonText"},
  };
  // The label is looked up from its button rather than from the scene, so a label that exists but
  // hangs under another node still fails.
  for (auto [button, label] : buttons) {
    Node* b = scene.Find(button);
    ASSERT_NE(b, nullptr) << button;
    EXPECT_TRUE(b->button.has_value()) << button;
    Node* l = b->Child(label);
    ASSERT_NE(l, nullptr) << label;
    EXPECT_TRUE(l->text.has_value()) << label;
  }
  EXPECT_TRUE(scene.Find("heroLvUpButton")->button.has_value());
}

TEST_F(BattleScreenTest, StartsWithTheWeaponTabAndOneOfEachSwitchPairShowing) {
  // Three on/off pairs end the table, and exactly one of each pair is expected to be active: music
  // and skill effects show their on button, auto boss fight its off button. Likewise one tab of
  // four and one of the three counters that share a place.
  const std::pair<const char*, bool> shown[] = {
      {"weaponTab", true},
      {"heroTab", false},
      {"shopTab", false},
      {"settingTab", false},
      {"coinResourceObj", true},
      {"blueDiamondResourceObj", false},
      {"rebirthPointResourceObj", false},
      {"rankObj", false},
      {"fightTimeBar", false},
      {"normalButCanFightBossButton", false},
      {"musicOnButton", true},
      {"musicOffButton", false},
      {"autoFightBossOnButton", false},
      {"autoFightBossOffButton", true},
      {"showSkillEffectOnButton", true},
      {"showSkillEffectOffButton", false},
  };
  // Rows that expect false are dereferenced too, so Find has to return inactive nodes as well.
  for (auto [name, active] : shown) EXPECT_EQ(scene.Find(name)->active, active) << name;
  EXPECT_TRUE(scene.Find("fightTimeBar")->bar.has_value());
}

// The game writes every label in the player's language; a layout word would leak through.
TEST_F(BattleScreenTest, EveryLabelExistsAndStartsEmpty) {
  for (const std::string& name : FightControl::ViewNames()) {
    // ViewNames also holds names of nodes that are not labels; the suffix picks out those that
    // must carry text.
    if (!name.ends_with("Text")) continue;
    Node* n = scene.Find(name);
    ASSERT_NE(n, nullptr) << name;
    EXPECT_TRUE(n->text.has_value()) << name;
  }
  // The second pass goes over the whole screen, so it also covers text nodes that are not in
  // ViewNames.
  Walk(screen, [&](Node& n) {
    if (n.text) {
      EXPECT_EQ(n.text->content, "") << n.Path();
    }
  });
}

TEST_F(BattleScreenTest, BattleAreasShareTheCanvasOriginInDrawOrder) {
  const char* areas[] = {"monsterArea", "heroArea", "effectArea", "hurtArea", "dropArea", "DropAreaUp", "buffArea"};
  for (const char* name : areas) {
    // An identity world transform means that a position computed in one area is the same place in
    // any other, so nothing needs converting between them. A scaled, turned or shifted parent
    // would break this even if the area itself were unchanged.
    platform::Transform t = scene.Find(name)->WorldTransform();
    EXPECT_FLOAT_EQ(t.a, 1) << name;
    EXPECT_FLOAT_EQ(t.d, 1) << name;
    EXPECT_FLOAT_EQ(t.b, 0) << name;
    EXPECT_FLOAT_EQ(t.c, 0) << name;
    EXPECT_FLOAT_EQ(t.tx, 0) << name;
    EXPECT_FLOAT_EQ(t.ty, 0) << name;
  }
  std::vector<std::string> order;
  Walk(screen, [&](Node& n) { order.push_back(n.name); });
  // Gives the index of the first node with that name in visiting order; a smaller index means
  // visited earlier. A name that is absent gives order.size(), past every real index.
  auto at = [&](const char* name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
  EXPECT_LT(at("FieldBackdrop"), at("monsterArea"));
  // Only the first five areas form a chain, with i running from 0 to 3: monsterArea, heroArea,
  // effectArea, hurtArea, dropArea. The place of buffArea is checked separately below.
  for (int i = 0; i + 1 < 5; ++i) EXPECT_LT(at(areas[i]), at(areas[i + 1])) << areas[i];
  EXPECT_LT(at("dropArea"), at("msgArea"));
  EXPECT_LT(at("msgArea"), at("holdingOnArea"));
  // The battle's own messages go over the field and its buttons but under every view; replies
  // to taps go over the views.
  EXPECT_LT(at("buffArea"), at("battleMsgArea"));
  for (const char* view : {"WeaponPropertyViewArea", "offLineArea", "thanksArea"}) {
    EXPECT_LT(at("battleMsgArea"), at(view)) << view;
    EXPECT_LT(at(view), at("msgArea")) << view;
  }
  // Heroes, effects and damage numbers are drawn only on the lawn, and under the buff buttons.
  for (const char* name : {"heroArea", "effectArea", "hurtArea"}) {
    const Node* area = scene.Find(name);
    EXPECT_TRUE(area->clipChildren) << name;
    EXPECT_EQ(area->size, (platform::Vec2{720, 720})) << name;
    EXPECT_LT(at(name), at("buffArea")) << name;
  }
}

TEST_F(BattleScreenTest, CountersSitWhereDropsFly) {
  for (const char* name : {"coinResourceObj", "blueDiamondResourceObj", "rebirthPointResourceObj"}) {
    // The three counters must share one spot, since they take turns there. Its y of 485 lies
    // beyond the field's edge at 360.
    EXPECT_FLOAT_EQ(scene.Find(name)->WorldPosition().x, -112) << name;
    EXPECT_FLOAT_EQ(scene.Find(name)->WorldPosition().y, 485) << name;
  }
  EXPECT_FLOAT_EQ(scene.Find("DiamondResourceObj")->WorldPosition().x, 150);
  EXPECT_FLOAT_EQ(scene.Find("DiamondResourceObj")->WorldPosition().y, 485);
}

// The four walls must close the field: each inner face on the field's edge, each long enough to
// overlap its neighbours, and only heroes react to them.
TEST_F(BattleScreenTest, WallsCloseTheField) {
  std::vector<Node*> walls = screen.FindAllWithTag("Wall");
  ASSERT_EQ(walls.size(), 4u);
  std::set<std::string> sides;
  for (Node* w : walls) {
    ASSERT_TRUE(w->collider.has_value()) << w->name;
    const Collider& c = *w->collider;
    EXPECT_EQ(c.shape, Collider::Shape::Box);
    EXPECT_EQ(c.category, layers::kWall);
    EXPECT_EQ(c.mask, layers::kHero);
    platform::Vec2 p = w->WorldPosition();
    // The longer side tells which way a wall runs, so the checks below need no particular wall
    // names or order.
    bool horizontal = c.size.x > c.size.y;
    // The inner face is the centre's distance from the origin less half the thickness. A wall 40
    // thick centred at y = 380 gives 380 - 20 = 360, and its length must then be at least 2 * (360
    // + 40) = 800 to reach across the corners.
    float inner = horizontal ? std::fabs(p.y) - c.size.y / 2 : std::fabs(p.x) - c.size.x / 2;
    float length = horizontal ? c.size.x : c.size.y;
    float thickness = horizontal ? c.size.y : c.size.x;
    EXPECT_NEAR(inner, 360, 1) << w->name;
    EXPECT_GE(length, 2 * (360 + thickness)) << w->name;
    // Builds a key such as "h+" for a horizontal wall at positive y. Two walls on the same side
    // give the same key, so the set would hold fewer than four and the comparison below would
    // fail.
    sides.insert(std::string(horizontal ? "h" : "v") + (((horizontal ? p.y : p.x) > 0) ? "+" : "-"));
  }
  EXPECT_EQ(sides, (std::set<std::string>{"h+", "h-", "v+", "v-"}));
}

// A misspelt picture name draws nothing, so every picture the screen and the looks use must be
// registered and paint something visible.
TEST_F(BattleScreenTest, EveryPictureUsedIsRegisteredAndVisible) {
  // A set, so a picture used by many nodes is checked once.
  std::set<std::string> used;
  auto collect = [&](Node& root) {
    Walk(root, [&](Node& n) {
      if (n.sprite) used.insert(n.sprite->picture);
    });
  };
  collect(screen);
  for (auto look : {screen::LookHero, screen::LookMonster, screen::LookBoss, screen::LookHitEffect,
                    screen::LookRoundEffect, screen::LookRowColEffect, screen::LookRowEffect, screen::LookColEffect,
                    screen::LookXRowColEffect, screen::LookDrop, screen::LookMsgShow}) {
    Node& n = scene.CreateNode(scene.Root(), "look");
    look(n);
    collect(n);
  }
  // These lists go in by name, so their pictures are checked whether or not a freshly made node
  // shows them.
  for (auto& p : screen::MonsterPictures()) used.insert(p);
  for (auto& p : screen::BossPictures()) used.insert(p);
  for (const char* p : art::kWeaponIcons) used.insert(p);
  for (const char* p : art::kBuffIcons) used.insert(p);
  for (const char* p :
       {screen::kCoinPicture, screen::kDiamondPicture, screen::kBlueDiamondPicture, screen::kRebirthPointPicture})
    used.insert(p);
  auto& library = platform::PictureLibrary::Instance();
  for (const std::string& name : used) {
    const platform::PixelCanvas* canvas = library.Get(name);
    ASSERT_NE(canvas, nullptr) << name;
    int visible = 0;
    // The top byte is taken as alpha, and a pixel counts as visible when it is more than about
    // half opaque.
    for (uint32_t px : canvas->Pixels()) visible += (px >> 24) > 128;
    // More than a fiftieth of the pixels must be visible. For 64 by 64 that is 4096 / 50 = 81, so
    // at least 82; below 50 pixels the limit is 0 and one visible pixel is enough.
    EXPECT_GT(visible, int(canvas->Pixels().size() / 50)) << name;
  }
  EXPECT_GE(screen::MonsterPictures().size(), 4u);
  EXPECT_GE(screen::BossPictures().size(), 2u);
}

// One row of the table below: the look to apply, the name used for its node and in failure
// messages, and the collider it must produce.
struct ColliderCase {
  const char* look;
  void (*apply)(Node&);
  Collider::Shape shape;
  uint16_t category, mask;
};

TEST_F(BattleScreenTest, LooksCollideOnlyWithWhatReactsToThem) {
  // Category and mask must agree from both sides: heroes list monsters and monsters list heroes,
  // effects list monsters and monsters list effects. Walls list only heroes, which list them in
  // return. Changing one side alone leaves the pair in disagreement.
  const ColliderCase cases[] = {
      {"hero", screen::LookHero, Collider::Shape::Circle, layers::kHero, layers::kMonster | layers::kWall},
      {"monster", screen::LookMonster, Collider::Shape::Box, layers::kMonster, layers::kHero | layers::kEffect},
      {"boss", screen::LookBoss, Collider::Shape::Box, layers::kMonster, layers::kHero | layers::kEffect},
      {"whirlwind", screen::LookRoundEffect, Collider::Shape::Circle, layers::kEffect, layers::kMonster},
      {"cross cut", screen::LookRowColEffect, Collider::Shape::Box, layers::kEffect, layers::kMonster},
      {"row beam", screen::LookRowEffect, Collider::Shape::Box, layers::kEffect, layers::kMonster},
      {"column beam", screen::LookColEffect, Collider::Shape::Box, layers::kEffect, layers::kMonster},
      {"octa cut", screen::LookXRowColEffect, Collider::Shape::Box, layers::kEffect, layers::kMonster},
  };
  for (const ColliderCase& c : cases) {
    Node& n = scene.CreateNode(scene.Root(), c.look);
    c.apply(n);
    ASSERT_TRUE(n.collider.has_value()) << c.look;
    EXPECT_EQ(n.collider->shape, c.shape) << c.look;
    EXPECT_EQ(n.collider->category, c.category) << c.look;
    EXPECT_EQ(n.collider->mask, c.mask) << c.look;
  }
  // Beams must cover the field's width whichever way they are turned.
  Node& beam = scene.CreateNode(scene.Root(), "beam");
  screen::LookColEffect(beam);
  // The length is measured along x even for the column look, so the box lies along x before any
  // turning.
  EXPECT_GE(beam.collider->size.x, 720);
  EXPECT_NE(beam.Child("SpriteObj"), nullptr);
  for (const char* passive : {"hit", "drop", "hurt"}) {
    Node& n = scene.CreateNode(scene.Root(), passive);
    // Converted to std::string because comparing two const char* values would compare addresses,
    // not letters.
    if (std::string(passive) == "hit") screen::LookHitEffect(n);
    if (std::string(passive) == "drop") screen::LookDrop(n);
    if (std::string(passive) == "hurt") screen::LookHurtShow(n);
    EXPECT_FALSE(n.collider.has_value()) << passive;
  }
}

TEST_F(BattleScreenTest, MonsterLookHasItsSpriteBarAndHurtClip) {
  for (auto look : {screen::LookMonster, screen::LookBoss}) {
    Node& m = scene.CreateNode(scene.Root(), "enemy");
    look(m);
    EXPECT_EQ(m.tag, "Monster");
    Node* sprite = m.Child("MonsterSprite");
    Node* bar = m.Child("HpBar");
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->bar.has_value());
    // The bar's position is relative to the monster's centre, so half the height is the top of the
    // body.
    EXPECT_GT(bar->position.y, m.size.y / 2);  // above the head
    EXPECT_EQ(sprite->size, m.size);           // the bounce reads the root's height
    EXPECT_EQ(m.collider->size, m.size);
    auto* animator = sprite->GetBehaviour<platform::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->HasClip("MonsterHurted"));
  }
  Node& monster = scene.CreateNode(scene.Root(), "m");
  screen::LookMonster(monster);
  Node& boss = scene.CreateNode(scene.Root(), "b");
  screen::LookBoss(boss);
  EXPECT_GT(boss.size.y, monster.size.y * 1.5f);
}

TEST_F(BattleScreenTest, TextLooksAreReadableOverTheField) {
  Node& hurt = scene.CreateNode(scene.Root(), "hurt");
  screen::LookHurtShow(hurt);
  ASSERT_TRUE(hurt.text.has_value());
  EXPECT_TRUE(hurt.text->outline);
  EXPECT_EQ(hurt.text->content, "");
  Node& msg = scene.CreateNode(scene.Root(), "msg");
  screen::LookMsgShow(msg);
  Node* label = msg.Child("MsgText");
  ASSERT_NE(label, nullptr);
  ASSERT_TRUE(label->text.has_value());
  EXPECT_TRUE(msg.sprite.has_value());  // the pill behind the words
  EXPECT_GE(label->size.x, 500);
}

}  // namespace

// Wave places are 220 apart and each monster is moved up to 35 each way and grown up to 1.2
// times, so two neighbours may stand 150 apart. At that distance no hp bar may reach into the
// neighbour's body or bar.
TEST_F(BattleScreenTest, HpBarsNeverReachTheNeighbours) {
  Node& m = scene.CreateNode(scene.Root(), "m");
  screen::LookMonster(m);
  const Node& bar = *m.Child("HpBar");
  // The worst case: both monsters at full growth, and moved 35 each towards the other, 220 - 70 =
  // 150.
  const float s = 1.2f, gap = 220 - 2 * 35;
  // Returns left, bottom, right and top of a part of a grown monster standing at the given point.
  // A part 60 by 10 at (0, 50), with the monster at the origin, has its centre at (0, 60) and
  // gives -36, 54, 36, 66. The part's own position is added, so passing the root m describes its
  // body only while m itself is at zero.
  auto box = [&](platform::Vec2 at, const Node& part) {
    const platform::Vec2 c{at.x + part.position.x * s, at.y + part.position.y * s};
    return std::array<float, 4>{c.x - part.size.x * s / 2, c.y - part.size.y * s / 2, c.x + part.size.x * s / 2,
                                c.y + part.size.y * s / 2};
  };
  // Strict comparisons, so boxes that merely touch at an edge do not overlap.
  auto overlap = [](const std::array<float, 4>& a, const std::array<float, 4>& b) {
    return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
  };
  // The bar sits above its owner, so the neighbours tried are level with it or higher. The 70 in
  // the last one is two places in the same column moved 35 sideways in opposite directions.
  for (platform::Vec2 other : {platform::Vec2{gap, 0}, {0, gap}, {gap, gap}, {-gap, gap}, {70, gap}}) {
    SCOPED_TRACE(std::to_string(other.x) + "," + std::to_string(other.y));
    EXPECT_FALSE(overlap(box({0, 0}, bar), box(other, bar)));
    EXPECT_FALSE(overlap(box({0, 0}, bar), box(other, m)));
  }
}
