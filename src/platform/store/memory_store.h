// SPDX-License-Identifier: MIT
#pragma once

#include <map>

#include "platform/store/store.h"

namespace platform {

// Keeps the save in memory only; for tests that do not care about the file. A transaction keeps
// its writes aside and applies them together at its commit, as the file does.
class MemoryStore final : public KeyValueStore {
 public:
  int32_t GetInt(std::string_view key, int32_t defaultValue) override;
  std::string GetString(std::string_view key, std::string_view defaultValue) override;
  void SetInt(std::string_view key, int32_t value) override;
  void SetString(std::string_view key, std::string_view value) override;
  std::vector<Entry> All() override;
  bool ReplaceAll(const std::vector<Entry>& entries, std::string& error) override;
  void Begin() override;
  void Commit() override;

  using Values = std::map<std::string, std::variant<int32_t, std::string>, std::less<>>;
  // What a crash would leave: the committed values, without an open transaction's writes.
  const Values& Committed() const { return values_; }

 private:
  const std::variant<int32_t, std::string>* Find(std::string_view key) const;
  void Put(std::string_view key, std::variant<int32_t, std::string> value);

  Values values_;
  Values staged_;  // writes of the open transaction, applied all at once when it commits
  int depth_ = 0;
};

}  // namespace platform
