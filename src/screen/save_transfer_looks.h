// SPDX-License-Identifier: MIT
#pragma once

#include "platform/base/vec2.h"

namespace platform {
class Node;
}

// Looks of the save export and import: the settings row and the import's confirmation.
namespace screen {

// One 660 x 44 settings row "SaveTransferRow" at `position`: the name "menuSettingSaveTransferText",
// then "exportSaveButton" with "menuSettingExportSaveText" and "importSaveButton" with
// "menuSettingImportSaveText".
void BuildSaveTransferRow(platform::Node& parent, platform::Vec2 position);

// The import's confirmation over the whole screen: "saveImportTitleText", "saveImportDesText",
// "importSaveConfirmButton" with "saveImportConfirmBtnText", "importSaveCancelButton" with
// "saveImportCancelBtnText".
void LookSaveImportConfirm(platform::Node& root);

}  // namespace screen

namespace platform {
class Scene;
}

namespace screen {

// The question about a damaged save, asked before the game exists, on a screen of its own:
// "SaveQuestion" with "saveQuestionTitleText", "saveQuestionDesText", "saveQuestionDetailsText",
// "saveQuestionRestoreButton" with "saveQuestionRestoreBtnText" and "saveQuestionQuitButton"
// with "saveQuestionQuitBtnText". The art is registered by this call.
platform::Node& BuildSaveQuestion(platform::Scene& scene);

}  // namespace screen
