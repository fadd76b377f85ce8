// SPDX-License-Identifier: MIT
#include "platform/net/fetch_http.h"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

namespace platform {

struct FetchHttp::Pending {
  std::optional<HttpResult> result;  // set by the browser's callback
  bool abandoned = false;            // cancelled, timed out or the client gone: only free it
};

namespace {

std::string Seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", s);
  return buf;
}

double MonotonicSeconds() { return emscripten_get_now() / 1000.0; }

// The fetch's own reference to its Pending; freed with the fetch.
std::shared_ptr<FetchHttp::Pending>* Holder(emscripten_fetch_t* fetch) {
  return static_cast<std::shared_ptr<FetchHttp::Pending>*>(fetch->userData);
}

void Finish(emscripten_fetch_t* fetch, bool succeeded) {
  std::shared_ptr<FetchHttp::Pending>* holder = Holder(fetch);
  FetchHttp::Pending& p = **holder;
  if (!p.abandoned) {
    HttpResult r;
    r.status = fetch->status;
    if (fetch->numBytes > HttpService::kMaxBodyBytes) {
      r.error = "response larger than " + std::to_string(HttpService::kMaxBodyBytes / 1024) + " KiB";
    } else if (fetch->status == 0) {
      // The browser tells a script nothing more about a refused or cut connection.
      r.error = "network error: the request failed";
    } else if (fetch->status >= 400) {
      r.error = "HTTP status " + std::to_string(fetch->status);
      r.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
    } else if (!succeeded) {
      r.error = "network error: HTTP status " + std::to_string(fetch->status);
    } else {
      r.ok = true;
      r.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
    }
    p.result = std::move(r);
  }
  delete holder;
  emscripten_fetch_close(fetch);
}

void OnSuccess(emscripten_fetch_t* fetch) { Finish(fetch, true); }
void OnError(emscripten_fetch_t* fetch) { Finish(fetch, false); }

}  // namespace

FetchHttp::FetchHttp(double timeoutSeconds) : timeoutSeconds_(timeoutSeconds) {}

FetchHttp::~FetchHttp() {
  for (auto& [id, live] : live_) live.pending->abandoned = true;
}

HttpService::RequestId FetchHttp::Get(const std::string& url, std::function<void(HttpResult)> done) {
  const RequestId id = nextId_++;
  auto pending = std::make_shared<Pending>();
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  // The browser's own limit only frees the request some time after ours has been reported.
  attr.timeoutMSecs = static_cast<unsigned long>(std::ceil(std::fmax(timeoutSeconds_, 0.001) * 1000.0)) + 1000;
  attr.onsuccess = &OnSuccess;
  attr.onerror = &OnError;
  attr.userData = new std::shared_ptr<Pending>(pending);
  live_.emplace(id, Live{std::move(done), MonotonicSeconds() + timeoutSeconds_, pending});
  if (!emscripten_fetch(&attr, url.c_str())) {
    delete static_cast<std::shared_ptr<Pending>*>(attr.userData);
    pending->result = HttpResult{false, 0, "", "network error: cannot start a request"};
  }
  return id;
}

void FetchHttp::Cancel(RequestId id) {
  auto it = live_.find(id);
  if (it == live_.end()) return;
  // The fetch runs to its end and is freed then; closing it here could race its callback.
  it->second.pending->abandoned = true;
  live_.erase(it);
}

void FetchHttp::Poll() {
  if (live_.empty()) return;  // most frames: no clock read, which is a call out to the page
  const double now = MonotonicSeconds();
  std::vector<RequestId> ready;
  for (const auto& [id, live] : live_)
    if (live.pending->result || now >= live.deadline) ready.push_back(id);
  std::sort(ready.begin(), ready.end());  // in the order they were asked, as far as one poll can tell
  for (RequestId id : ready) {
    // Looked up one by one: a callback may cancel a request further on in this batch.
    auto it = live_.find(id);
    if (it == live_.end()) continue;
    Live live = std::move(it->second);
    live_.erase(it);
    HttpResult result;
    if (live.pending->result) {
      result = std::move(*live.pending->result);
    } else {
      live.pending->abandoned = true;
      result = HttpResult{false, 0, "", "timed out after " + Seconds(timeoutSeconds_) + " s"};
    }
    live.done(std::move(result));
  }
}

}  // namespace platform
