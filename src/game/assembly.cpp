// SPDX-License-Identifier: MIT
#include "game/assembly.h"

#include "game/fight_control.h"
#include "game/game_setup.h"
#include "platform/device/settings.h"
#include "platform/net/http_service.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/attribution_sdk.h"
#include "platform/sdk/event_log.h"
#include "platform/sdk/local_ad_sdk.h"
#include "platform/sdk/social_sdk.h"

namespace game {

// The local stand-ins of the four SDKs, sharing one event log.
struct SdkSet {
  SdkSet(const platform::Settings& settings, platform::Device& device, const std::string& logPath) {
    platform::Device* d = &device;
    // The lambdas ask the device on each call, so log times and reachability are those of the
    // moment, not of construction.
    log = std::make_shared<platform::sdk::EventLog>(logPath, [d] { return d->NowSeconds(); });
    ads =
        std::make_unique<platform::sdk::LocalAdSdk>(log, settings.adsEuTraffic, [d] { return d->NetworkReachable(); });
    ads->SetLoadLatency(settings.adsLoadSeconds);
    ads->SetLoadMode(settings.adsLoad);
    ads->SetOutcome(settings.adsOutcome);
    ads->SetVideoSeconds(settings.adsVideoSeconds);
    analytics = std::make_unique<platform::sdk::LocalAnalyticsSdk>(log);
    attribution = std::make_unique<platform::sdk::LocalAttributionSdk>(log);
    social = std::make_unique<platform::sdk::LocalSocialSdk>(log);
  }

  // These are plain pointers without ownership, valid only while this set lives.
  platform::Sdks Interfaces() const { return {ads.get(), analytics.get(), attribution.get(), social.get()}; }
  void Poll(double nowSeconds) {
    ads->Poll(nowSeconds);
    social->Poll();
  }

  std::shared_ptr<platform::sdk::EventLog> log;
  std::unique_ptr<platform::sdk::LocalAdSdk> ads;
  std::unique_ptr<platform::sdk::LocalAnalyticsSdk> analytics;
  std::unique_ptr<platform::sdk::LocalAttributionSdk> attribution;
  std::unique_ptr<platform::sdk::LocalSocialSdk> social;
};

AssembledGame::AssembledGame(const Services& services)
    : settings_(services.settings), eventLogPath_(services.eventLogPath) {
  platform::Engine& e = engine_;
  e.store = services.store;
  e.http = services.http;
  e.settings = services.settings;
  platform::Device& device = e.GetDevice();
  // Seeded before BuildGame runs, so draws made while building the screen already follow the seed.
  device.Rand().Seed(services.seed);
  if (services.clock) device.SetFixedClock(*services.clock);
  if (!services.language.empty()) device.SetSystemLanguageOverride(services.language);
  device.SetNetworkOverride(services.network);
  // Network answers first, then the SDKs (their poller comes with MakeSdks).
  if (services.pollNetwork) {
    // A custom poller replaces the plain one; having both would poll twice a frame if it also
    // polls `http`.
    e.AddPoller(services.pollNetwork);
  } else if (platform::HttpService* http = services.http) {
    e.AddPoller([http] { http->Poll(); });
  }
}

// The body runs before any member is destroyed, so the quit handler still finds the engine, the
// scene and the SDKs.
AssembledGame::~AssembledGame() { Quit(); }

void AssembledGame::MakeSdks() {
  // A second pass would add a second poller. Restart also comes through here and so keeps the same
  // SDKs and event log.
  if (sdks_) return;
  platform::Device& device = engine_.GetDevice();
  // Settings are dereferenced here, so they must be non-null by now, although Services defaults
  // them to null.
  sdks_ = std::make_unique<SdkSet>(*settings_, device, eventLogPath_);
  engine_.sdks = sdks_->Interfaces();
  SdkSet* sdks = sdks_.get();
  engine_.AddPoller([sdks, &device] { sdks->Poll(device.NowSeconds()); });
}

FightControl* AssembledGame::Start(std::string& error) {
  MakeSdks();
  controller_ = BuildGame(engine_);
  if (!controller_) error = "the battle screen's layout is incomplete (see the messages above)";
  return controller_;
}

// Quit is deliberately not part of this path: its handler writes the pending batch, which would
// land in the store contents just replaced.
FightControl* AssembledGame::Restart(std::string& error) {
  // The old controller's advert listener dies with it; the new one sets its own.
  if (engine_.sdks.ads) engine_.sdks.ads->SetListener(nullptr);
  platform::Scene& scene = engine_.GetScene();
  if (platform::Node* screen = scene.Find("BattleScreen")) scene.Destroy(*screen);
  // Destroy leaves the node in place until a sweep. Sweeping now gets the old screen out before
  // BuildGame makes another, so that lookups by name do not meet both.
  scene.Sweep();
  controller_ = nullptr;
  return Start(error);
}

void AssembledGame::Quit() {
  // Does nothing before Start or after a failed one. The destructor calls this too, so the handler
  // runs again after an explicit Quit.
  if (controller_) controller_->OnApplicationQuit();
}

}  // namespace game
