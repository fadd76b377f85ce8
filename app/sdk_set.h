/*
 * Builds the local ad, analytics, attribution and social SDKs over one shared event log, applies
 * the ad settings, and lends all four out as plain pointers through Interfaces. Poll passes the
 * current time to the ads and also polls social; analytics and attribution get no polling.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/scene/engine.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/attribution_sdk.h"
#include "platform/sdk/event_log.h"
#include "platform/sdk/local_ad_sdk.h"
#include "platform/sdk/social_sdk.h"
#include "platform/device/settings.h"

namespace app {

// The local stand-ins of the four SDKs, sharing one event log beside the save.
struct SdkSet {
  SdkSet(const platform::Settings& settings, platform::Engine& engine, const std::string& logPath) {
    // The log's clock and the ads' network check keep this raw pointer, so the engine's device
    // must outlive every call they make.
    platform::Device* device = &engine.GetDevice();
    log = std::make_shared<platform::sdk::EventLog>(logPath, [device] { return device->NowSeconds(); });
    ads = std::make_unique<platform::sdk::LocalAdSdk>(log, settings.adsEuTraffic,
                                                      [device] { return device->NetworkReachable(); });
    ads->SetLoadLatency(settings.adsLoadSeconds);
    ads->SetLoadMode(settings.adsLoad);
    ads->SetOutcome(settings.adsOutcome);
    ads->SetVideoSeconds(settings.adsVideoSeconds);
    analytics = std::make_unique<platform::sdk::LocalAnalyticsSdk>(log);
    attribution = std::make_unique<platform::sdk::LocalAttributionSdk>(log);
    social = std::make_unique<platform::sdk::LocalSocialSdk>(log);
  }

  // The set keeps ownership: these pointers dangle once it is destroyed.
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

}  // namespace app
