// SPDX-License-Identifier: MIT
#include "platform/store/web_store.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

// localStorage throws on a full quota (and in some private modes on any write): each call reports
// success instead of letting the exception reach the game. Keys and most values are short ASCII,
// read here a letter at a time: the runtime's decoder costs several times as much once a frame.
// clang-format off
EM_JS(int, ricochet_ls_set, (const char* key, const char* value), {
  const text = (p) => {
    let s = "";
    for (let q = p, c; (c = HEAPU8[q]) !== 0; ++q) {
      if (c > 0x7F || q - p >= 256) return UTF8ToString(p);
      s += String.fromCharCode(c);
    }
    return s;
  };
  try {
    localStorage.setItem(text(key), text(value));
    return 1;
  } catch (e) {
    console.warn("ricochet: localStorage refused a write: " + e);
    return 0;
  }
});
// clang-format on

// clang-format off
EM_JS(int, ricochet_ls_remove, (const char* key), {
  try {
    localStorage.removeItem(UTF8ToString(key));
    return 1;
  } catch (e) {
    return 0;
  }
});
// clang-format on

// Every entry whose key starts with `prefix`, and the journal, as one JSON object (malloc'd).
// clang-format off
EM_JS(char*, ricochet_ls_read, (const char* prefix, const char* journalKey), {
  const p = UTF8ToString(prefix);
  const out = {entries: {}, journal: null};
  try {
    for (let i = 0; i < localStorage.length; ++i) {
      const k = localStorage.key(i);
      if (k !== null && k.startsWith(p)) out.entries[k.substring(p.length)] = localStorage.getItem(k);
    }
    out.journal = localStorage.getItem(UTF8ToString(journalKey));
  } catch (e) {
    console.warn("ricochet: localStorage cannot be read: " + e);
  }
  const text = JSON.stringify(out);
  const size = lengthBytesUTF8(text) + 1;
  const ptr = _malloc(size);
  stringToUTF8(text, ptr, size);
  return ptr;
});
// clang-format on

// Removes the oldest entries under `prefix` (by key order, which is time order for backup names)
// until `keep` are left.
// clang-format off
EM_JS(void, ricochet_ls_trim, (const char* prefix, int keep), {
  const p = UTF8ToString(prefix);
  const keys = [];
  try {
    for (let i = 0; i < localStorage.length; ++i) {
      const k = localStorage.key(i);
      if (k !== null && k.startsWith(p)) keys.push(k);
    }
    keys.sort();
    for (const k of keys.slice(0, Math.max(keys.length - keep, 0))) localStorage.removeItem(k);
  } catch (e) {
    console.warn("ricochet: old backups cannot be removed: " + e);
  }
});
// clang-format on

