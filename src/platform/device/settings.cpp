// SPDX-License-Identifier: MIT
#include "platform/device/settings.h"

#include "platform/base/printable.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <span>
#include <sstream>
#include <toml++/toml.h>
#include <utility>
#include <variant>

namespace platform {

namespace {

// The error texts in LoadSettingsFile spell out both limits as 300 and 60; change them together.
constexpr double kMaxTimeoutSeconds = 300;
constexpr double kMaxAdLoadSeconds = 60;

// A string setting that takes one of a few words.
template <class E>
struct Choice {
  E Settings::*member;
  // Views one of the static arrays below, whose order is also the order of the words in the error
  // message.
  std::span<const std::pair<std::string_view, E>> words;
};

constexpr std::pair<std::string_view, sdk::AdLoadMode> kAdLoads[] = {{"always", sdk::AdLoadMode::Always},
                                                                     {"never", sdk::AdLoadMode::Never}};
constexpr std::pair<std::string_view, sdk::AdOutcome> kAdOutcomes[] = {
    {"reward", sdk::AdOutcome::Reward}, {"close_early", sdk::AdOutcome::CloseEarly}, {"fail", sdk::AdOutcome::Fail}};
constexpr std::pair<std::string_view, Network> kNetworks[] = {
    {"auto", Network::Auto}, {"none", Network::None}, {"mobile", Network::Mobile}, {"local", Network::Local}};

using Target = std::variant<std::string Settings::*, bool Settings::*, double Settings::*, int32_t Settings::*,
                            Choice<sdk::AdLoadMode>, Choice<sdk::AdOutcome>, Choice<Network>>;

// Ties one TOML key to the member it fills. The alternative held by the target decides which type
// check Assigner applies.
struct Field {
  std::string_view table;
  std::string_view key;
  Target target;
};

// The full list of accepted settings: a key without a row here is refused as unknown, and a table
// exists only because some row names it. A new setting therefore needs a member in Settings and a
// row here, and a further Assigner overload only if its type is new.
const Field kFields[] = {
    {"ads", "app_id", &Settings::adsAppId},
    {"ads", "app_key", &Settings::adsAppKey},
    {"ads", "placement_id", &Settings::adsPlacementId},
    {"ads", "eu_traffic", &Settings::adsEuTraffic},
    {"ads", "load_seconds", &Settings::adsLoadSeconds},
    {"ads", "load", Choice<sdk::AdLoadMode>{&Settings::adsLoad, kAdLoads}},
    {"ads", "outcome", Choice<sdk::AdOutcome>{&Settings::adsOutcome, kAdOutcomes}},
    {"ads", "video_seconds", &Settings::adsVideoSeconds},
    {"device", "network", Choice<Network>{&Settings::deviceNetwork, kNetworks}},
    {"analytics", "app_key", &Settings::analyticsAppKey},
    {"analytics", "channel", &Settings::analyticsChannel},
    {"attribution", "dev_key", &Settings::attributionDevKey},
    {"attribution", "callback_receiver", &Settings::callbackReceiver},
    {"app", "identifier", &Settings::applicationId},
    {"time_service", "host", &Settings::timeServiceHost},
    {"time_service", "scheme", &Settings::timeServiceScheme},
    {"time_service", "timeout_seconds", &Settings::requestTimeoutSeconds},
    {"time_service", "ca_bundle", &Settings::caBundle},
    {"layout", "isTiShen", &Settings::isTiShen},
    {"layout", "worldBossisApple", &Settings::worldBossisApple},
};

bool KnownTable(std::string_view name) {
  for (const Field& f : kFields) {
    if (f.table == name) return true;
  }
  return false;
}

// The result points into the static kFields, so it stays valid; null means that this table has no
// such key.
const Field* FindField(std::string_view table, std::string_view key) {
  for (const Field& f : kFields) {
    if (f.table == table && f.key == key) return &f;
  }
  return nullptr;
}

// Builds the one message form that all parse and value errors share. An empty key leaves out the
// key part, giving "FILE:3: reason".
std::string Located(const std::string& path, int64_t line, std::string_view key, std::string_view reason) {
  std::string out = path + ":" + std::to_string(line) + ": ";
  // A key or a parser's quote of the line comes from the file: never cut at a NUL, never whole
  // when it is long.
  if (!key.empty()) out += "key '" + Printable(key) + "': ";
  out += Printable(reason, 400);
  return out;
}

// The dot is included so that a dotted key comes back from KeyAt as one piece.
bool IsKeyChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
}

size_t SkipBlanks(std::string_view s, size_t i) {
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  return i;
}

// The bare key (dotted allowed) at `i` after blanks, and where it ends; empty when there is none.
std::string_view KeyAt(std::string_view s, size_t& i) {
  // The index is both input and output: it ends just past the key, where the callers look for the
  // closing bracket or the equals sign.
  i = SkipBlanks(s, i);
  size_t start = i;
  while (i < s.size() && IsKeyChar(s[i])) ++i;
  return s.substr(start, i - start);
}

// `[table]` opening the line, or empty.
std::string_view TableHeader(std::string_view line) {
  size_t i = SkipBlanks(line, 0);
  if (i >= line.size() || line[i] != '[') return {};
  ++i;
  std::string_view name = KeyAt(line, i);
  i = SkipBlanks(line, i);
  // "[ads]" gives "ads". A double bracket "[[ads]]" gives nothing, because the second bracket is
  // no key character and the name comes out empty.
  return !name.empty() && i < line.size() && line[i] == ']' ? name : std::string_view{};
}

// `key =` opening the line, or empty.
std::string_view AssignedKey(std::string_view line) {
  size_t i = 0;
  std::string_view key = KeyAt(line, i);
  i = SkipBlanks(line, i);
  return !key.empty() && i < line.size() && line[i] == '=' ? key : std::string_view{};
}

// toml++ reports where the text broke but not under which key; recover the key from the text so
// the message points at the setting the player has to fix. Plain scanning, not std::regex, whose
// matcher recurses once per character and runs out of stack on a long line.
std::string KeyAtLine(std::string_view text, int64_t line) {
  std::string_view table;
  size_t pos = 0;
  // Lines count from 1, as in the parser's positions. Allowing the position to equal the text size
  // admits an empty last line; after that line the position is one past the size and the loop
  // ends.
  for (int64_t n = 1; n <= line && pos <= text.size(); ++n) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view current = text.substr(pos, end - pos);
    pos = end + 1;
    if (n < line) {
      if (std::string_view name = TableHeader(current); !name.empty()) table = name;
    } else if (std::string_view key = AssignedKey(current); !key.empty()) {
      return table.empty() ? std::string(key) : std::string(table) + "." + std::string(key);
    }
  }
  return "";
}

