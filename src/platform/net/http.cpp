// SPDX-License-Identifier: MIT
#include "platform/net/http.h"

#include <curl/curl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <iterator>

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

// One running request; lives on the worker, which alone touches its handle.
struct Transfer {
  CURL* easy = nullptr;
  std::string body;
  bool tooLarge = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

size_t OnData(char* data, size_t size, size_t count, void* user) {
  Transfer* transfer = static_cast<Transfer*>(user);
  size_t bytes = size * count;
  if (transfer->body.size() + bytes > HttpClient::kMaxBodyBytes) {
    transfer->tooLarge = true;
    return 0;  // makes curl abort the transfer
  }
  transfer->body.append(data, bytes);
  return bytes;
}

bool Start(CURLM* multi, HttpClient::RequestId id, Transfer& t, const std::string& url, double timeoutSeconds,
           const std::string& caBundle) {
  t.easy = curl_easy_init();
  if (!t.easy) return false;
  long timeoutMs = static_cast<long>(std::ceil(std::fmax(timeoutSeconds, 0.001) * 1000.0));
  curl_easy_setopt(t.easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(t.easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(t.easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(t.easy, CURLOPT_TIMEOUT_MS, timeoutMs);
#if LIBCURL_VERSION_NUM >= 0x075700
  // Dropping a request (cancel, shutdown) must not wait for a DNS lookup that hangs.
  curl_easy_setopt(t.easy, CURLOPT_QUICK_EXIT, 1L);
#endif
  curl_easy_setopt(t.easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(t.easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caBundle.empty()) curl_easy_setopt(t.easy, CURLOPT_CAINFO, caBundle.c_str());
  curl_easy_setopt(t.easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(HttpClient::kMaxBodyBytes));
  curl_easy_setopt(t.easy, CURLOPT_WRITEFUNCTION, &OnData);
  curl_easy_setopt(t.easy, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(t.easy, CURLOPT_ERRORBUFFER, t.errorBuffer);
  curl_easy_setopt(t.easy, CURLOPT_PRIVATE, reinterpret_cast<void*>(static_cast<uintptr_t>(id)));
  curl_easy_setopt(t.easy, CURLOPT_USERAGENT, "RicochetSquad/1.0");
  if (curl_multi_add_handle(multi, t.easy) == CURLM_OK) return true;
  curl_easy_cleanup(t.easy);
  t.easy = nullptr;
  return false;
}

HttpResult Describe(Transfer& t, CURLcode code, double timeoutSeconds) {
  HttpResult result;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &result.status);
  if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    result.error = "response larger than " + std::to_string(HttpClient::kMaxBodyBytes / 1024) + " KiB";
  } else if (code == CURLE_OPERATION_TIMEDOUT) {
    result.error = "timed out after " + Seconds(timeoutSeconds) + " s";
  } else if (code != CURLE_OK) {
    result.error = std::string("network error: ") + (t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code));
  } else if (result.status >= 400) {
    result.error = "HTTP status " + std::to_string(result.status);
    result.body = std::move(t.body);
  } else {
    result.ok = true;
    result.body = std::move(t.body);
  }
  return result;
}

}  // namespace

std::string CaBundleProblem(const std::string& caBundle) {
  if (caBundle.empty()) return "";
  struct stat st {};
  if (stat(caBundle.c_str(), &st) != 0)
    return "'" + caBundle + "' " + (errno == ENOENT ? "does not exist" : std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return "'" + caBundle + "' is not a regular file";
  if (access(caBundle.c_str(), R_OK) != 0) return "'" + caBundle + "' cannot be read (" + std::strerror(errno) + ")";
  return "";
}

HttpClient::HttpClient(double timeoutSeconds, std::string caBundle)
    : timeoutSeconds_(timeoutSeconds), caBundle_(std::move(caBundle)) {
  GlobalInit();
  // Made here and freed after the join, so curl_multi_wakeup from this thread always has a live handle.
  multi_ = curl_multi_init();
  worker_ = std::thread(&HttpClient::Run, this);
}

HttpClient::~HttpClient() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
  worker_.join();
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void HttpClient::Send(Command command) {
  {
    std::lock_guard lock(mutex_);
    commands_.push_back(std::move(command));
  }
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

HttpClient::RequestId HttpClient::Get(const std::string& url, std::function<void(HttpResult)> done) {
  RequestId id = nextId_++;
  callbacks_.emplace(id, std::move(done));
  Send(Command{id, false, url});
  return id;
}

void HttpClient::Cancel(RequestId id) {
  // Forgetting the callback is the guarantee; the worker only stops the transfer to save the work.
  if (callbacks_.erase(id) == 0) return;
  Send(Command{id, true, {}});
}

void HttpClient::Poll() {
  std::vector<Finished> batch;
  {
    std::unique_lock lock(mutex_);
    if (lockstep_ && !callbacks_.empty()) {
      // Cancelled requests may still finish, so count only the live ones. The worker's own
      // time-out ends every transfer; the extra second only covers its last wake-up.
      const auto live = [&] {
        size_t n = 0;
        for (const Finished& f : finished_) n += callbacks_.count(f.id);
        return n >= callbacks_.size();
      };
      finishedSignal_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds_ + 1), live);
    }
    batch.swap(finished_);
  }
  for (Finished& f : batch) {
    // Looked up one by one: a callback may cancel a request further on in this batch.
    auto it = callbacks_.find(f.id);
    if (it == callbacks_.end()) continue;  // cancelled after the worker had finished it
    auto done = std::move(it->second);
    callbacks_.erase(it);
    done(std::move(f.result));
  }
}

void HttpClient::Run() {
  CURLM* multi = static_cast<CURLM*>(multi_);
  std::unordered_map<RequestId, Transfer> transfers;  // nodes stay put: curl points into them
  auto drop = [&](std::unordered_map<RequestId, Transfer>::iterator it) {
    curl_multi_remove_handle(multi, it->second.easy);
    curl_easy_cleanup(it->second.easy);
    transfers.erase(it);
  };
  std::vector<Command> commands;
  std::vector<Finished> finished;
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) break;
      commands.swap(commands_);
    }
    for (Command& c : commands) {
      if (c.cancel) {
        if (auto it = transfers.find(c.id); it != transfers.end()) drop(it);
        continue;
      }
      auto it = transfers.try_emplace(c.id).first;
      if (!Start(multi, c.id, it->second, c.url, timeoutSeconds_, caBundle_)) {
        // Reported like any other failure, so callers see one path.
        transfers.erase(it);
        finished.push_back(Finished{c.id, HttpResult{false, 0, "", "network error: cannot start a request"}});
      }
    }
    commands.clear();

    int running = 0;
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
      if (msg->msg != CURLMSG_DONE) continue;
      CURLcode code = msg->data.result;
      void* priv = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
      auto it = transfers.find(static_cast<RequestId>(reinterpret_cast<uintptr_t>(priv)));
      if (it == transfers.end()) continue;
      finished.push_back(Finished{it->first, Describe(it->second, code, timeoutSeconds_)});
      drop(it);
    }
    if (!finished.empty()) {
      std::lock_guard lock(mutex_);
      finished_.insert(finished_.end(), std::make_move_iterator(finished.begin()),
                       std::make_move_iterator(finished.end()));
      finished.clear();
      finishedSignal_.notify_all();
    }

    // Sleeps until a socket is ready, a curl timer (the time-out among them) is due, or Send() or
    // the destructor wakes it. If polling itself fails, a short nap keeps this from spinning.
    if (curl_multi_poll(multi, nullptr, 0, 1000, nullptr) != CURLM_OK) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  while (!transfers.empty()) drop(transfers.begin());
}

}  // namespace platform