namespace platform {

namespace {

// Time spent writing the save (commits and plain writes), for the page's frame split.
double gWriteMs = 0;

struct WriteTimer {
  double start = emscripten_get_now();
  ~WriteTimer() { gWriteMs += emscripten_get_now() - start; }
};

}  // namespace

double WebStore::WriteMilliseconds() { return gWriteMs; }

bool WebStore::KeepBackup(const std::string& name, const std::string& text) {
  // Room first: with a full quota the oldest backup makes way for the newest.
  ricochet_ls_trim(kBackupPrefix, kKeptBackups - 1);
  const bool ok = ricochet_ls_set((kBackupPrefix + name).c_str(), text.c_str());
  if (!ok) std::fprintf(stderr, "ricochet: the browser refused the backup %s\n", name.c_str());
  return ok;
}

namespace {

// Every entry under `prefix`, by the rest of its key; empty when localStorage cannot be read.
nlohmann::json ReadUnder(const char* prefix) {
  char* raw = ricochet_ls_read(prefix, "");
  nlohmann::json read = nlohmann::json::parse(raw, nullptr, false);
  std::free(raw);
  if (read.is_discarded() || !read.is_object() || !read["entries"].is_object()) return nlohmann::json::object();
  return read["entries"];
}

}  // namespace

std::vector<std::pair<std::string, std::string>> WebStore::Backups() const {
  std::vector<std::pair<std::string, std::string>> kept;
  const nlohmann::json entries = ReadUnder(kBackupPrefix);  // kept alive for the loop over it
  for (auto& [name, text] : entries.items())
    if (text.is_string()) kept.emplace_back(name, text.get<std::string>());
  // Names carry their stamp, so the newest sorts last.
  std::sort(kept.rbegin(), kept.rend());
  return kept;
}

bool WebStore::SetAsideDamaged(const std::string& name, std::string& error) {
  if (damagedEntries_.empty()) return true;
  // The whole save as stored, the good entries with the damaged ones, as the desktop keeps the
  // damaged file whole.
  nlohmann::json kept(damagedEntries_);
  for (const auto& [key, v] : values_) kept[key] = Encode(v);
  if (!ricochet_ls_set((kDamagedPrefix + name).c_str(), kept.dump().c_str())) {
    error = "the browser's storage refused to keep the damaged entries aside (is it full?)";
    return false;
  }
  for (const auto& [key, text] : damagedEntries_) ricochet_ls_remove((kPrefix + key).c_str());
  damagedEntries_.clear();
  return true;
}

std::string WebStore::Encode(const Value& value) {
  if (const int32_t* i = std::get_if<int32_t>(&value)) return "i:" + std::to_string(*i);
  return "s:" + std::get<std::string>(value);
}

std::optional<WebStore::Value> WebStore::Decode(std::string_view text) {
  if (text.size() < 2 || text[1] != ':') return std::nullopt;
  const std::string_view rest = text.substr(2);
  if (text[0] == 's') return Value(std::string(rest));
  if (text[0] != 'i' || rest.empty()) return std::nullopt;
  int32_t v = 0;
  const char* end = rest.data() + rest.size();
  auto [ptr, ec] = std::from_chars(rest.data(), end, v);
  if (ec != std::errc() || ptr != end) return std::nullopt;  // out of range, or not a number
  return Value(v);
}

std::unique_ptr<WebStore> WebStore::Open() {
  std::unique_ptr<WebStore> store(new WebStore());
  char* raw = ricochet_ls_read(kPrefix, kJournalKey);
  nlohmann::json read = nlohmann::json::parse(raw, nullptr, false);
  std::free(raw);
  if (read.is_discarded() || !read.is_object()) return store;
  for (auto& [key, text] : read["entries"].items()) {
    std::optional<Value> v = text.is_string() ? Decode(text.get<std::string>()) : std::nullopt;
    if (!v) {
      store->damagedEntries_[key] = text.is_string() ? text.get<std::string>() : text.dump();
      std::fprintf(stderr, "ricochet: the stored entry '%s' is not one of this game's values; it reads as absent\n",
                   key.c_str());
      continue;
    }
    store->values_.insert_or_assign(key, std::move(*v));
  }
  // A commit the page did not finish: its journal holds the whole of it.
  if (read["journal"].is_string()) {
    nlohmann::json journal = nlohmann::json::parse(read["journal"].get<std::string>(), nullptr, false);
    std::map<std::string, Value, std::less<>> sets;
    std::vector<std::string> removes;
    bool good = journal.is_object() && journal["set"].is_object() && journal["remove"].is_array();
    if (good) {
      for (auto& [key, text] : journal["set"].items()) {
        std::optional<Value> v = text.is_string() ? Decode(text.get<std::string>()) : std::nullopt;
        if (!v)
          good = false;
        else
          sets.insert_or_assign(key, std::move(*v));
      }
      for (auto& key : journal["remove"])
        if (key.is_string())
          removes.push_back(key.get<std::string>());
        else
          good = false;
    }
    if (good) {
      for (const std::string& key : removes) store->values_.erase(key);
      for (auto& [key, v] : sets) store->values_.insert_or_assign(key, v);
      for (const std::string& key : removes) ricochet_ls_remove((kPrefix + key).c_str());
      bool ok = true;
      for (auto& [key, v] : sets) {
        const bool written = ricochet_ls_set((kPrefix + key).c_str(), Encode(v).c_str());
        store->Mark(key, written);
        ok = written && ok;
      }
      if (ok) ricochet_ls_remove(kJournalKey);
    } else {
      std::fprintf(stderr, "ricochet: an unreadable save journal was dropped\n");
      ricochet_ls_remove(kJournalKey);
    }
  }
  return store;
}

const WebStore::Value* WebStore::Find(std::string_view key) const {
  if (depth_ > 0)
    if (auto it = staged_.find(key); it != staged_.end()) return &it->second;
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

int32_t WebStore::GetInt(std::string_view key, int32_t defaultValue) {
  const Value* v = Find(key);
  const int32_t* i = v ? std::get_if<int32_t>(v) : nullptr;
  return i ? *i : defaultValue;
}

std::string WebStore::GetString(std::string_view key, std::string_view defaultValue) {
  const Value* v = Find(key);
  const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : std::string(defaultValue);
}

void WebStore::Put(std::string_view key, Value value) {
  if (depth_ > 0) {
    staged_.insert_or_assign(std::string(key), std::move(value));
    return;
  }
  if (Stored(key, value)) return;
  const WriteTimer timer;
  // Write goes through the journal while one waits: its older value must not land over this one.
  std::map<std::string, Value, std::less<>> one;
  one.emplace(std::string(key), value);
  const Written written = Write(one, {}, true);
  values_.insert_or_assign(std::string(key), std::move(value));
  Report(written == Written::Done);
}

bool WebStore::Stored(std::string_view key, const Value& value) const {
  auto it = values_.find(key);
  return it != values_.end() && it->second == value && unsaved_.find(key) == unsaved_.end();
}

void WebStore::Mark(const std::string& key, bool written) {
  if (written)
    unsaved_.erase(key);
  else
    unsaved_.insert(key);
}

void WebStore::SetInt(std::string_view key, int32_t value) { Put(key, value); }
void WebStore::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

void WebStore::Begin() { ++depth_; }

void WebStore::Commit() {
  if (depth_ == 0 || --depth_ > 0) return;
  std::map<std::string, Value, std::less<>> staged = std::move(staged_);
  staged_.clear();
  // Most of a frame's writes put back what is already stored (the same coins, the same stage):
  // those are durable already, and localStorage's writes are the dear part of a commit.
  for (auto it = staged.begin(); it != staged.end();)
    it = Stored(it->first, it->second) ? staged.erase(it) : std::next(it);
  if (staged.empty()) return;
  const WriteTimer timer;  // most frames write nothing: they read no clock for it either
  const Written written = Write(staged, {}, true);
  for (auto& [key, v] : staged) values_.insert_or_assign(key, std::move(v));
  Report(written == Written::Done);
}

WebStore::Written WebStore::Write(const std::map<std::string, Value, std::less<>>& sets,
                                  const std::vector<std::string>& removes, bool later) {
  if (sets.size() <= 1 && removes.empty() && !journalled_) {
    bool ok = true;
    for (const auto& [key, v] : sets) {
      ok = ricochet_ls_set((kPrefix + key).c_str(), Encode(v).c_str());
      Mark(key, ok);
    }
    return ok ? Written::Done : Written::Refused;
  }
  // The journal holds what an earlier commit left for later as well as this write.
  std::map<std::string, Value, std::less<>> allSets = journalSets_;
  std::set<std::string, std::less<>> allRemoves = journalRemoves_;
  for (const std::string& key : removes) {
    allSets.erase(key);
    allRemoves.insert(key);
  }
  for (const auto& [key, v] : sets) {
    allRemoves.erase(key);
    allSets.insert_or_assign(key, v);
  }
  nlohmann::json journal = {{"set", nlohmann::json::object()}, {"remove", nlohmann::json::array()}};
  for (const auto& [key, v] : allSets) journal["set"][key] = Encode(v);
  for (const std::string& key : allRemoves) journal["remove"].push_back(key);
  if (!ricochet_ls_set(kJournalKey, journal.dump().c_str())) {
    // The stored journal, if any, is still the earlier one, which the keys of this write are not in.
    for (const auto& [key, v] : sets) Mark(key, false);
    return Written::Refused;
  }
  for (const auto& [key, v] : sets) Mark(key, true);
  journalSets_ = std::move(allSets);
  journalRemoves_ = std::move(allRemoves);
  journalled_ = true;
  if (later) {
    if (onJournal) onJournal();
    return Written::Done;
  }
  return ApplyJournal() ? Written::Done : Written::Partial;
}

bool WebStore::ApplyJournal() {
  if (!journalled_) return true;
  const WriteTimer timer;
  bool ok = true;
  for (const std::string& key : journalRemoves_) ok = ricochet_ls_remove((kPrefix + key).c_str()) && ok;
  for (const auto& [key, v] : journalSets_) ok = ricochet_ls_set((kPrefix + key).c_str(), Encode(v).c_str()) && ok;
  // Refused: the journal stays for the next start, and the next write joins it.
  if (!ok || !ricochet_ls_remove(kJournalKey)) return false;
  journalSets_.clear();
  journalRemoves_.clear();
  journalled_ = false;
  return true;
}

void WebStore::Report(bool ok) {
  if (ok) {
    failing_ = false;
    return;
  }
  if (failing_) return;
  failing_ = true;
  if (onWriteFailed)
    onWriteFailed("The browser's storage is full: progress from now on is not saved. What was saved is kept.");
}

std::vector<KeyValueStore::Entry> WebStore::All() {
  std::map<std::string, Value, std::less<>> merged = values_;
  if (depth_ > 0)
    for (const auto& [key, v] : staged_) merged.insert_or_assign(key, v);
  std::vector<Entry> out;
  out.reserve(merged.size());
  for (auto& [key, v] : merged) out.push_back(Entry{key, std::move(v)});
  return out;
}

bool WebStore::ReplaceAll(const std::vector<Entry>& entries, std::string& error) {
  if (depth_ > 0) {
    error = "the save is in the middle of a transaction";
    return false;
  }
  std::map<std::string, Value, std::less<>> next;
  for (const Entry& e : entries) {
    if (!next.emplace(e.key, e.value).second) {
      error = "the key '" + e.key + "' is given twice";
      return false;
    }
  }
  std::vector<std::string> removes;
  for (const auto& [key, v] : values_)
    if (!next.count(key)) removes.push_back(key);
  const Written written = Write(next, removes);
  if (written == Written::Refused) {
    error = "the browser's storage refused the new save (is it full?)";
    return false;
  }
  values_ = std::move(next);
  Report(written == Written::Done);
  return true;
}

}  // namespace platform
