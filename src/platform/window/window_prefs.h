// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace platform {

// How the player left the desktop window, kept outside the save: the save is the game's own and
// travels with an export; a window's state belongs to this machine.
struct WindowPrefs {
  bool fullscreen = false;
};

// Reads a small TOML file (`fullscreen = true`). A missing file gives the defaults; an unreadable
// or malformed one too, with the reason in `warning`.
WindowPrefs LoadWindowPrefs(const std::string& path, std::string& warning);
// Writes the file whole (a new file renamed over the old one), making its folder when needed.
bool SaveWindowPrefs(const std::string& path, const WindowPrefs& prefs, std::string& error);

}  // namespace platform
