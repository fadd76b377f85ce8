// SPDX-License-Identifier: MIT
#pragma once

namespace platform {
class Node;
}

namespace screen {

// The question Esc asks on the battle screen, over the whole screen: "quitTitleText",
// "quitDesText", "quitConfirmButton" with "quitConfirmBtnText", "quitCancelButton" with
// "quitCancelBtnText".
void LookQuitConfirm(platform::Node& root);

}  // namespace screen
