// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/sha256.h"

// The browser build has no OpenSSL and digests the export with its own SHA-256. Compiled here in a
// namespace of its own, it is held against the desktop's OpenSSL digest, so an export made in the
// browser imports on the desktop and back.
namespace browser_build {
#include "platform/base/web_sha256.cpp"
}  // namespace browser_build

namespace {

TEST(BrowserSha256, AgreesWithOpenSslAtEveryBlockBoundary) {
  EXPECT_EQ(browser_build::platform::Sha256Hex("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(browser_build::platform::Sha256Hex(""),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  // Every length up to five blocks: the padding's edge cases sit at 55, 56 and 64 bytes a block.
  std::string bytes;
  for (int n = 0; n <= 320; ++n) {
    EXPECT_EQ(browser_build::platform::Sha256Hex(bytes), platform::Sha256Hex(bytes)) << n << " bytes";
    bytes.push_back(static_cast<char>((n * 131 + 7) & 0xff));
  }
  const std::string large(100000, '\xa5');
  EXPECT_EQ(browser_build::platform::Sha256Hex(large), platform::Sha256Hex(large));
}

}  // namespace
