// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "platform/scene/node.h"
#include "support/test_game.h"
#include "weapons/weapon.h"
#include "weapons/weapon_property_view.h"

namespace weapon_test {

// The whole game on an in-memory save, with handles on the weapon list and the property view.
struct WeaponGame : test::TestGame {
  using test::TestGame::TestGame;

  Weapon* Item(int id) {
    for (platform::Node* n = Find("weaponView"); n;) {
      for (auto& c : n->Children())
        if (auto* w = c->GetBehaviour<Weapon>(); w && w->weaponID == id && c->IsAlive()) return w;
      break;
    }
    return nullptr;
  }
  WeaponPropertyView* View() {
    platform::Node* area = Find("WeaponPropertyViewArea");
    return area ? area->GetBehaviourInChildren<WeaponPropertyView>() : nullptr;
  }
  // Opens the property view of weapon `id` through its look button.
  WeaponPropertyView* Open(int id) {
    Item(id)->ClickLookWeaponButton();
    Frames(1);
    return View();
  }
  void Press(const std::string& name) {
    platform::Node* n = Find(name);
    ASSERT_NE(n, nullptr) << name;
    engine.GetInput().PressNode(n->Id());
  }
  void Release(const std::string& name) {
    platform::Node* n = Find(name);
    ASSERT_NE(n, nullptr) << name;
    engine.GetInput().ReleaseNode(n->Id());
  }
  void SetCoins(int64_t v) { fc->UpdateCoinNum(v - fc->coinNum); }
  void SetDiamonds(int64_t v) {
    fc->diamondNum = v;  // not through the counter: spending milestones stay untouched
  }
};

}  // namespace weapon_test
