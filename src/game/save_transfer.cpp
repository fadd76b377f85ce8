#include "game/save_transfer.h"

#include <cstdio>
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
#include "platform/base/sha256.h"

namespace game {

namespace {

using nlohmann::json;
using Entry = platform::KeyValueStore::Entry;

// The bytes that are hashed: the keys object in nlohmann's compact form, whose members come
// sorted by key. It is the same whatever spacing the file itself has.
std::string CanonicalKeys(const json& keys) { return keys.dump(); }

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
      try {
        (void)json(text).dump();
      } catch (const json::exception&) {
        error = "the value of '" + e.key + "' is not valid UTF-8 text, which the document cannot hold";
        return {};
      }
      item = {{"type", "text"}, {"value", text}};
    }
    try {
      (void)json(e.key).dump();
    } catch (const json::exception&) {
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
  if (!key.empty()) return "key '" + key + "': " + reason;
  if (!field.empty()) return "field '" + field + "': " + reason;
  return reason;
}

bool ReadExport(const std::string& text, std::vector<Entry>& entries, ImportFault& fault) {
  entries.clear();
  auto bad = [&fault](std::string field, std::string reason) {
    fault = ImportFault{"", std::move(field), std::move(reason)};
    return false;
  };
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    return bad("", std::string("the file is not a JSON document (") + e.what() + ")");
  }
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
    auto badKey = [&fault, &key](std::string reason) {
      fault = ImportFault{key, "", std::move(reason)};
      return false;
    };
    if (!item.is_object() || item.size() != 2 || !item.contains("type") || !item.contains("value"))
      return badKey("each key needs exactly a \"type\" and a \"value\"");
    const json& type = item["type"];
    const json& value = item["value"];
    Entry entry{key, 0};
    if (type == "int") {
      if (!value.is_number_integer()) return badKey("the type says int but the value is " + value.dump());
      const bool fits = value.is_number_unsigned()
                            ? value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                            : value.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                                  value.get<int64_t>() <= std::numeric_limits<int32_t>::max();
      if (!fits) return badKey(value.dump() + " does not fit a 32-bit int");
      entry.value = static_cast<int32_t>(value.get<int64_t>());
    } else if (type == "text") {
      if (!value.is_string()) return badKey("the type says text but the value is " + value.dump());
      entry.value = value.get<std::string>();
    } else {
      return badKey("unknown type " + type.dump() + " (int or text)");
    }
    if (std::string why = CheckSaveValue(key, entry.value); !why.empty()) return badKey(why);
    entries.push_back(std::move(entry));
  }
  return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error) {
  const std::string part = path + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(part, ignored);
      error = "cannot write '" + path + "'";
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(part, path, ec);
  if (ec) {
    std::filesystem::remove(part, ec);
    error = "cannot write '" + path + "' (" + ec.message() + ")";
    return false;
  }
  return true;
}

bool ReadWholeFile(const std::string& path, std::string& text, std::string& error, bool* missing) {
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
  text.assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

}  // namespace game
