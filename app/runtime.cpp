#include "app/runtime.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/sdk_set.h"
#include "game/fight_control.h"
#include "game/game_setup.h"
#include "platform/data_dir.h"
#include "platform/error_dialog.h"
#include "platform/http.h"
#include "platform/renderer.h"
#include "platform/sdl_renderer.h"
#include "platform/sqlite_store.h"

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
  if (!options_.settingsPath.empty() && !platform::LoadSettingsFile(options_.settingsPath, settings_, error))
    return false;

  savePath_ = options_.savePath;
  if (savePath_.empty() && options_.headless) {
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
  auto sqlite = platform::SqliteStore::Open(savePath_, error);
  if (!sqlite) return false;
  // Playing on after the save stopped taking writes would lose progress without the player
  // knowing: say so, and stop.
  // std::exit runs no destructors, so the scratch folder goes here.
  sqlite->onFatalError = [scratch = scratchDir_](const std::string& message) {
    platform::ShowErrorDialog("Ricochet Squad", message);
    RemoveScratchDir(scratch);
    std::exit(3);
  };
  store_ = std::move(sqlite);

  http_ = std::make_unique<platform::HttpClient>(settings_.requestTimeoutSeconds, settings_.caBundle);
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
  return true;
}

bool Runtime::Screenshot(const std::string& path, std::string& error) {
  if (!offscreen_) {
    offscreen_ = platform::SdlRenderer::CreateOffscreen(&error);
    if (!offscreen_) return false;
  }
  return offscreen_->SaveScreenshot(engine_->GetScene(), path, error);
}

}  // namespace app
