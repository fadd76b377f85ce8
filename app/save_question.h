// SPDX-License-Identifier: MIT
#pragma once

#include <string>

class Language;

namespace app {

// The damaged-save question in the player's words: what happened, what to do, and the technical
// reason apart in a "Details" line.
struct SaveQuestion {
  std::string title, question, details, restore, quit;
  bool offerRestore = true;  // false: only "Quit" (there is no backup to restore)
};

SaveQuestion DamagedSaveQuestion(const Language& text, const std::string& save, const std::string& reason,
                                 const std::string& backup);

// When the backup at `path` was made, from the stamp in its name ("...-YYYYMMDD-HHMMSS.db"), as the
// player reads a date: "24 Dec, 05:35", "12月24日 05:35". Empty when the name carries no stamp.
std::string BackupWhen(const Language& text, const std::string& path);

// Asks in a window of its own, drawn by the game's renderer in its fonts (a system message box
// cannot draw Chinese everywhere). 0 = restore, 1 = quit (also for a closed window), -1 = no
// window could be opened.
int AskSaveQuestionInWindow(const SaveQuestion& question);

}  // namespace app
