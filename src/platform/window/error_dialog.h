// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace platform {
// Tells the player about a problem the game cannot go on with: on stderr always, and in a dialog
// when a display is available.
void ShowErrorDialog(const std::string& title, const std::string& message);

// Asks the player to choose one of `buttons` (the first is the default, taken by Enter; the last
// is taken by Escape or closing the dialog). Returns the index chosen, or -1 when no dialog could
// be shown (no display).
int AskChoiceDialog(const std::string& title, const std::string& message, const std::vector<std::string>& buttons);
}  // namespace platform
