// SPDX-License-Identifier: MIT
#include "platform/sdk/event_log.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>

#include <nlohmann/json.hpp>

namespace platform::sdk {

// Appends SDK calls to a file as JSON lines and starts a new file when the next line would pass
// the size limit. The constructor and Rotate both use Open, which sets the file handle and the
// running size that Record checks and advances. A null handle means recording is off, so Record
// returns early.
EventLog::EventLog(std::string path, Clock clock, long maxBytes)
    : path_(std::move(path)), clock_(std::move(clock)), maxBytes_(maxBytes) {
  Open();
  if (file_ == nullptr) {
    std::fprintf(stderr, "warning: SDK event log %s cannot be opened (%s); SDK calls are not recorded\n", path_.c_str(),
                 std::strerror(errno));
  }
}

void EventLog::Open() {
  file_ = std::fopen(path_.c_str(), "a");
  if (file_ == nullptr) return;
  std::fseek(file_, 0, SEEK_END);
  // Lines left by an earlier run count towards the limit too.
  size_ = std::ftell(file_);
}

void EventLog::Rotate() {
  std::fclose(file_);
  file_ = nullptr;
  const std::string previous = path_ + ".1";
  if (std::rename(path_.c_str(), previous.c_str()) != 0) {
    std::fprintf(stderr, "warning: SDK event log %s cannot be rotated (%s); it keeps growing\n", path_.c_str(),
                 std::strerror(errno));
  }
  Open();
}

EventLog::~EventLog() {
  if (file_ != nullptr) std::fclose(file_);
}

void EventLog::Record(std::string_view sdk, std::string_view call, const nlohmann::ordered_json& args) {
  if (file_ == nullptr) return;
  const double t = clock_ ? clock_() : static_cast<double>(std::time(nullptr));
  const nlohmann::ordered_json line = {{"sdk", sdk}, {"call", call}, {"args", args}, {"t", t}, {"v", kFormatVersion}};
  // Replace rather than throw on invalid UTF-8 from a caller's string.
  const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  // The 1 is the newline. With a limit of 100 and 90 bytes written, a 9-byte line still fits and a
  // 10-byte one rotates. An empty file takes a line of any length.
  if (size_ > 0 && size_ + static_cast<long>(text.size()) + 1 > maxBytes_) {
    Rotate();
    if (file_ == nullptr) return;
  }
  std::fputs(text.c_str(), file_);
  std::fputc('\n', file_);
  std::fflush(file_);
  size_ += static_cast<long>(text.size()) + 1;
}

}  // namespace platform::sdk
