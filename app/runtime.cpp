// SPDX-License-Identifier: MIT
#include "app/runtime.h"

#include <cerrno>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "game/fight_control.h"
#include "platform/store/data_dir.h"
#include "platform/window/error_dialog.h"
#include "platform/net/http.h"
#include "platform/render/renderer.h"
#include "platform/store/save_backup.h"
#include "platform/render/sdl_renderer.h"
#include "platform/store/sqlite_store.h"

namespace app {

Runtime::Runtime(Options options) : options_(std::move(options)) {}

namespace {

// A new private folder under the system's temporary folder; empty (with `error`) on failure.
std::string MakeScratchDir(std::string& error) {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string path = (base / "ricochet-squad-XXXXXX").string();
  if (!::mkdtemp(path.data())) {
    error = "cannot make a temporary folder in " + base.string() + ": " + std::strerror(errno);
    return {};
  }
  return path;
}

void RemoveScratchDir(const std::string& dir) {
  if (dir.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  if (ec) std::fprintf(stderr, "ricochet: cannot remove %s: %s\n", dir.c_str(), ec.message().c_str());
}

}  // namespace

Runtime::~Runtime() {
  offscreen_.reset();
  // A clean close (window closed, SIGINT or SIGTERM, the end of a script) runs the game's quit
  // handler while the save is open; the game goes before the services it uses.
  game_.reset();
  http_.reset();
  store_.reset();
  RemoveScratchDir(scratchDir_);
}

bool Runtime::Open(std::string& error) {
  openFailure_ = {};
  if (!settingsLoaded_) {
    // --settings wins; without it the player's own file in the config folder, when there is one.
    const std::string settingsPath =
        !options_.settingsPath.empty() ? options_.settingsPath : platform::DefaultSettingsFile();
    if (!settingsPath.empty() && !platform::LoadSettingsFile(settingsPath, settings_, error)) return false;
    settingsLoaded_ = true;
  }

  savePath_ = options_.savePath;
  if (!scratchDir_.empty()) {
    savePath_ = scratchDir_ + "/save.db";
  } else if (savePath_.empty() && options_.headless) {
    // A scenario or headless run is a test or a review: it must never play on the player's save.
    scratchDir_ = MakeScratchDir(error);
    if (scratchDir_.empty()) return false;
    savePath_ = scratchDir_ + "/save.db";
    if (!options_.quiet)
      std::fprintf(stderr, "ricochet: no --save given: using a fresh save in %s, removed at exit\n",
                   scratchDir_.c_str());
  } else if (savePath_.empty()) {
    std::string dir = platform::DefaultDataDir();
    if (!platform::EnsureDir(dir, error)) return false;
    savePath_ = platform::DefaultSavePath();
  } else {
    std::filesystem::path parent = std::filesystem::path(savePath_).parent_path();
    if (!parent.empty() && !platform::EnsureDir(parent.string(), error)) return false;
  }
  auto sqlite = platform::SqliteStore::Open(savePath_, error, &openFailure_);
  if (!sqlite) return false;
  // Playing on after the save stopped taking writes would lose progress without the player
  // knowing: say so, and stop.
  // std::exit runs no destructors, so the scratch folder goes here.
  sqlite->onFatalError = [scratch = scratchDir_](const std::string& message) {
    platform::ShowErrorDialog("Ricochet Squad", message);
    RemoveScratchDir(scratch);
    std::exit(3);
  };
  sqlite_ = sqlite.get();
  store_ = std::move(sqlite);

  http_ = std::make_unique<platform::HttpClient>(settings_.requestTimeoutSeconds, settings_.caBundle);
  http_->SetLockstep(options_.networkLockstep);
  // Said once here: each request would only fail as "Bad network connection".
  if (const std::string why = platform::CaBundleProblem(settings_.caBundle);
      !why.empty() && settings_.timeServiceScheme == "https")
    std::fprintf(stderr, "ricochet: time_service.ca_bundle %s, so no HTTPS request for the network time can succeed\n",
                 why.c_str());

  game::Services services;
  services.store = store_.get();
  services.settings = &settings_;
  services.http = http_.get();
  services.seed = options_.seed;
  if (options_.clock) {
    services.clock = *options_.clock;
  } else if (options_.headless) {
    // Headless frames run faster than the wall clock: the device clock starts at the system's and
    // moves with game time, so cooldowns, adverts and buffs see the seconds the game has played.
    services.clock = platform::Device().NowSeconds();
  }
  services.language = options_.lang;
  services.network = settings_.deviceNetwork;
  services.eventLogPath = EventLogPath();
  game_ = game::AssembleGame(services);
  // Checked and not yet written to: the state to keep if this session goes wrong.
  Backup("at start");
  // An opened runtime has its SDK stand-ins, game or not.
  game_->MakeSdks();
  return true;
}

bool Runtime::StartGame(std::string& error) {
  FightControl* controller = game_->Start(error);
  if (!controller) return false;
  controller->saveTransferHost = this;
  return true;
}

namespace {

// The local calendar day around `t` (Unix seconds) as [start, end).
void LocalDay(double t, double& start, double& end) {
  std::time_t seconds = static_cast<std::time_t>(std::floor(t));
  std::tm day{};
  localtime_r(&seconds, &day);
  day.tm_hour = day.tm_min = day.tm_sec = 0;
  day.tm_isdst = -1;
  start = static_cast<double>(std::mktime(&day));
  day.tm_mday += 1;
  day.tm_isdst = -1;
  end = static_cast<double>(std::mktime(&day));
}

}  // namespace

void Runtime::Backup(const char* occasion) {
  // The backup's day is the game's clock (headless, game time), so a day of play gets its backup.
  LocalDay(GetEngine().GetDevice().NowSeconds(), backupDayStart_, backupDayEnd_);
  // A save with nothing in it (a first start) has nothing to keep.
  if (store_->All().empty()) return;
  std::string error;
  const std::string made = platform::MakeBackup(*sqlite_, error);
  if (made.empty()) std::fprintf(stderr, "ricochet: no backup of the save %s: %s\n", occasion, error.c_str());
}

void Runtime::Frame(float elapsedSeconds, bool draw) {
  GetEngine().Frame(elapsedSeconds, draw);
  if (pendingImport_) {
    std::vector<platform::KeyValueStore::Entry> entries = std::move(*pendingImport_);
    pendingImport_.reset();
    ApplyImport(std::move(entries));
  }
  const double now = GetEngine().GetDevice().NowSeconds();
  if (now < backupDayStart_ || now >= backupDayEnd_) Backup("for the new day");
}

std::string Runtime::EventLogPath() const {
  // The player's own save keeps its log in the state folder (a log is not data to back up or
  // carry to another machine); any other save, a scratch one included, keeps it beside itself so
  // that runs on different saves never write into one log.
  if (scratchDir_.empty() && options_.savePath.empty()) {
    const std::string dir = platform::StateDir();
    std::string error;
    // A folder that cannot be made is reported by the log itself when it fails to open.
    platform::EnsureDir(dir, error);
    return dir + "/events.jsonl";
  }
  return (std::filesystem::path(savePath_).parent_path() / "events.jsonl").string();
}

std::string Runtime::SaveFolder() const {
  const std::string folder = std::filesystem::path(savePath_).parent_path().string();
  return folder.empty() ? "." : folder;
}

void Runtime::RequestImport(std::vector<platform::KeyValueStore::Entry> entries) {
  // Carried out between frames, so that nothing of the old game writes into the new save.
  pendingImport_ = std::move(entries);
}

void Runtime::ApplyImport(std::vector<platform::KeyValueStore::Entry> entries) {
  game::ImportFault fault;
  std::string error;
  if (!store_->All().empty() && platform::MakeBackup(*sqlite_, error).empty()) {
    fault.reason = "no backup could be made, so the save was not replaced (" + error + ")";
  } else if (!store_->ReplaceAll(entries, error)) {
    fault.reason = error;
  }
  if (!fault.reason.empty()) {
    if (FightControl* controller = Controller()) controller->ShowSaveImportResult(&fault);
    return;
  }
  RebuildGame();
  if (FightControl* controller = Controller()) controller->ShowSaveImportResult(nullptr);
}

void Runtime::RebuildGame() {
  std::string error;
  if (FightControl* controller = game_->Restart(error))
    controller->saveTransferHost = this;
  else
    std::fprintf(stderr, "ricochet: cannot build the game again: %s\n", error.c_str());
}

bool Runtime::Screenshot(const std::string& path, std::string& error) {
  if (!offscreen_) {
    offscreen_ = platform::SdlRenderer::CreateOffscreen(&error);
    if (!offscreen_) return false;
  }
  return offscreen_->SaveScreenshot(GetEngine().GetScene(), path, error);
}

}  // namespace app
