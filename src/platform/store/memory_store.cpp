#include "platform/store/memory_store.h"

namespace platform {

int32_t MemoryStore::GetInt(std::string_view key, int32_t defaultValue) {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const int32_t* v = std::get_if<int32_t>(&it->second);
  return v ? *v : defaultValue;
}

std::string MemoryStore::GetString(std::string_view key, std::string_view defaultValue) {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(defaultValue);
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(defaultValue);
}

void MemoryStore::SetInt(std::string_view key, int32_t value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), value);
  } else {
    it->second = value;
  }
}

void MemoryStore::SetString(std::string_view key, std::string_view value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::string(value));
  } else {
    it->second = std::string(value);
  }
}

std::vector<KeyValueStore::Entry> MemoryStore::All() {
  std::vector<Entry> out;
  out.reserve(values_.size());
  for (const auto& [key, value] : values_) out.push_back(Entry{key, value});
  return out;
}

bool MemoryStore::ReplaceAll(const std::vector<Entry>& entries, std::string& error) {
  std::map<std::string, std::variant<int32_t, std::string>, std::less<>> next;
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
