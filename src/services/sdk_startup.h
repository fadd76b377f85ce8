// SPDX-License-Identifier: MIT
#pragma once

class FightControl;

// Start-up calls of the four platform SDKs, in the order the controller's creation makes them.
namespace services {
void StartAnalytics(FightControl& fc);
void StartAdSdk(FightControl& fc);
void StartSocialPlatform(FightControl& fc);
void StartAttribution(FightControl& fc);
// Back from a pause: report app activation (initialising the social platform first if needed).
void ResumeSocialPlatform(FightControl& fc);
}  // namespace services
