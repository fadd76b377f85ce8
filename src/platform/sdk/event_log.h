// SPDX-License-Identifier: MIT
#pragma once

#include "platform/base/redact.h"

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace platform::sdk {

// Unix seconds, as the device clock reports them.
using Clock = std::function<double()>;

// The stand-ins' record of every SDK call: JSON Lines, appended and flushed line by line so a
// killed process loses nothing that was reported. A log that cannot be opened warns once and
// records nothing; the game runs on without it. Past kMaxBytes the file becomes PATH.1 (replacing
// the one before) and a new one is started, so a game left running for months stays small.
class EventLog {
 public:
  // Written into every line as "v"; raised when a field changes meaning.
  static constexpr int kFormatVersion = 1;
  static constexpr long kMaxBytes = 4L * 1024 * 1024;

  EventLog(std::string path, Clock clock, long maxBytes = kMaxBytes);
  ~EventLog();
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  const std::string& Path() const { return path_; }

  // One line: {"sdk":sdk,"call":call,"args":args,"t":clock(),"v":kFormatVersion}.
  void Record(std::string_view sdk, std::string_view call, const nlohmann::ordered_json& args);

 private:
  void Open();
  void Rotate();

  std::string path_;
  Clock clock_;
  long maxBytes_;
  long size_ = 0;
  std::FILE* file_ = nullptr;
};

}  // namespace platform::sdk
