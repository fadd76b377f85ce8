// SPDX-License-Identifier: MIT
#include <ctime>

#include "platform/store/save_backup.h"

// Apart from the backups themselves: the export's file name needs it in the browser too.
namespace platform {

std::string LocalStamp(std::time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

}  // namespace platform
