// SPDX-License-Identifier: MIT
#include "screen/quit_confirm_looks.h"

#include "screen/art/art.h"
#include "screen/palette.h"
#include "screen/screen_kit.h"

namespace screen {

using platform::Node;
using platform::TextAlign;

// Both answer buttons are children of the panel, so their positions count from its centre, not the
// screen's.
void LookQuitConfirm(Node& root) {
  root.size = {750, 1334};
  kit::PushButton(root, "Shade", art::kShade, {0, 0}, {750, 1334});  // nothing under it can be touched
  Node& panel = kit::Image(root, "Panel", art::kOfferPanel, {0, 0}, {560, 360});
  // An empty button on the panel takes touches that miss both answers, which would otherwise fall
  // through to the shade.
  panel.button.emplace();
  kit::Label(panel, "quitTitleText", {0, 131}, {480, 48}, 28, palette::kWhite);
  kit::Label(panel, "quitDesText", {0, 30}, {490, 120}, 22, palette::kTextSoft, TextAlign::Center, false);
  // Centres at -120 and 120 with width 220 leave a 20-unit gap between the buttons.
  Node& confirm = kit::PushButton(panel, "quitConfirmButton", art::kButtonOrange, {-120, -106}, {220, 84});
  kit::Label(confirm, "quitConfirmBtnText", {0, 5}, {208, 60}, 28, palette::kWhite);
  Node& cancel = kit::PushButton(panel, "quitCancelButton", art::kButtonGrey, {120, -106}, {220, 84});
  kit::Label(cancel, "quitCancelBtnText", {0, 5}, {208, 60}, 28, palette::kWhite);
}

}  // namespace screen
