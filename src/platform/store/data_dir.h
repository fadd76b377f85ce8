#pragma once

#include <string>

namespace platform {

// $XDG_DATA_HOME/ricochet-squad, else ~/.local/share/ricochet-squad; created when missing.
std::string DefaultDataDir();
// DefaultDataDir() + "/save.db".
std::string DefaultSavePath();
// Creates the folder and its parents if needed and checks that it can be written to.
bool EnsureDir(const std::string& path, std::string& error);

}  // namespace platform
