// SPDX-License-Identifier: MIT
#include "services/sdk_startup.h"

#include <map>
#include <optional>
#include <string>

#include "game/fight_control.h"
#include "platform/scene/engine.h"
#include "platform/sdk/ad_sdk.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/attribution_sdk.h"
#include "platform/sdk/social_sdk.h"
#include "platform/device/settings.h"

namespace services {

namespace {
// The ad SDK's value for a consent level the user has not chosen yet.
constexpr int kConsentUnknown = 2;
}  // namespace

void StartAnalytics(FightControl& fc) {
  platform::Engine& e = fc.GetEngine();
  // A build or platform without this SDK has a null pointer here and starts nothing. The settings
  // are read only when the SDK is present, and must be set by then.
  if (e.sdks.analytics) e.sdks.analytics->Start(e.settings->analyticsAppKey, e.settings->analyticsChannel);
}

// Initialises the ad SDK with the controller's game ID and secret, then asks for consent where
// that is still open.
void StartAdSdk(FightControl& fc) {
  platform::sdk::AdSdk* ads = fc.GetEngine().sdks.ads;
  if (!ads) return;
  ads->Init(fc.adsGameID, fc.adsGameSecret);
  // The dialog is shown only to EU traffic whose level is still unknown, so a user who has already
  // chosen is not asked again. The consent level is not even queried for other traffic.
  if (ads->IsEuTraffic() && ads->ConsentLevel() == kConsentUnknown) ads->ShowConsentDialog();
}

void StartSocialPlatform(FightControl& fc) {
  platform::sdk::SocialSdk* social = fc.GetEngine().sdks.social;
  if (!social) return;
  // An SDK that is already initialised only gets the activation. The two settings and the tutorial
  // event below belong to the first initialisation and are not repeated.
  if (social->IsInitialized()) {
    social->ActivateApp();
    return;
  }
  // The callback keeps a plain copy of the SDK pointer and nothing of fc, so the SDK object must
  // stay alive until the callback has run. Activation comes first in it, then the two settings,
  // then the event.
  social->Init([social] {
    social->ActivateApp();
    social->SetAutoLogAppEvents(true);
    social->SetAdvertiserIdCollection(true);
    // The platform's standard tutorial-completion event, once per launch.
    social->LogAppEvent("tutorial_completion", std::nullopt,
                        {{"content_id", "tutorial_step_1"},
                         {"description", "First step in the tutorial, clicking the first button!"},
                         {"success", "1"}});
  });
}

// Hands over the developer key and the application ID before Init, which takes the key once more
// along with the callback receiver's setting.
void StartAttribution(FightControl& fc) {
  platform::Engine& e = fc.GetEngine();
  platform::sdk::AttributionSdk* attribution = e.sdks.attribution;
  if (!attribution) return;
  attribution->SetDevKey(e.settings->attributionDevKey);
  attribution->SetAppId(e.settings->applicationId);
  attribution->Init(e.settings->attributionDevKey, e.settings->callbackReceiver);
}

// Unlike StartSocialPlatform, this changes no settings and logs no tutorial event on either path,
// so returning from a pause does not count as another tutorial completion.
void ResumeSocialPlatform(FightControl& fc) {
  platform::sdk::SocialSdk* social = fc.GetEngine().sdks.social;
  if (!social) return;
  if (social->IsInitialized()) {
    social->ActivateApp();
    return;
  }
  // Activation waits for the callback, since the SDK is not initialised yet at this point.
  social->Init([social] { social->ActivateApp(); });
}

}  // namespace services
