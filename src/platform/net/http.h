// SPDX-License-Identifier: MIT
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/net/http_service.h"

namespace platform {

// "" when `caBundle` is empty (the system's store) or a file that can be read; else why not, e.g.
// "'certs/cert.pem' does not exist". Every HTTPS request would fail on such a bundle.
std::string CaBundleProblem(const std::string& caBundle);

// The desktop's HTTP: all curl work (connecting, TLS set-up, reading) runs on one worker thread
// owned by the client; Get, Cancel, Poll and InFlight belong to the polling thread.
class HttpClient final : public HttpService {
 public:
  explicit HttpClient(double timeoutSeconds = 10, std::string caBundle = "");
  ~HttpClient() override;  // cancels everything in flight
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  RequestId Get(const std::string& url, std::function<void(HttpResult)> done) override;
  void Cancel(RequestId id) override;
  // Delivers the requests the worker has finished. Never calls into curl.
  void Poll() override;
  size_t InFlight() const override { return callbacks_.size(); }
  // Lockstep: Poll() first waits (up to the time-out) until every request in flight has finished, so
  // an answer arrives at the same frame on every run however fast the frames run. Headless
  // replays use it to make the network's timing part of the script; a window never does.
  void SetLockstep(bool on) { lockstep_ = on; }

 private:
  // A start (url set) or a cancellation, in the order the polling thread asked for them.
  struct Command {
    RequestId id;
    bool cancel = false;
    std::string url;
  };
  struct Finished {
    RequestId id;
    HttpResult result;
  };
  void Send(Command command);
  void Run();  // the worker

  const double timeoutSeconds_;
  const std::string caBundle_;
  void* multi_ = nullptr;  // CURLM*, used by the worker only, apart from curl_multi_wakeup

  // Polling thread only. The callbacks never leave it: a request is live while its entry is here.
  RequestId nextId_ = 1;
  std::unordered_map<RequestId, std::function<void(HttpResult)>> callbacks_;

  bool lockstep_ = false;

  std::mutex mutex_;  // guards the three fields below; finishedSignal_ tells of new finished_ entries
  std::condition_variable finishedSignal_;
  std::vector<Command> commands_;
  std::vector<Finished> finished_;
  bool stopping_ = false;

  std::thread worker_;
};

}  // namespace platform
