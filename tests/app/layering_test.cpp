#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct IncludeLine {
  std::string file;  // relative to the source folder, with '/'
  int line = 0;
  std::string text;
};

// Every #include line of the C++ sources under `tops` (folders of the source tree).
std::vector<IncludeLine> Includes(std::initializer_list<const char*> tops) {
  static const std::regex kInclude(R"re(^\s*#\s*include\b)re");
  const fs::path source(RICOCHET_SOURCE_DIR);
  std::vector<IncludeLine> out;
  for (const char* top : tops) {
    for (const auto& entry : fs::recursive_directory_iterator(source / top)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".hpp" && ext != ".cpp") continue;
      const std::string relative = fs::relative(entry.path(), source).generic_string();
      std::ifstream in(entry.path());
      std::string line;
      for (int n = 1; std::getline(in, line); ++n)
        if (std::regex_search(line, kInclude)) out.push_back({relative, n, line});
    }
  }
  return out;
}

// Only src/platform's own sources may include the libraries it wraps. The build cannot catch every
// slip: Box2D's, SQLite's, libcurl's, toml++'s and fontconfig's headers sit on the compiler's default
// path, so a game file (or a platform header it includes) would still compile with them.
TEST(Layering, OnlyPlatformSourcesIncludeTheLibrariesItWraps) {
  static const std::regex kLibrary(
      R"re(^\s*#\s*include\s*[<"])re"
      R"re((SDL[^>"]*|box2d/[^>"]*|sqlite3\.h|curl/[^>"]*|toml\+\+/[^>"]*|fontconfig/[^>"]*))re");
  std::vector<std::string> found;
  size_t scanned = 0;
  for (const IncludeLine& inc : Includes({"src", "app"})) {
    // A platform .cpp is where they belong; a platform header is seen by the game too.
    if (inc.file.rfind("src/platform/", 0) == 0 && inc.file.ends_with(".cpp")) continue;
    ++scanned;
    std::smatch m;
    if (std::regex_search(inc.text, m, kLibrary))
      found.push_back(inc.file + ":" + std::to_string(inc.line) + " " + m[1].str());
  }
  EXPECT_GT(scanned, 0u) << "no sources under " << RICOCHET_SOURCE_DIR;
  EXPECT_EQ(found, std::vector<std::string>{});
}

// The four feature folders talk through the hub (game/fight_control.h), not to each other. These
// sideways includes were there when the rule came; a new one fails, and one that goes away must
// leave this list too.
TEST(Layering, FeatureFoldersIncludeEachOtherOnlyWhereTheyAlreadyDid) {
  static const std::regex kFeature(R"re(^\s*#\s*include\s*"(battle|weapons|progression|rewards)/([^"]*)")re");
  const std::set<std::string> allowed = {
      "src/progression/rebirth.cpp -> battle/drop.h",
      "src/progression/rebirth.cpp -> weapons/weapon_catalogue.h",
      "src/rewards/ads_flow.cpp -> progression/offline_reward.h",
  };
  std::set<std::string> found;
  size_t scanned = 0;
  for (const IncludeLine& inc : Includes({"src/battle", "src/weapons", "src/progression", "src/rewards"})) {
    ++scanned;
    std::smatch m;
    if (!std::regex_search(inc.text, m, kFeature)) continue;
    const std::string folder = inc.file.substr(4, inc.file.find('/', 4) - 4);
    if (m[1].str() != folder) found.insert(inc.file + " -> " + m[1].str() + "/" + m[2].str());
  }
  EXPECT_GT(scanned, 0u);
  EXPECT_EQ(found, allowed);
}

// The game (every folder of src/ but the platform) is the same on every platform: it reaches the
// desktop's window, SDL drawing and music, and SQLite save only through their interfaces. The
// desktop runtime (app/) picks the backends and hands them to the game's assembly.
TEST(Layering, TheGameIncludesNoDesktopBackend) {
  static const std::regex kBackend(
      R"re(^\s*#\s*include\s*"(platform/(window/[^"]*|render/sdl_[^"]*|audio/sdl_[^"]*|store/sqlite_[^"]*)))re");
  std::vector<std::string> found;
  size_t scanned = 0;
  for (const IncludeLine& inc : Includes({"src"})) {
    if (inc.file.rfind("src/platform/", 0) == 0) continue;
    ++scanned;
    std::smatch m;
    if (std::regex_search(inc.text, m, kBackend))
      found.push_back(inc.file + ":" + std::to_string(inc.line) + " " + m[1].str());
  }
  EXPECT_GT(scanned, 0u);
  EXPECT_EQ(found, std::vector<std::string>{});
}

}  // namespace
