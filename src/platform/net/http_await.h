// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "platform/net/http_service.h"
#include "platform/scene/routine.h"

namespace platform {

// co_await HttpGet{client, url} inside a timed routine: the routine resumes on a later frame with
// the result. A routine stopped while it waits never sees the answer (the request is cancelled).
// The awaiter holds nothing that needs destroying and keeps the answer in the routine's promise:
// GCC 12 can destroy a co_await temporary with non-trivial members twice.
struct HttpGet {
  HttpService* client;
  std::string_view url;  // copied before the routine suspends; pass a named string, not a temporary
  Routine::promise_type* promise = nullptr;

  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    promise = &h.promise();
    Scheduler* scheduler = promise->scheduler;
    uint64_t id = promise->id;
    HttpService::RequestId request = client->Get(std::string(url), [scheduler, id](HttpResult r) {
      Routine::promise_type* p = scheduler->Promise(id);
      if (!p) return;
      p->httpResult = std::move(r);
      scheduler->Wake(id);
    });
    HttpService* c = client;
    scheduler->SuspendExternal(id, [c, request] { c->Cancel(request); });
  }
  HttpResult await_resume() { return std::move(promise->httpResult); }
};

}  // namespace platform
