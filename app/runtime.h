// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_host.h"
#include "app/options.h"
#include "game/assembly.h"
#include "game/save_transfer.h"
#include "platform/scene/engine.h"
#include "platform/device/settings.h"
#include "platform/store/sqlite_store.h"

class FightControl;
namespace platform {
class KeyValueStore;
class HttpClient;
}  // namespace platform

namespace app {

// The desktop's services for the game, windowed or headless: settings, the save file and HTTP,
// handed to the game's assembly. It also keeps the save's backups and carries out the settings
// tab's import.
class Runtime final : public game::SaveTransferHost, public GameHost {
 public:
  explicit Runtime(Options options);
  ~Runtime() override;

  // Loads settings and opens the save, then backs it up. On failure `error` names the file and the
  // reason, and OpenFailed() tells what kind of refusal it was; Open may then be called again
  // (after a damaged save has been restored). A headless run without a save path gets a fresh save
  // in a new temporary folder, removed with the runtime.
  bool Open(std::string& error);
  const platform::OpenFailure& OpenFailed() const { return openFailure_; }
  // Builds the battle screen and creates the controller (its first frame runs with the first Frame).
  bool StartGame(std::string& error) override;
  bool Started() const override { return game_ && game_->Controller(); }
  // One frame of the engine, then what waits for the end of a frame: an import the player
  // confirmed, and the day's backup when the local day has changed.
  void Frame(float elapsedSeconds, bool draw) override;

  platform::Engine& GetEngine() override { return game_->GetEngine(); }
  platform::KeyValueStore& Store() override { return *store_; }
  FightControl* Controller() override { return game_ ? game_->Controller() : nullptr; }
  const Options& GetOptions() const { return options_; }
  const std::string& SavePath() const { return savePath_; }
  // Where the SDK stand-ins write events.jsonl (valid once Open has chosen the save).
  std::string EventLogPath() const;

  // Writes a PNG of the current screen (offscreen renderer; made on first use).
  bool Screenshot(const std::string& path, std::string& error) override;

  // game::SaveTransferHost
  std::string SaveFolder() const override;
  std::string SaveFile() const override { return savePath_; }
  void RequestImport(std::vector<platform::KeyValueStore::Entry> entries) override;

 private:
  // A backup of the open save (reported on stderr when it fails; the game goes on either way).
  void Backup(const char* occasion);
  void ApplyImport(std::vector<platform::KeyValueStore::Entry> entries);
  // Takes the battle screen and the controller down and builds them again from the save.
  void RebuildGame();

  Options options_;
  platform::Settings settings_;
  std::string savePath_;
  std::string scratchDir_;  // a headless run's throw-away save folder, removed with the runtime
  bool settingsLoaded_ = false;
  platform::OpenFailure openFailure_;
  std::unique_ptr<platform::KeyValueStore> store_;
  platform::SqliteStore* sqlite_ = nullptr;  // store_ as the file it is
  // The local day (device clock) of the last backup, as [start, end) in Unix seconds.
  double backupDayStart_ = 0, backupDayEnd_ = 0;
  std::optional<std::vector<platform::KeyValueStore::Entry>> pendingImport_;
  std::unique_ptr<platform::HttpClient> http_;
  std::unique_ptr<game::AssembledGame> game_;
  std::unique_ptr<platform::Renderer> offscreen_;
};

}  // namespace app
