// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "battle/drop.h"
#include "battle/monster.h"
#include "game/fight_control.h"
#include "platform/scene/animator.h"
#include "platform/scene/engine.h"
#include "platform/scene/node.h"
#include "platform/store/memory_store.h"
#include "screen/looks.h"
#include "ui/language.h"
#include "ui/msg_show.h"

namespace test {

// A battle screen reduced to what the battle code touches: the named areas and labels, small
// templates of its own (no art, no layout), an in-memory save (or the store given) and an English
// text table. The battle tests and the battle benchmarks both play on it.
//
// The controller's node is inactive, so its own first frame and per-frame work never run: a caller
// runs exactly the operations it is about, while objects, drops and routines still run with the
// frames. Set controllerNode->active = true to have the whole controller running.
class BattleField {
 public:
  static constexpr float kFrame = 1.0f / 60;

  explicit BattleField(platform::KeyValueStore* save = nullptr) {
    engine.store = save ? save : &store;
    Seed(1);
    platform::Scene& scene = engine.GetScene();
    screen = &scene.CreateNode(scene.Root(), "Screen");
    for (const char* name : {"stageText", "fightTimeText", "fightBossBtnText", "powerPointText", "coinNumText",
                             "diamondNumText", "blueDiamondNumText", "rebirthPointNumText"})
      Label(*screen, name);
    platform::Node& rankObj = scene.CreateNode(*screen, "rankObj");
    Label(rankObj, "rankText");
    scene.CreateNode(*screen, "fightTimeBar").bar.emplace();
    scene.CreateNode(*screen, "normalButCanFightBossButton").button.emplace();
    for (const char* name : {"coinResourceObj", "blueDiamondResourceObj", "rebirthPointResourceObj", "heroArea",
                             "monsterArea", "effectArea", "hurtArea", "dropArea", "msgArea", "DropAreaUp"})
      scene.CreateNode(*screen, name);
    RegisterTemplates(scene);

    controllerNode = &scene.CreateNode(scene.Root(), "FightControl");
    controllerNode->active = false;
    fc = &controllerNode->AddBehaviour<FightControl>();
    fc->BindViews(*screen);
    fc->language = &language;
    fc->monsterSprite = {"monster_a", "monster_b", "monster_c", "monster_d"};
    fc->bossSprite = {"boss_a", "boss_b"};
    fc->nowStage = 1;
  }
  BattleField(const BattleField&) = delete;
  BattleField& operator=(const BattleField&) = delete;

  void Seed(uint64_t seed) { engine.GetDevice().Rand().Seed(seed); }
  void Frame() { engine.Frame(kFrame, false); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void RunSeconds(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }

  std::vector<Monster*> Monsters() const {
    std::vector<Monster*> out;
    for (platform::Node* n : fc->monsterArea->FindAllWithTag("Monster"))
      if (auto* m = n->GetBehaviour<Monster>()) out.push_back(m);
    return out;
  }
  std::vector<Drop*> Drops(platform::Node* area = nullptr) const {
    std::vector<Drop*> out;
    for (platform::Node* n : (area ? area : fc->dropArea)->FindAllWithTag("Drop"))
      if (auto* d = n->GetBehaviour<Drop>()) out.push_back(d);
    return out;
  }
  // Texts of the floating messages still on screen, oldest first.
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (auto& n : fc->msgArea->Children())
      if (n->IsAlive())
        if (platform::Node* t = n->Find("MsgText"); t && t->text) out.push_back(t->text->content);
    return out;
  }
  static std::string TextOf(const platform::Node* n) { return n && n->text ? n->text->content : std::string(); }
  bool Shown(const platform::Node* n) const { return n && n->ActiveInHierarchy(); }

  // Kills every monster of the wave the way a hit does.
  void KillAll() {
    for (Monster* m : Monsters()) m->ChangeHp(-m->hpNow);
  }

  platform::Engine engine;
  platform::MemoryStore store;
  Language language{"EN"};
  platform::Node* screen = nullptr;
  platform::Node* controllerNode = nullptr;
  FightControl* fc = nullptr;

 private:
  platform::Node& Label(platform::Node& parent, const char* name) {
    platform::Node& n = engine.GetScene().CreateNode(parent, name);
    n.text.emplace();
    return n;
  }

  static void MonsterLook(platform::Node& n, float side) {
    n.tag = "Monster";
    n.size = {side, side};
    n.collider.emplace();
    n.collider->size = n.size;
    n.collider->category = layers::kMonster;
    platform::Node& picture = n.GetScene().CreateNode(n, "MonsterSprite");
    picture.sprite.emplace();
    picture.AddBehaviour<platform::Animator>().AddClip("MonsterHurted", platform::MakeHurtFlashClip());
    n.GetScene().CreateNode(n, "HpBar").bar.emplace();
    n.AddBehaviour<Monster>();
  }

  static void RegisterTemplates(platform::Scene& scene) {
    scene.RegisterTemplate(templates::kMonster, [](platform::Node& n) { MonsterLook(n, 120); });
    scene.RegisterTemplate(templates::kBoss, [](platform::Node& n) { MonsterLook(n, 200); });
    scene.RegisterTemplate(templates::kDrop, [](platform::Node& n) {
      n.tag = "Drop";
      n.size = {40, 40};
      n.sprite.emplace();
      n.AddBehaviour<Drop>();
    });
    scene.RegisterTemplate(templates::kMsgShow, [](platform::Node& n) {
      n.GetScene().CreateNode(n, "MsgText").text.emplace();
      n.AddBehaviour<MsgShow>();
    });
  }
};

}  // namespace test
