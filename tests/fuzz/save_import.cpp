// SPDX-License-Identifier: MIT
// An export document as --import and the settings tab read it: whatever the bytes, either a fault
// that names itself in a short message without a NUL, or entries the save schema accepts, which the
// game's own export turns back into a document that imports as the same entries.

#include <string>
#include <vector>

#include "fuzz_bytes.h"
#include "game/save_schema.h"
#include "game/save_transfer.h"
#include "platform/store/memory_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<platform::KeyValueStore::Entry> entries;
  game::ImportFault fault;
  if (!game::ReadExport(text, entries, fault)) {
    const std::string said = fault.Describe();
    fuzz::Require(!fault.reason.empty(), "a refusal without a reason");
    fuzz::Require(said.find('\0') == std::string::npos, "a NUL in the message");
    fuzz::Require(said.size() < 2000, "a message quoting too much of the document");
    fuzz::Require(entries.empty(), "a refused document left entries");
    return 0;
  }
  platform::MemoryStore store;
  for (const auto& e : entries) {
    fuzz::Require(game::CheckSaveValue(e.key, e.value).empty(), "an entry the schema refuses was accepted");
    if (const int32_t* i = std::get_if<int32_t>(&e.value))
      store.SetInt(e.key, *i);
    else
      store.SetString(e.key, std::get<std::string>(e.value));
  }
  std::string error;
  const std::string again = game::ExportSave(store, error);
  fuzz::Require(!again.empty(), "an accepted document cannot be exported again");
  std::vector<platform::KeyValueStore::Entry> back;
  fuzz::Require(game::ReadExport(again, back, fault), "the game's own export of an import is refused");
  fuzz::Require(back == store.All(), "an export of an import reads back differently");
  return 0;
}
