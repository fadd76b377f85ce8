/*
 * Runs HTTP GETs on one curl multi handle without blocking; transfers advance only when Poll is
 * called. Get files a Request under a fresh id and hands curl pointers into it, and OnData fills
 * its body as data arrives. When a transfer ends, Poll turns it into an HttpResult, moves it to
 * finished_ and frees the handle, then runs the callbacks in a second pass. Cancel therefore looks
 * in both requests_ and finished_.
 */
#include "platform/http.h"

#include <curl/curl.h>

#include <cmath>
#include <cstdio>
#include <mutex>

namespace platform {

namespace {

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string Seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", s);
  return buf;
}

}  // namespace

HttpClient::HttpClient(double timeoutSeconds, std::string caBundle)
    : timeoutSeconds_(timeoutSeconds), caBundle_(std::move(caBundle)) {
  GlobalInit();
  multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
  // Release leaves the map entry in place, so the loop can free while walking. Easy handles must
  // leave the multi handle before it is cleaned up; callbacks are dropped uncalled.
  for (auto& [id, request] : requests_) Release(request);
  requests_.clear();
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void HttpClient::Release(Request& request) {
  CURL* easy = static_cast<CURL*>(request.easy);
  if (!easy) return;
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), easy);
  curl_easy_cleanup(easy);
  request.easy = nullptr;
}

size_t HttpClient::OnData(char* data, size_t size, size_t count, void* user) {
  Request* request = static_cast<Request*>(user);
  size_t bytes = size * count;
  if (request->body.size() + bytes > kMaxBodyBytes) {
    request->tooLarge = true;
    return 0;  // makes curl abort the transfer
  }
  request->body.append(data, bytes);
  return bytes;
}

HttpClient::RequestId HttpClient::Get(const std::string& url,
                                      std::function<void(HttpResult)> done) {
  RequestId id = nextId_++;
  // Curl keeps pointers into this entry for OnData and the error buffer. Elements of an
  // unordered_map stay put when it rehashes, so later calls to Get don't invalidate them.
  Request& request = requests_[id];
  request.done = std::move(done);
  CURL* easy = curl_easy_init();
  request.easy = easy;
  if (!easy) {
    // Delivered on the next Poll like any other failure, so callers see one path.
    Finished f{id, HttpResult{}, std::move(request.done)};
    f.result.error = "network error: cannot start a request";
    requests_.erase(id);
    finished_.push_back(std::move(f));
    return id;
  }
  // Curl reads a time-out of 0 as no limit, so the floor is one millisecond and fractions round
  // up: 0 gives 1, 0.0025 gives 3.
  long timeoutMs = static_cast<long>(std::ceil(std::fmax(timeoutSeconds_, 0.001) * 1000.0));
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caBundle_.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, caBundle_.c_str());
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBodyBytes));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpClient::OnData);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &request);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request.errorBuffer);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, reinterpret_cast<void*>(static_cast<uintptr_t>(id)));
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "RicochetSquad/1.0");
  curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
  return id;
}

void HttpClient::Cancel(RequestId id) {
  if (auto it = requests_.find(id); it != requests_.end()) {
    Release(it->second);
    requests_.erase(it);
  }
  // An entry already in finished_ is disarmed, not erased, because Poll may be walking the vector
  // by index when a callback cancels.
  for (Finished& f : finished_) {
    if (f.id == id) f.done = nullptr;
  }
}

void HttpClient::Poll() {
  CURLM* multi = static_cast<CURLM*>(multi_);
  int running = 0;
  curl_multi_perform(multi, &running);

  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    CURL* easy = msg->easy_handle;
    // Copied out now, because msg does not outlive the handle's removal in Release.
    CURLcode code = msg->data.result;
    void* priv = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &priv);
    RequestId id = static_cast<RequestId>(reinterpret_cast<uintptr_t>(priv));
    auto it = requests_.find(id);
    if (it == requests_.end()) continue;
    Request& request = it->second;

    HttpResult result;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.status);
    // Tested before the other codes, since a transfer aborted by OnData ends as a plain write
    // error.
    if (request.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      result.error = "response larger than " + std::to_string(kMaxBodyBytes / 1024) + " KiB";
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
      result.error = "timed out after " + Seconds(timeoutSeconds_) + " s";
    } else if (code != CURLE_OK) {
      result.error = std::string("network error: ") +
                     (request.errorBuffer[0] ? request.errorBuffer : curl_easy_strerror(code));
    } else if (result.status >= 400) {
      result.error = "HTTP status " + std::to_string(result.status);
      result.body = std::move(request.body);
    } else {
      result.ok = true;
      result.body = std::move(request.body);
    }
    finished_.push_back(Finished{id, std::move(result), std::move(request.done)});
    Release(request);
    requests_.erase(it);
  }

  // Callbacks may start or cancel requests, including ones finished in this same Poll.
  for (size_t i = 0; i < finished_.size(); ++i) {
    if (!finished_[i].done) continue;
    // Moved out first, because a callback whose Get fails at once appends to finished_ and may
    // reallocate it. The size is read afresh each round, so that new entry is delivered by this
    // same loop.
    auto done = std::move(finished_[i].done);
    finished_[i].done = nullptr;
    done(std::move(finished_[i].result));
  }
  finished_.clear();
}

}  // namespace platform