// One overload per kind of field; each returns why the value does not fit, or "".
struct Assigner {
  // Both members are references, so an Assigner must not outlive the node and the settings it was
  // built from; Assign uses it for a single visit.
  const toml::node& node;
  Settings& s;
  std::string operator()(std::string Settings::*m) const {
    if (!node.is_string()) return "expected a string";
    s.*m = node.as_string()->get();
    return "";
  }
  std::string operator()(bool Settings::*m) const {
    if (!node.is_boolean()) return "expected true or false";
    s.*m = node.as_boolean()->get();
    return "";
  }
  std::string operator()(double Settings::*m) const {
    double v;
    // TOML keeps integers and floats apart, so both are accepted here; otherwise "load_seconds =
    // 2" would be refused for lacking a decimal point.
    if (node.is_floating_point()) {
      v = node.as_floating_point()->get();
    } else if (node.is_integer()) {
      v = static_cast<double>(node.as_integer()->get());
    } else {
      return "expected a number";
    }
    // TOML can write inf and nan. A nan would pass the comparison with 0, so the finiteness test
    // is needed too. Zero is accepted here, and LoadSettingsFile narrows the range further for
    // some keys.
    if (!std::isfinite(v) || v < 0) return "expected a number of seconds, 0 or more";
    s.*m = v;
    return "";
  }
  std::string operator()(int32_t Settings::*m) const {
    if (!node.is_integer()) return "expected an integer";
    int64_t v = node.as_integer()->get();
    // TOML integers have 64 bits, so the range is tested before the cast, which would otherwise
    // change the value silently.
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
      return "the integer is out of the 32-bit range";
    }
    s.*m = static_cast<int32_t>(v);
    return "";
  }
  template <class E>
  std::string operator()(const Choice<E>& choice) const {
    // A node that is not a string leaves this null, matches no word and ends in the same message
    // as a misspelt word.
    const std::string* word = node.is_string() ? &node.as_string()->get() : nullptr;
    for (const auto& [name, value] : choice.words) {
      if (word && *word == name) {
        s.*choice.member = value;
        return "";
      }
    }
    std::string reason = "expected ";
    for (size_t i = 0; i < choice.words.size(); ++i) {
      // The last word is joined with " or " and those between with a comma. Three words read:
      // expected "reward", "close_early" or "fail"; two read: expected "always" or "never".
      if (i > 0) reason += i + 1 == choice.words.size() ? " or " : ", ";
      reason += "\"" + std::string(choice.words[i].first) + "\"";
    }
    return reason;
  }
};

