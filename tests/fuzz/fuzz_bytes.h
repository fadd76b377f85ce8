// SPDX-License-Identifier: MIT
#pragma once

// Reads typed values off the front of a fuzzer's input. Once the bytes run out every read gives
// zeros or an empty string, so a target never has to check the length itself.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace fuzz {

class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  size_t Left() const { return size_; }

  template <class T>
  T Take() {
    T v{};
    const size_t n = size_ < sizeof(T) ? size_ : sizeof(T);
    if (n > 0) std::memcpy(&v, data_, n);
    Skip(n);
    return v;
  }

  // Up to `max` bytes, stopping after (and dropping) a '\0' so inputs can hold several strings.
  std::string_view Text(size_t max) {
    size_t n = 0;
    while (n < size_ && n < max && data_[n] != 0) ++n;
    std::string_view out(reinterpret_cast<const char*>(data_), n);
    Skip(n < size_ ? n + 1 : n);
    return out;
  }

  std::string_view Rest() {
    std::string_view out(reinterpret_cast<const char*>(data_), size_);
    Skip(size_);
    return out;
  }

 private:
  void Skip(size_t n) {
    data_ += n;
    size_ -= n;
  }
  const uint8_t* data_;
  size_t size_;
};

// A violated property must stop the fuzzer just like a sanitizer report does.
inline void Require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "fuzz property violated: %s\n", what);
    std::abort();
  }
}

}  // namespace fuzz
