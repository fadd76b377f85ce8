// SPDX-License-Identifier: MIT
#include "platform/store/memory_store.h"

namespace platform {

// Keeps a save in memory as two maps: the committed values, and the staged writes of an open
// transaction. While depth_ is above zero, writes go to the staged map and lookups try it first,
// so callers see their own uncommitted changes. Begin and Commit nest by counting, and the staged
// entries reach the committed map at the outermost Commit.
const std::variant<int32_t, std::string>* MemoryStore::Find(std::string_view key) const {
  if (depth_ > 0) {
    if (auto it = staged_.find(key); it != staged_.end()) return &it->second;
  }
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

void MemoryStore::Put(std::string_view key, std::variant<int32_t, std::string> value) {
  // Overwriting replaces the whole variant, so a key may change from integer to string.
  Values& into = depth_ > 0 ? staged_ : values_;
  auto it = into.find(key);
  if (it == into.end()) {
    into.emplace(std::string(key), std::move(value));
  } else {
    it->second = std::move(value);
  }
}

int32_t MemoryStore::GetInt(std::string_view key, int32_t defaultValue) {
  const auto* found = Find(key);
  const int32_t* v = found ? std::get_if<int32_t>(found) : nullptr;
  return v ? *v : defaultValue;
}

std::string MemoryStore::GetString(std::string_view key, std::string_view defaultValue) {
  const auto* found = Find(key);
  const std::string* v = found ? std::get_if<std::string>(found) : nullptr;
  return v ? *v : std::string(defaultValue);
}

void MemoryStore::SetInt(std::string_view key, int32_t value) { Put(key, value); }

void MemoryStore::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

void MemoryStore::Begin() { ++depth_; }

void MemoryStore::Commit() {
  // After two Begins, the first Commit lowers the depth to 1 and stops; the second reaches 0 and
  // merges. A Commit with no Begin does nothing.
  if (depth_ == 0 || --depth_ > 0) return;
  for (auto& [key, value] : staged_) values_.insert_or_assign(key, std::move(value));
  staged_.clear();
}

std::vector<KeyValueStore::Entry> MemoryStore::All() {
  // Works on a copy, so moving values out below leaves the store intact.
  Values merged = values_;
  if (depth_ > 0)
    for (const auto& [key, value] : staged_) merged.insert_or_assign(key, value);
  std::vector<Entry> out;
  out.reserve(merged.size());
  for (auto& [key, value] : merged) out.push_back(Entry{key, std::move(value)});
  return out;
}

bool MemoryStore::ReplaceAll(const std::vector<Entry>& entries, std::string& error) {
  if (depth_ > 0) {
    error = "the save is in the middle of a transaction";
    return false;
  }
  // Built aside so that a duplicate key leaves the current values untouched.
  Values next;
  for (const Entry& e : entries) {
    if (!next.emplace(e.key, e.value).second) {
      error = "the key '" + e.key + "' is given twice";
      return false;
    }
  }
  values_ = std::move(next);
  return true;
}

}  // namespace platform
