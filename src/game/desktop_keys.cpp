// SPDX-License-Identifier: MIT
#include "game/desktop_keys.h"

#include <memory>
#include <string_view>

#include "game/fight_control.h"
#include "platform/scene/binding.h"
#include "platform/scene/engine.h"
#include "platform/scene/node.h"
#include "platform/scene/node_helpers.h"
#include "platform/scene/scene.h"
#include "screen/ad_overlay.h"
#include "screen/quit_confirm_looks.h"
#include "ui/language.h"

namespace game {

namespace {

// The areas the views open in, over the battle screen.
constexpr const char* kViewAreas[] = {"WeaponPropertyViewArea", "offLineArea", "thanksArea", "holdingOnArea"};
// The buttons that close a view or a panel inside one without choosing anything.
constexpr std::string_view kCloseButtons[] = {"closeButton", "tipsCloseButton", "addTimesCloseButton",
                                              "importSaveCancelButton"};

bool IsCloseButton(const platform::Node& n) {
  if (!n.button || !n.button->interactable || !n.button->onClick) return false;
  for (std::string_view name : kCloseButtons)
    if (n.name == name) return true;
  return false;
}

// Whether anything is open in the view areas, and the close button of the one drawn last (on top).
struct OpenViews {
  bool any = false;
  platform::Node* close = nullptr;
};

void Walk(platform::Node& n, OpenViews& found) {
  for (auto& c : n.Children()) {
    if (!c->IsAlive() || !c->active) continue;
    if (IsCloseButton(*c)) found.close = c.get();
    Walk(*c, found);
  }
}

OpenViews FindOpenViews(platform::Scene& scene) {
  OpenViews found;
  for (const char* name : kViewAreas) {
    platform::Node* area = scene.Find(name);
    if (!area || !area->ActiveInHierarchy()) continue;
    for (auto& c : area->Children())
      if (c->IsAlive() && c->active) found.any = true;
    Walk(*area, found);
  }
  return found;
}

void CloseQuitConfirm(platform::Scene& scene) {
  if (platform::Node* dialog = scene.Find(kQuitConfirmName)) scene.Destroy(*dialog);
}

}  // namespace

void ShowQuitConfirm(FightControl& fc) {
  platform::Scene& scene = fc.GetScene();
  platform::Node* area = scene.Find("WeaponPropertyViewArea");
  if (!area || scene.Find(kQuitConfirmName)) return;
  // Before the controller's first frame there is no table yet: the device's language then.
  std::unique_ptr<Language> owned;
  const Language* l = fc.language;
  if (!l) {
    owned = std::make_unique<Language>(fc.GetEngine().GetDevice().SystemLanguage());
    l = owned.get();
  }
  platform::Node& root = scene.CreateNode(*area, kQuitConfirmName);
  screen::LookQuitConfirm(root);
  platform::NodeBinder b(root);
  platform::SetText(b.Find("quitTitleText"), l->GetLanguageText("QuitConfirmTitle"));
  platform::SetText(b.Find("quitDesText"), l->GetLanguageText("QuitConfirmDes"));
  platform::SetText(b.Find("quitConfirmBtnText"), l->GetLanguageText("QuitConfirmBtn"));
  platform::SetText(b.Find("quitCancelBtnText"), l->GetLanguageText("QuitCancelBtn"));
  platform::Engine* engine = &fc.GetEngine();
  b.OnClick("quitConfirmButton", [engine] { engine->RequestQuit(); });
  b.OnClick("quitCancelButton", [&scene] { CloseQuitConfirm(scene); });
}

void HandleKey(FightControl& fc, platform::Input::Key key) {
  platform::Scene& scene = fc.GetScene();
  switch (key) {
    case platform::Input::Key::Mute:
      fc.ClickMusicSettingButton();
      break;
    case platform::Input::Key::Back: {
      if (scene.Find(kQuitConfirmName)) {
        CloseQuitConfirm(scene);
        break;
      }
      // An advert on screen ends by its own rules.
      if (platform::Node* ad = scene.Find(screen::AdOverlay::kRoot); ad && ad->ActiveInHierarchy()) break;
      const OpenViews open = FindOpenViews(scene);
      if (open.close) {
        // As a click on it would: the view's own close handler runs.
        if (open.close->button->onClick) open.close->button->onClick();
      } else if (!open.any) {
        ShowQuitConfirm(fc);
      }
      break;
    }
  }
}

}  // namespace game
