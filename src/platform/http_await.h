#pragma once

#include <string>

#include "platform/http.h"
#include "platform/routine.h"

namespace platform {

// co_await HttpGet{client, url} inside a timed routine: the routine resumes on a later frame with
// the result. A routine stopped while it waits never sees the answer (the request is cancelled).
struct HttpGet {
  HttpClient* client;
  std::string url;
  HttpResult result{};

  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    Scheduler* scheduler = h.promise().scheduler;
    uint64_t id = h.promise().id;
    HttpResult* slot = &result;  // lives in the suspended frame, which outlives the request
    HttpClient::RequestId request = client->Get(url, [scheduler, id, slot](HttpResult r) {
      if (!scheduler->Promise(id)) return;
      *slot = std::move(r);
      scheduler->Wake(id);
    });
    HttpClient* c = client;
    scheduler->SuspendExternal(id, [c, request] { c->Cancel(request); });
  }
  HttpResult await_resume() { return std::move(result); }
};

}  // namespace platform
