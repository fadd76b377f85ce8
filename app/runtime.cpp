#include "app/runtime.h"

#include <cerrno>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/sdk_set.h"
#include "game/fight_control.h"
#include "game/game_setup.h"
#include "platform/store/data_dir.h"
#include "platform/window/error_dialog.h"
#include "platform/net/http.h"
#include "platform/scene/node.h"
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
  // A clean close (window closed, SIGINT or SIGTERM, the end of a script) credits what is still
  // flying to the counters while the save is open.
  if (controller_) controller_->OnApplicationQuit();
  // The scene (and its behaviours) goes before the services they use.
  offscreen_.reset();
  engine_.reset();
  sdks_.reset();
  http_.reset();
  store_.reset();
  RemoveScratchDir(scratchDir_);
}

bool Runtime::Open(std::string& error) {
  openFailure_ = {};
  if (!settingsLoaded_) {
    if (!options_.settingsPath.empty() && !platform::LoadSettingsFile(options_.settingsPath, settings_, error))
      return false;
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
  engine_ = std::make_unique<platform::Engine>();
  platform::Engine& e = *engine_;
  e.store = store_.get();
  e.http = http_.get();
  e.settings = &settings_;
  platform::Device& device = e.GetDevice();
  device.Rand().Seed(options_.seed);
  if (options_.clock) {
    device.SetFixedClock(*options_.clock);
  } else if (options_.headless) {
    // Headless frames run faster than the wall clock: the device clock moves with game time, so
    // cooldowns, adverts and buffs see the seconds the game has played.
    device.SetFixedClock(device.NowSeconds());
  }
  if (!options_.lang.empty()) device.SetSystemLanguageOverride(options_.lang);
  device.SetNetworkOverride(settings_.deviceNetwork);
  // Checked and not yet written to: the state to keep if this session goes wrong.
  Backup("at start");

  std::filesystem::path logPath = std::filesystem::path(savePath_).parent_path() / "events.jsonl";
  sdks_ = std::make_unique<SdkSet>(settings_, e, logPath.string());
  e.sdks = sdks_->Interfaces();
  platform::HttpClient* http = http_.get();
  e.AddPoller([http] { http->Poll(); });
  SdkSet* sdks = sdks_.get();
  e.AddPoller([sdks, &device] { sdks->Poll(device.NowSeconds()); });
  return true;
}

bool Runtime::StartGame(std::string& error) {
  controller_ = game::BuildGame(*engine_);
  if (!controller_) {
    error = "the battle screen's layout is incomplete (see the messages above)";
    return false;
  }
  controller_->saveTransferHost = this;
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
  LocalDay(engine_->GetDevice().NowSeconds(), backupDayStart_, backupDayEnd_);
  // A save with nothing in it (a first start) has nothing to keep.
  if (store_->All().empty()) return;
  std::string error;
  const std::string made = platform::MakeBackup(*sqlite_, error);
  if (made.empty()) std::fprintf(stderr, "ricochet: no backup of the save %s: %s\n", occasion, error.c_str());
}

void Runtime::Frame(float elapsedSeconds, bool draw) {
  engine_->Frame(elapsedSeconds, draw);
  if (pendingImport_) {
    std::vector<platform::KeyValueStore::Entry> entries = std::move(*pendingImport_);
    pendingImport_.reset();
    ApplyImport(std::move(entries));
  }
  const double now = engine_->GetDevice().NowSeconds();
  if (now < backupDayStart_ || now >= backupDayEnd_) Backup("for the new day");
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
    if (controller_) controller_->ShowSaveImportResult(&fault);
    return;
  }
  RebuildGame();
  if (controller_) controller_->ShowSaveImportResult(nullptr);
}

void Runtime::RebuildGame() {
  // The old controller's advert listener dies with it; the new one sets its own.
  if (engine_->sdks.ads) engine_->sdks.ads->SetListener(nullptr);
  platform::Scene& scene = engine_->GetScene();
  if (platform::Node* screen = scene.Find("BattleScreen")) scene.Destroy(*screen);
  scene.Sweep();
  controller_ = nullptr;
  std::string error;
  if (!StartGame(error)) std::fprintf(stderr, "ricochet: cannot build the game again: %s\n", error.c_str());
}

bool Runtime::Screenshot(const std::string& path, std::string& error) {
  if (!offscreen_) {
    offscreen_ = platform::SdlRenderer::CreateOffscreen(&error);
    if (!offscreen_) return false;
  }
  return offscreen_->SaveScreenshot(engine_->GetScene(), path, error);
}

}  // namespace app
