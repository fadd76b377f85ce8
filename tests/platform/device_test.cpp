// SPDX-License-Identifier: MIT
#include "platform/device/device.h"

#include <gtest/gtest.h>

namespace {

// Checks how locale strings become one of three language codes, "CN", "TC" or "EN". For Chinese, a
// written script decides before the region, and text after "." or "@" plays no part. Everything
// else gives "EN", including "zha", so comparing just the first two letters would not do. The
// second test sends an override through the same rules.
TEST(DeviceTest, MapsTheSystemLocaleToALanguage) {
  const struct {
    const char* locale;
    const char* language;
  } cases[] = {
      {"zh_CN", "CN"},
      {"zh_CN.UTF-8", "CN"},
      {"zh", "CN"},
      {"zh_SG", "CN"},
      {"zh-CN", "CN"},
      {"zh_TW", "TC"},
      {"zh_TW.UTF-8", "TC"},
      {"zh_HK", "TC"},
      {"zh-MO", "TC"},
      {"ZH_tw", "TC"},
      {"zh-Hant", "TC"},
      {"zh_Hant", "TC"},
      {"zh-Hans", "CN"},
      // A written script wins over the region's usual one.
      {"zh-Hans-HK", "CN"},
      {"zh_Hans_TW.UTF-8", "CN"},
      {"zh-Hant-CN", "TC"},
      {"zh_Hant_SG", "TC"},
      {"zh-Hant-TW", "TC"},
      {"zh-yue-HK", "TC"},
      // The charset and modifier are not a region.
      {"zh_CN.big5hkscs", "CN"},
      {"zh_CN@hk", "CN"},
      {"en", "EN"},
      {"en_US.UTF-8", "EN"},
      {"en-HK", "EN"},
      {"ja_JP", "EN"},
      {"zu_ZA", "EN"},
      {"zha", "EN"},
      {"", "EN"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::Device::MapLocale(c.locale), c.language) << c.locale;
}

TEST(DeviceTest, TheLanguageOverrideIsMappedLikeTheSystemLocale) {
  platform::Device device;
  // The region HK alone would give "TC", so "CN" shows that the script is read here too.
  device.SetSystemLanguageOverride("zh-Hans-HK");
  EXPECT_EQ(device.SystemLanguage(), "CN");
  device.SetSystemLanguageOverride("zh_Hant");
  EXPECT_EQ(device.SystemLanguage(), "TC");
}

}  // namespace
