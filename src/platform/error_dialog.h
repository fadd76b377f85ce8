#pragma once

#include <string>

namespace platform {
// Tells the player about a problem the game cannot go on with: on stderr always, and in a dialog
// when a display is available.
void ShowErrorDialog(const std::string& title, const std::string& message);
}  // namespace platform
