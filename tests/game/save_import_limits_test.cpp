// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/save_transfer.h"
#include "platform/base/printable.h"
#include "platform/base/sha256.h"
#include "platform/store/memory_store.h"

namespace {

using Entry = platform::KeyValueStore::Entry;

// The game's own export of a small save, then changed by hand.
std::string Exported() {
  platform::MemoryStore store;
  store.SetInt("nowStage", 12);
  store.SetString("coinNumLong", "250000");
  store.SetString("statStageHistory", "20261220:350,20261221:420");
  std::string error;
  return game::ExportSave(store, error);
}

// The export with `from` replaced by `to` once. The checksum is left as it was: the limits are
// checked before it, so they are what speaks.
std::string Changed(const std::string& from, const std::string& to) {
  std::string doc = Exported();
  const size_t at = doc.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) doc.replace(at, from.size(), to);
  return doc;
}

std::string Nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(SaveImportLimits, DocumentsBeyondTheLayoutAreRefusedNamingTheKeyBeforeAnyHashing) {
  struct Case {
    const char* what;
    std::string text;
    std::string named;
    std::string reason;
  };
  const std::string deep = Nested(60000);
  const Case cases[] = {
      {"a value nested 60,000 deep", Changed("\"value\": 12", "\"value\": " + deep), "key 'nowStage'", "nested deeper"},
      {"a field nested deep",
       Changed("\"gameVersion\": \"" + std::string(game::kGameVersion) + "\"", "\"gameVersion\": " + deep),
       "field 'gameVersion'", "nested deeper"},
      {"a whole document of brackets", deep, "", "nested deeper"},
      {"one level too many", Changed("\"value\": 12", "\"value\": [12]"), "key 'nowStage'", "nested deeper"},
      {"keys given twice", Changed("\"keys\": {", "\"keys\": {}, \"keys\": {"), "field 'keys'", "given twice"},
      {"a key given twice",
       Changed("\"nowStage\": {", "\"nowStage\": {\"type\": \"int\", \"value\": 1}, \"nowStage\": {"), "key 'nowStage'",
       "given twice"},
      {"a member given twice", Changed("\"type\": \"int\"", "\"type\": \"int\", \"type\": \"int\""), "key 'nowStage'",
       "\"type\" is given twice"},
      {"a long text", Changed("20261220:350,20261221:420", std::string(1025, '7')), "key 'statStageHistory'",
       "1025 bytes"},
      {"a document over 1 MiB", Exported() + std::string(game::kImportMaxBytes, ' '), "", "more than the 1048576"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Entry> entries;
    game::ImportFault fault;
    EXPECT_FALSE(game::ReadExport(c.text, entries, fault));
    const std::string said = fault.Describe();
    if (!c.named.empty()) {
      EXPECT_EQ(said.rfind(c.named, 0), 0u) << said;
    }
    EXPECT_NE(said.find(c.reason), std::string::npos) << said;
    EXPECT_TRUE(entries.empty());
  }
  // The game's own document reads, and so does a text right at the limit.
  std::vector<Entry> entries;
  game::ImportFault fault;
  EXPECT_TRUE(game::ReadExport(Exported(), entries, fault)) << fault.Describe();
  nlohmann::json atLimit = nlohmann::json::parse(Exported());
  atLimit["keys"]["statStageHistory"]["value"] = std::string(game::kImportMaxTextBytes, '7');
  atLimit["sha256"] = platform::Sha256Hex(atLimit["keys"].dump());
  EXPECT_TRUE(game::ReadExport(atLimit.dump(), entries, fault)) << fault.Describe();
}

// A name that was bad enough to be refused is shown whole only when it is short, and never cut at
// a NUL or passed on with control characters.
TEST(SaveImportLimits, MessagesEscapeWhatTheyQuoteAndShowAtMost200Characters) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {std::string("a\0b", 3), "a\\x00b"},
      {"line\nbreak\x1b[2J", "line\\x0abreak\\x1b[2J"},
      {"\xff\xfe ok", "\\xff\\xfe ok"},
      {"\xe4\xb8\xad\xe6\x96\x87", "\xe4\xb8\xad\xe6\x96\x87"},  // UTF-8 stays as it is
      {std::string(201, 'k'), std::string(200, 'k') + "... (1 more bytes)"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::Printable(c.text), c.shown);

  // Through an import: a key with a NUL in it, and one of 1000 characters.
  for (const std::string& key : {std::string("now\0Stage", 9), std::string(1000, 'x')}) {
    std::string doc = Changed("\"nowStage\"", nlohmann::json(key).dump());
    // Sum made again over the changed keys, so that the key itself is what is refused.
    nlohmann::json parsed = nlohmann::json::parse(doc);
    parsed["sha256"] = platform::Sha256Hex(parsed["keys"].dump());
    std::vector<Entry> entries;
    game::ImportFault fault;
    ASSERT_FALSE(game::ReadExport(parsed.dump(), entries, fault));
    const std::string said = fault.Describe();
    EXPECT_EQ(said.find('\0'), std::string::npos);
    EXPECT_LT(said.size(), 300u) << said;
    EXPECT_NE(said.find("the game has no such key"), std::string::npos) << said;
  }
}

}  // namespace
