#pragma once

#include <map>

#include "platform/store/store.h"

namespace platform {

// Keeps the save in memory only; for tests that do not care about the file.
class MemoryStore final : public KeyValueStore {
 public:
  int32_t GetInt(std::string_view key, int32_t defaultValue) override;
  std::string GetString(std::string_view key, std::string_view defaultValue) override;
  void SetInt(std::string_view key, int32_t value) override;
  void SetString(std::string_view key, std::string_view value) override;
  std::vector<Entry> All() override;
  bool ReplaceAll(const std::vector<Entry>& entries, std::string& error) override;

 private:
  std::map<std::string, std::variant<int32_t, std::string>, std::less<>> values_;
};

}  // namespace platform
