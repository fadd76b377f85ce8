// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace platform {

struct HttpResult {
  bool ok = false;
  long status = 0;
  std::string body;
  std::string error;  // why it failed: network error, time-out, HTTP status or oversized answer
};

}  // namespace platform