// Stores `node` into the field, or explains why it cannot.
std::string Assign(const toml::node& node, const Field& field, Settings& s) {
  // Visiting picks the overload by the alternative held. A type added to Target without a matching
  // overload fails to compile.
  return std::visit(Assigner{node, s}, field.target);
}

}  // namespace

// Works in stages: read the whole file, parse it, assign each key to a copy, check the ranges,
// resolve the certificate path, then publish the copy. The first problem found ends the load with
// its message.
bool LoadSettingsFile(const std::string& path, Settings& out, std::string& error) {
  // A folder or a device would read as nothing or for ever, a named pipe would block.
  std::error_code kindError;
  // A path that does not exist passes this test and is reported as unreadable by the open below.
  // The error_code overloads report failure without throwing.
  if (std::filesystem::exists(path, kindError) && !std::filesystem::is_regular_file(path, kindError)) {
    error = path + ": the settings file is not a regular file";
    return false;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = path + ": cannot read the settings file";
    return false;
  }
  std::ostringstream buffer;
  buffer << file.rdbuf();
  const std::string text = buffer.str();

  toml::table root;
  try {
    root = toml::parse(text, path);
  } catch (const toml::parse_error& e) {
    int64_t line = e.source().begin.line;
    // The parser supplies the line number and the reason; the key is recovered from the text,
    // which is why the text is kept after reading.
    error = Located(path, line, KeyAtLine(text, line), e.description());
    return false;
  }

  // Starting from the caller's values lets missing keys keep them, and filling a copy means a
  // failure halfway through leaves the caller's settings untouched.
  Settings result = out;
  for (auto&& [tableKey, tableNode] : root) {
    std::string_view tableName = tableKey.str();
    int64_t line = tableKey.source().begin.line;
    // A key written outside any table also arrives here under its own name: "foo = 1" is reported
    // as an unknown table, while "ads = 1" passes and fails the next test.
    if (!KnownTable(tableName)) {
      error = Located(path, line, tableName, "unknown table");
      return false;
    }
    const toml::table* table = tableNode.as_table();
    if (!table) {
      error = Located(path, line, tableName, "expected a table");
      return false;
    }
    for (auto&& [key, node] : *table) {
      std::string fullKey = std::string(tableName) + "." + std::string(key.str());
      const Field* field = FindField(tableName, key.str());
      if (!field) {
        error = Located(path, key.source().begin.line, fullKey, "unknown key");
        return false;
      }
      if (std::string reason = Assign(node, *field, result); !reason.empty()) {
        error = Located(path, node.source().begin.line, fullKey, reason);
        return false;
      }
    }
  }

  if (result.timeServiceScheme != "https" && result.timeServiceScheme != "http") {
    const toml::node* node = root.at_path("time_service.scheme").node();
    error =
        Located(path, node ? node->source().begin.line : 0, "time_service.scheme", "expected \"https\" or \"http\"");
    return false;
  }
  // Longer than these, a hung request or a stuck advert reads as a frozen game, not a wait.
  if (result.requestTimeoutSeconds <= 0 || result.requestTimeoutSeconds > kMaxTimeoutSeconds) {
    const toml::node* node = root.at_path("time_service.timeout_seconds").node();
    error = Located(path, node ? node->source().begin.line : 0, "time_service.timeout_seconds",
                    "a request needs a time-out above 0 and at most 300 seconds");
    return false;
  }
  // Only the upper end needs a test for values from the file, since Assigner has already refused
  // negative ones; 0 is allowed.
  if (result.adsLoadSeconds > kMaxAdLoadSeconds) {
    const toml::node* node = root.at_path("ads.load_seconds").node();
    error = Located(path, node ? node->source().begin.line : 0, "ads.load_seconds",
                    "an advert loads in at most 60 seconds");
    return false;
  }
  // The integer overload checks only the 32-bit range, so zero and negative lengths are stopped
  // here.
  if (result.adsVideoSeconds < 1) {
    const toml::node* node = root.at_path("ads.video_seconds").node();
    error = Located(path, node ? node->source().begin.line : 0, "ads.video_seconds", "a video lasts 1 second or more");
    return false;
  }
  // A certificate named beside the settings file is found wherever the game is started from.
  if (root.at_path("time_service.ca_bundle").node() && !result.caBundle.empty() &&
      std::filesystem::path(result.caBundle).is_relative()) {
    // Only a path set by this file is joined to its folder; one inherited from the caller is left
    // alone. For "conf/game.toml", "ca.pem" becomes "conf/ca.pem". A settings path without a
    // folder part leaves the certificate path as written, relative to the working directory.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) result.caBundle = (folder / result.caBundle).string();
  }
  // The only write to the caller's settings, reached once every check has passed.
  out = std::move(result);
  return true;
}

}  // namespace platform
