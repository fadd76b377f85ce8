// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

// The save: typed keys, each write durable as soon as the setter returns, except inside a
// transaction (below), whose writes become durable together when it commits.
class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;

  // Writes between Begin() and the matching Commit() are one commit: after a crash either all of
  // them are in the save or none is. Reads inside see the writes made so far. A Begin() inside an
  // open transaction joins it: only the outermost Commit() makes anything durable, so a caller
  // may wrap a whole frame around operations that open their own. Use Transaction below.
  virtual void Begin() = 0;
  virtual void Commit() = 0;

  // A key that is absent, or that holds the other kind of value, reads as the default.
  virtual int32_t GetInt(std::string_view key, int32_t defaultValue) = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue) = 0;

  virtual void SetInt(std::string_view key, int32_t value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;

  struct Entry {
    std::string key;
    std::variant<int32_t, std::string> value;
    friend bool operator==(const Entry&, const Entry&) = default;
  };
  // Every key with its value, sorted by key.
  virtual std::vector<Entry> All() = 0;

  // Makes `entries` the whole save: every other key goes. All or nothing: on failure the save is
  // left as it was and `error` says why. Keys must be distinct. A store that cannot do it in one
  // step (a test's stand-in) refuses, and so does a store inside a transaction.
  virtual bool ReplaceAll(const std::vector<Entry>& entries, std::string& error) {
    (void)entries;
    error = "this store cannot replace its contents";
    return false;
  }
};

// A transaction for the scope: begins at construction, commits at the end of the scope.
class Transaction {
 public:
  explicit Transaction(KeyValueStore& store) : store_(store) { store_.Begin(); }
  ~Transaction() { store_.Commit(); }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

 private:
  KeyValueStore& store_;
};

}  // namespace platform
