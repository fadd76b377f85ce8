// SPDX-License-Identifier: MIT
#pragma once

namespace platform {
class Scene;
}

namespace rewards {

namespace templates {
inline constexpr const char* kThanks = "Thanks";
inline constexpr const char* kBuff = "Buff";
inline constexpr const char* kBuffDes = "BuffDes";
}  // namespace templates

// The thanks letter, the buff buttons and the buff offer, each look with its behaviour and bindings.
void RegisterRewardTemplates(platform::Scene& scene);

}  // namespace rewards
