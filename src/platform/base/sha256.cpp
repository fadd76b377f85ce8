// SPDX-License-Identifier: MIT
#include "platform/base/sha256.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace platform {

std::string Sha256Hex(std::string_view bytes) {
  // The smart pointer frees the context on the throwing path as well as on return. A null context
  // is caught by the first test below, before any digest call uses it.
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1 ||
      EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()) != 1 ||
      EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1) {
    // Only an allocation failure inside OpenSSL gets here.
    throw std::runtime_error("SHA-256 is not available");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * length);
  for (unsigned int i = 0; i < length; ++i) {
    // High nibble first, so a byte of 0xAF becomes "af". The digest bytes are unsigned, which
    // keeps both indexes within 0 to 15.
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 15];
  }
  return out;
}

}  // namespace platform
