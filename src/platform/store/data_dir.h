// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace platform {

// The desktop's folders, after the XDG base directory rules: each variable counts only when it
// holds an absolute path, else its default under the home folder is used.

// $XDG_DATA_HOME/ricochet-squad, else ~/.local/share/ricochet-squad; created when missing.
std::string DefaultDataDir();
// DefaultDataDir() + "/save.db".
std::string DefaultSavePath();
// $XDG_STATE_HOME/ricochet-squad, else ~/.local/state/ricochet-squad (logs and the events log of
// the player's own save); not created.
std::string StateDir();
// $XDG_CONFIG_HOME/ricochet-squad, else ~/.config/ricochet-squad; not created.
std::string ConfigDir();
// ConfigDir() + "/settings.toml" when that file exists, else empty.
std::string DefaultSettingsFile();
// Where F12 screenshots go: XDG_PICTURES_DIR from the environment or, as the user-dirs rules say,
// from $XDG_CONFIG_HOME/user-dirs.dirs; the data folder when neither names one, when it names the
// home folder itself (the user turned it off) or when it cannot be made.
std::string PicturesDir();
// The value of XDG_PICTURES_DIR in the text of a user-dirs.dirs file: "$HOME/..." or an absolute
// path, quoted; empty when the file has no usable line. Exposed for tests.
std::string ParseUserDirsPictures(const std::string& text, const std::string& home);
// Creates the folder and its parents if needed and checks that it can be written to.
bool EnsureDir(const std::string& path, std::string& error);

}  // namespace platform
