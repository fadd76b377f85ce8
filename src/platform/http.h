#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/http_result.h"

namespace platform {


// GET requests driven from the frame loop: nothing here ever waits on the network.
class HttpClient {
 public:
  static constexpr size_t kMaxBodyBytes = 64 * 1024;

  explicit HttpClient(double timeoutSeconds = 10, std::string caBundle = "");
  ~HttpClient();  // cancels everything in flight
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  using RequestId = uint64_t;
  // Starts a GET. `done` is called later from Poll(), on the polling thread, exactly once, unless
  // Cancel() comes first.
  RequestId Get(const std::string& url, std::function<void(HttpResult)> done);
  // After this the request's callback is never called.
  void Cancel(RequestId id);
  // Once per frame: advances every transfer and delivers the finished ones.
  void Poll();
  size_t InFlight() const { return requests_.size(); }

 private:
  struct Request {
    void* easy = nullptr;  // CURL*
    std::string body;
    bool tooLarge = false;
    std::function<void(HttpResult)> done;
    char errorBuffer[256] = {};
  };
  struct Finished {
    RequestId id;
    HttpResult result;
    std::function<void(HttpResult)> done;
  };
  static size_t OnData(char* data, size_t size, size_t count, void* user);
  void Release(Request& request);

  double timeoutSeconds_;
  std::string caBundle_;
  void* multi_ = nullptr;  // CURLM*
  RequestId nextId_ = 1;
  std::unordered_map<RequestId, Request> requests_;
  std::vector<Finished> finished_;  // being delivered by Poll(); Cancel() may still drop entries
};

}  // namespace platform
