// SPDX-License-Identifier: MIT
#include "screen/save_transfer_looks.h"

#include "platform/scene/scene.h"
#include "screen/art/art.h"
#include "screen/palette.h"
#include "screen/screen_kit.h"

namespace screen {

using platform::Node;
using platform::TextAlign;

void BuildSaveTransferRow(Node& parent, platform::Vec2 position) {
  Node& row = kit::Image(parent, "SaveTransferRow", art::kRowPanel, position, {660, 44});
  // The name starts where the other rows' names do and ends short of the first button (x = 20).
  kit::Label(row, "menuSettingSaveTransferText", {-160, 0}, {300, 40}, 24, palette::kWhite, TextAlign::Left);
  // Captions a little above the middle, on the button's face (its lip is the lowest sixth).
  Node& exportButton = kit::PushButton(row, "exportSaveButton", art::kSmallButtonBlue, {90, 0}, {140, 42});
  kit::Label(exportButton, "menuSettingExportSaveText", {0, 2}, {130, 32}, 20, palette::kWhite);
  Node& importButton = kit::PushButton(row, "importSaveButton", art::kSmallButtonOrange, {240, 0}, {140, 42});
  kit::Label(importButton, "menuSettingImportSaveText", {0, 2}, {130, 32}, 20, palette::kWhite);
}

void LookSaveImportConfirm(Node& root) {
  root.size = {750, 1334};
  kit::PushButton(root, "Shade", art::kShade, {0, 0}, {750, 1334});  // nothing under it can be touched
  Node& panel = kit::Image(root, "Panel", art::kOfferPanel, {0, 0}, {560, 440});
  panel.button.emplace();
  kit::Label(panel, "saveImportTitleText", {0, 171}, {480, 48}, 28, palette::kWhite);
  kit::Label(panel, "saveImportDesText", {0, 30}, {490, 200}, 21, palette::kTextSoft, TextAlign::Center, false);
  Node& confirm = kit::PushButton(panel, "importSaveConfirmButton", art::kButtonOrange, {-120, -146}, {220, 84});
  kit::Label(confirm, "saveImportConfirmBtnText", {0, 5}, {208, 60}, 28, palette::kWhite);
  Node& cancel = kit::PushButton(panel, "importSaveCancelButton", art::kButtonGrey, {120, -146}, {220, 84});
  kit::Label(cancel, "saveImportCancelBtnText", {0, 5}, {208, 60}, 28, palette::kWhite);
}

}  // namespace screen

namespace screen {

Node& BuildSaveQuestion(platform::Scene& scene) {
  art::RegisterArt();
  Node& root = scene.CreateNode(scene.Root(), "SaveQuestion");
  root.size = {750, 1334};
  kit::Image(root, "Backdrop", art::kScreenBackdrop, {0, 0}, {750, 1334});
  Node& panel = kit::Image(root, "Panel", art::kDialogPanel, {0, 40}, {640, 700});
  kit::Label(panel, "saveQuestionTitleText", {0, 292}, {560, 52}, 30, palette::kWhite);
  kit::Label(panel, "saveQuestionDesText", {0, 110}, {560, 250}, 26, palette::kWhite, TextAlign::Center, false);
  // The technical reason, for whoever wants it, small and apart from the question.
  kit::Label(panel, "saveQuestionDetailsText", {0, -100}, {560, 150}, 17, palette::kTextSoft, TextAlign::Left, false);
  Node& restore = kit::PushButton(panel, "saveQuestionRestoreButton", art::kButtonGreen, {-150, -255}, {250, 88});
  kit::Label(restore, "saveQuestionRestoreBtnText", {0, 5}, {238, 60}, 26, palette::kWhite);
  Node& quit = kit::PushButton(panel, "saveQuestionQuitButton", art::kButtonGrey, {150, -255}, {250, 88});
  kit::Label(quit, "saveQuestionQuitBtnText", {0, 5}, {238, 60}, 26, palette::kWhite);
  return root;
}

}  // namespace screen
