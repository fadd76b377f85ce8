#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

// The save: typed keys, each write durable as soon as the setter returns.
class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;

  // A key that is absent, or that holds the other kind of value, reads as the default.
  virtual int32_t GetInt(std::string_view key, int32_t defaultValue) = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue) = 0;

  virtual void SetInt(std::string_view key, int32_t value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;

  struct Entry {
    std::string key;
    std::variant<int32_t, std::string> value;
  };
  // Every key with its value, sorted by key.
  virtual std::vector<Entry> All() = 0;
};

}  // namespace platform
