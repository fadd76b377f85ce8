// SPDX-License-Identifier: MIT
#include "game/save_transfer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <system_error>

#include <nlohmann/json.hpp>

#include "game/save_schema.h"
#include "platform/store/save_backup.h"
#include "platform/base/printable.h"
#include "platform/base/sha256.h"

namespace game {

namespace {

using nlohmann::json;
using Entry = platform::KeyValueStore::Entry;

// The bytes that are hashed: the keys object in nlohmann's compact form, whose members come
// sorted by key. It is the same whatever spacing the file itself has.
std::string CanonicalKeys(const json& keys) { return keys.dump(); }

// A first pass over the document, as a stream of events (no tree, no recursion), for what the tree
// would hide or choke on: a member given twice (the tree keeps the last one quietly), nesting
// deeper than the layout, texts longer than any the game writes. A syntax error is left to the
// parse that follows, which describes it.
class DocumentLimits final : public nlohmann::json_sax<json> {
 public:
  ImportFault fault;
  bool failed = false;
  // What the parser said about a file that is not JSON (a syntax error, or a number too large for a
  // double): kept here so that the document is read without anything thrown, which a build without
  // exception handling (the browser's) could not catch.
  std::string syntaxError;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool string(string_t& text) override {
    if (text.size() > kImportMaxTextBytes)
      return Fail("a text of " + std::to_string(text.size()) + " bytes, longer than the " +
                  std::to_string(kImportMaxTextBytes) + " any value of a save has");
    return true;
  }
  bool start_object(std::size_t) override { return Open(true); }
  bool start_array(std::size_t) override { return Open(false); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }
  bool key(string_t& name) override {
    Level& level = levels_.back();
    level.member = name;
    if (name.size() > kImportMaxTextBytes)
      return Fail("a name of " + std::to_string(name.size()) + " bytes, longer than any the game has");
    if (!level.seen.insert(name).second)
      return Fail(levels_.size() <= 2 ? "it is given twice" : "\"" + platform::Printable(name) + "\" is given twice");
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    syntaxError = e.what();
    return false;
  }

