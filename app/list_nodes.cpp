// SPDX-License-Identifier: MIT
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/run_modes.h"
#include "app/runtime.h"
#include "game/fight_control.h"
#include "platform/scene/engine.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"
#include "progression/progression_templates.h"
#include "progression/statistics.h"
#include "rewards/reward_templates.h"
#include "weapons/weapon_templates.h"

namespace app {

namespace {

// Every button under `root`, by its name, or with its parent's name where the name alone would be
// ambiguous ("Weapon3/buttonLookObj").
std::vector<std::string> ButtonNames(platform::Node& root) {
  std::vector<platform::Node*> buttons;
  std::function<void(platform::Node&)> walk = [&](platform::Node& n) {
    for (auto& c : n.Children()) {
      if (!c->IsAlive()) continue;
      // A button without handlers only catches touches (a view's shade): nothing to click there.
      const auto& b = c->button;
      if (b && (b->onClick || b->onPress || b->onRelease)) buttons.push_back(c.get());
      walk(*c);
    }
  };
  walk(root);
  std::map<std::string, int> seen;
  for (platform::Node* b : buttons) ++seen[b->name];
  std::vector<std::string> names;
  for (platform::Node* b : buttons) {
    const bool unique = seen[b->name] == 1 || !b->Parent();
    names.push_back(unique ? b->name : b->Parent()->name + "/" + b->name);
  }
  return names;
}

void Print(const char* title, const std::vector<std::string>& names) {
  std::printf("%s\n", title);
  for (const std::string& n : names) std::printf("  %s\n", n.c_str());
}

}  // namespace

int ListNodes(const Options& given) {
  Options options = given;
  options.headless = true;
  options.savePath.clear();  // a scratch save: listing never touches the player's
  options.quiet = true;      // the names only, so that the output can be compared or piped
  Runtime rt(options);
  std::string error;
  if (!rt.Open(error) || !rt.StartGame(error)) {
    std::fprintf(stderr, "ricochet: %s\n", error.c_str());
    return 1;
  }
  platform::Engine& engine = rt.GetEngine();
  engine.Frame(1.0f / 60.0f, false);  // the weapon list and the buff buttons are made on the first frame
  platform::Scene& scene = engine.GetScene();
  Print("battle screen:", ButtonNames(*scene.Find("BattleScreen")));

  // Each view as its template makes it (views open in areas of their own; these names follow a
  // tail of the view's name, e.g. "WeaponPropertyView/closeButton").
  platform::Node& scratch = scene.CreateNode(scene.Root(), "ListNodes");
  scratch.active = false;
  for (const char* view :
       {weapons::templates::kWeaponPropertyView, rewards::templates::kBuffDes, rewards::templates::kThanks,
        progression::templates::kOffLine, progression::templates::kGoldenWeapon, progression::templates::kWorldBoss,
        progression::templates::kRebirth, progression::templates::kStatistics, progression::templates::kHoldingOn}) {
    platform::Node& node = scene.Instantiate(view, scratch, {0, 0});
    std::vector<std::string> names = ButtonNames(node);
    // The locks are made when the view opens, one per property line.
    if (std::string(view) == weapons::templates::kWeaponPropertyView) names.push_back("WeaponPropertyLock");
    Print((std::string("view ") + view + ":").c_str(), names);
  }
  scene.Destroy(scratch);
  // The save import's question opens in place when "Import save" finds a file to import.
  rt.Controller()->ShowSaveImportConfirm("ricochet-import.json");
  if (platform::Node* question = scene.Find("SaveImportConfirm")) {
    Print("save import question:", ButtonNames(*question));
    scene.Destroy(*question);
  }
  return 0;
}

}  // namespace app