 private:
  struct Level {
    std::set<std::string> seen;
    std::string member;  // the member being read
  };
  bool Open(bool object) {
    if (levels_.size() >= static_cast<size_t>(kImportMaxDepth))
      return Fail(std::string("an ") + (object ? "object" : "array") + " nested deeper than an export's " +
                  std::to_string(kImportMaxDepth) + " levels");
    levels_.push_back({});
    return true;
  }
  bool Close() {
    if (!levels_.empty()) levels_.pop_back();
    return true;
  }
  // Named by the key of `keys` it is in, else by the document's field.
  bool Fail(std::string reason) {
    failed = true;
    if (levels_.size() >= 2 && levels_[0].member == "keys" && !levels_[1].member.empty())
      fault = ImportFault{levels_[1].member, "", std::move(reason)};
    else
      fault = ImportFault{"", levels_.empty() ? "" : levels_[0].member, std::move(reason)};
    return false;
  }
  std::vector<Level> levels_;
};

std::string Quoted(const std::string& path) { return "'" + platform::Printable(path) + "'"; }

// Whether the document can hold `text`, asked without an exception (the browser's build cannot
// catch one): written with bad bytes dropped and with them replaced, valid UTF-8 reads the same.
bool JsonCanHold(const std::string& text) {
  const json value(text);
  return value.dump(-1, ' ', false, json::error_handler_t::ignore) ==
         value.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

std::string ExportFileName(std::time_t localTime) {
  return "ricochet-export-" + platform::LocalStamp(localTime) + ".json";
}

std::string ExportSave(platform::KeyValueStore& store, std::string& error, std::vector<std::string>* warnings) {
  json keys = json::object();
  for (const Entry& e : store.All()) {
    json item;
    if (const int32_t* i = std::get_if<int32_t>(&e.value)) {
      item = {{"type", "int"}, {"value", *i}};
    } else {
      const std::string& text = std::get<std::string>(e.value);
      if (!JsonCanHold(text)) {
        error = "the value of '" + e.key + "' is not valid UTF-8 text, which the document cannot hold";
        return {};
      }
      item = {{"type", "text"}, {"value", text}};
    }
    if (!JsonCanHold(e.key)) {
      error = "a key of the save is not valid UTF-8 text, which the document cannot hold";
      return {};
    }
    if (warnings) {
      if (std::string why = CheckSaveValue(e.key, e.value); !why.empty()) warnings->push_back(e.key + ": " + why);
    }
    keys[e.key] = std::move(item);
  }
  json doc = {
      {"format", kExportFormat},
      {"formatVersion", kExportFormatVersion},
      {"gameVersion", kGameVersion},
      {"keys", keys},
      {"sha256", platform::Sha256Hex(CanonicalKeys(keys))},
  };
  return doc.dump(2) + "\n";
}

std::string ImportFault::Describe() const {
  if (!key.empty()) return "key '" + platform::Printable(key) + "': " + reason;
  if (!field.empty()) return "field '" + platform::Printable(field) + "': " + reason;
  return reason;
}

bool ReadExport(const std::string& text, std::vector<Entry>& entries, ImportFault& fault) {
  entries.clear();
  auto bad = [&fault](std::string field, std::string reason) {
    fault = ImportFault{"", std::move(field), std::move(reason)};
    return false;
  };
  if (text.size() > kImportMaxBytes)
    return bad("", "the file has " + std::to_string(text.size()) + " bytes, more than the " +
                       std::to_string(kImportMaxBytes) + " an export of a save can have");
  DocumentLimits limits;
  json::sax_parse(text, &limits);
  if (limits.failed) {
    fault = limits.fault;
    return false;
  }
  // A syntax error, or a number too large for a double (1e400), which the library reports as out of
  // range rather than as a parse error.
  if (!limits.syntaxError.empty())
    return bad("", "the file is not a JSON document (" + platform::Printable(limits.syntaxError, 300) + ")");
  const json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) return bad("", "the file is not a JSON document");
  if (!doc.is_object()) return bad("", "the file is not an export of a save (no JSON object)");
  if (!doc.contains("format") || doc["format"] != kExportFormat)
    return bad("format", std::string("not \"") + kExportFormat + "\": the file is not an export of a save");
  const json& version = doc.contains("formatVersion") ? doc["formatVersion"] : json();
  if (!version.is_number_integer()) return bad("formatVersion", "missing or not a whole number");
  if (version != kExportFormatVersion)
    return bad("formatVersion", "unknown format version " + version.dump() + " (this game reads version " +
                                    std::to_string(kExportFormatVersion) + ")");
  static const std::set<std::string> kMembers = {"format", "formatVersion", "gameVersion", "keys", "sha256"};
  for (const auto& [name, value] : doc.items())
    if (!kMembers.count(name)) return bad(name, "the document has no such field");
  if (!doc.contains("gameVersion") || !doc["gameVersion"].is_string()) return bad("gameVersion", "missing or not text");
  if (!doc.contains("keys") || !doc["keys"].is_object()) return bad("keys", "missing or not an object");
  if (!doc.contains("sha256") || !doc["sha256"].is_string()) return bad("sha256", "missing or not text");
  const json& keys = doc["keys"];
  if (doc["sha256"].get<std::string>() != platform::Sha256Hex(CanonicalKeys(keys)))
    return bad("sha256", "the checksum does not match the keys: the file was changed or cut");

  for (const auto& [key, item] : keys.items()) {
    const std::string& name = key;  // clang 14 cannot capture a structured binding
    // A refused document yields no entries, whichever key it stumbled on.
    auto badKey = [&fault, &name, &entries](std::string reason) {
      entries.clear();
      fault = ImportFault{name, "", std::move(reason)};
      return false;
    };
    if (!item.is_object() || item.size() != 2 || !item.contains("type") || !item.contains("value"))
      return badKey("each key needs exactly a \"type\" and a \"value\"");
    const json& type = item["type"];
    const json& value = item["value"];
    Entry entry{key, 0};
    if (type == "int") {
      if (!value.is_number_integer())
        return badKey("the type says int but the value is " + platform::Printable(value.dump()));
      const bool fits = value.is_number_unsigned()
                            ? value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                            : value.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                                  value.get<int64_t>() <= std::numeric_limits<int32_t>::max();
      if (!fits) return badKey(value.dump() + " does not fit a 32-bit int");
      entry.value = static_cast<int32_t>(value.get<int64_t>());
    } else if (type == "text") {
      if (!value.is_string()) return badKey("the type says text but the value is " + platform::Printable(value.dump()));
      entry.value = value.get<std::string>();
    } else {
      return badKey("unknown type " + platform::Printable(type.dump()) + " (int or text)");
    }
    if (std::string why = CheckSaveValue(key, entry.value); !why.empty()) return badKey(why);
    entries.push_back(std::move(entry));
  }
  return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error) {
  const std::string part = path + ".part";
  // Made new and never through a link: a name planted there must not send the export elsewhere.
  const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = errno == EEXIST ? "cannot write " + Quoted(path) + ": " + Quoted(part) +
                                  " is in the way (left by an export that was stopped?); remove it and export again"
                            : "cannot write " + Quoted(path) + " (" + std::strerror(errno) + ")";
    return false;
  }
  bool ok = true;
  errno = 0;
  for (size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  const int writeErrno = errno;
  ok = ok && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    ::unlink(part.c_str());
    error = "cannot write " + Quoted(path) + " (" + std::strerror(writeErrno ? writeErrno : errno) + ")";
    return false;
  }
  if (::rename(part.c_str(), path.c_str()) != 0) {
    error = "cannot write " + Quoted(path) + " (" + std::strerror(errno) + ")";
    ::unlink(part.c_str());
    return false;
  }
  return true;
}

std::string ExportTargetProblem(const std::string& target, const std::string& savePath) {
  struct stat save {};
  if (::stat(savePath.c_str(), &save) != 0) return "";  // no save, nothing to harm
  struct stat to {};
  const bool exists = ::stat(target.c_str(), &to) == 0;
  if (exists && to.st_dev == save.st_dev && to.st_ino == save.st_ino)
    return Quoted(target) + " is the save itself; export to a file of its own";
  // SQLite keeps the journal files beside the file the save's name leads to, named after it.
  char* resolved = ::realpath(savePath.c_str(), nullptr);
  if (!resolved) return "";
  const std::string real = resolved;
  std::free(resolved);
  std::error_code ec;
  const std::filesystem::path where = std::filesystem::weakly_canonical(target, ec);
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    const std::string side = real + suffix;
    struct stat sideStat {};
    const bool sameFile =
        exists && ::stat(side.c_str(), &sideStat) == 0 && sideStat.st_dev == to.st_dev && sideStat.st_ino == to.st_ino;
    if (sameFile || (!ec && where == std::filesystem::path(side)))
      return Quoted(target) + " is the save's journal file; export to a file of its own";
  }
  return "";
}

bool ReadWholeFile(const std::string& path, std::string& text, std::string& error, bool* missing, size_t maxBytes) {
  std::error_code ec;
  const bool exists = std::filesystem::exists(path, ec);
  if (missing) *missing = !exists;
  if (!exists) {
    error = "there is no file '" + path + "'";
    return false;
  }
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = "'" + path + "' is not a regular file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read '" + path + "'";
    return false;
  }
  // Read no further than the limit (plus one byte to know it was passed), whatever the size says.
  text.clear();
  char buffer[65536];
  while (in && text.size() <= maxBytes) {
    const size_t room = maxBytes - text.size();
    in.read(buffer, static_cast<std::streamsize>(room >= sizeof buffer ? sizeof buffer : room + 1));
    text.append(buffer, static_cast<size_t>(in.gcount()));
  }
  if (text.size() > maxBytes) {
    text.clear();
    error =
        Quoted(path) + " is larger than " + std::to_string(maxBytes) + " bytes, more than an export of a save can be";
    return false;
  }
  return true;
}

}  // namespace game
