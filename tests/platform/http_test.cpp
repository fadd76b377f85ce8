// SPDX-License-Identifier: MIT
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/http.h"
#include "support/time_server.h"

namespace {

using platform::HttpClient;
using platform::HttpResult;
using Clock = std::chrono::steady_clock;

using test::kServer;
using test::kTimePath;
using test::TimeServer;

// Polls like a frame loop until `done` or the deadline; records the longest single Poll().
struct PollLoop {
  // Kept across Run() calls on the same object, so it is the worst Poll() since the object was
  // made.
  Clock::duration longestPoll{};
  // Returns true once `done` holds and false when the time is up. `done` is asked first, so a
  // condition that already holds costs no Poll().
  bool Run(HttpClient& client, const std::function<bool()>& done, double seconds) {
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (Clock::now() > deadline) return false;
      // Only Poll() is timed; the sleep below must not count towards the longest poll.
      auto start = Clock::now();
      client.Poll();
      longestPoll = std::max(longestPoll, Clock::now() - start);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
};

// Tests start their own server processes and make their own clients; the fixture shares only the
// proxy setting, the polling loop and Fetch().
class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A proxy from the environment must not carry loopback requests elsewhere.
    setenv("NO_PROXY", "127.0.0.1", 1);
    // Programs differ in which spelling they read, so both are set, replacing values that are
    // already there.
    setenv("no_proxy", "127.0.0.1", 1);
  }

  // One GET, polled to completion; the callback must run exactly once.
  HttpResult Fetch(HttpClient& client, const std::string& url, double seconds = 10) {
    // Empty until the callback has run, which keeps "no answer yet" apart from an answer that
    // failed.
    std::optional<HttpResult> result;
    int calls = 0;
    client.Get(url, [&](HttpResult r) {
      ++calls;
      result = std::move(r);
    });
    // The request counts from Get() on, before any Poll(). This also means that Fetch() needs a
    // client with no other request open.
    EXPECT_EQ(client.InFlight(), 1u);
    EXPECT_TRUE(loop.Run(
        client, [&] { return result.has_value(); }, seconds));
    // A few more polls give a wrongly repeated callback the chance to show up in `calls`.
    for (int i = 0; i < 5; ++i) client.Poll();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(client.InFlight(), 0u);
    // If the deadline passed without an answer, the failure is already recorded and the caller
    // gets a default result to go on with.
    return result.value_or(HttpResult{});
  }

  // A member rather than a local of Fetch(), so a test can read the longest poll afterwards.
  PollLoop loop;
};

TEST_F(HttpClientTest, GetsTheTimeBody) {
  TimeServer server({"--fixed", "1766450000"});
  ASSERT_GT(server.Port(), 0);
  HttpClient client(5);
  HttpResult r = Fetch(client, server.Url());
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.status, 200);
  // The ten digits start at index 2, so the body needs at least 2 + 10 = 12 characters. The
  // assertion also stops the test before substr() could throw on a body that is too short.
  ASSERT_GE(r.body.size(), 12u) << r.body;
  EXPECT_EQ(r.body.substr(2, 10), "1766450000");
  EXPECT_EQ(server.Stop(), 0);  // SIGTERM is a clean exit
}

TEST_F(HttpClientTest, ServerAnswersOnlyTheTimeQuery) {
  TimeServer server({"--offset", "-100"});
  ASSERT_GT(server.Port(), 0);
  HttpClient client(5);
  HttpResult r = Fetch(client, server.Url());
  ASSERT_TRUE(r.ok) << r.error;
  long long served = std::stoll(r.body.substr(2, 10));
  long long now = static_cast<long long>(std::time(nullptr));
  // The server and the test read the clock at different moments, so a few seconds of difference
  // are allowed.
  EXPECT_NEAR(static_cast<double>(served), static_cast<double>(now - 100), 5);

  // The paths below miss the query, carry a wrong value, add a parameter, or ask for something
  // else entirely; each must give 404.
  const std::string base = "http://127.0.0.1:" + std::to_string(server.Port());
  for (const std::string path :
       {"/cgi-bin/gts/time5a.pr", "/cgi-bin/gts/time5a.pr?a=2", "/cgi-bin/gts/time5a.pr?a=1&b=2", "/"}) {
    SCOPED_TRACE(path);
    HttpResult miss = Fetch(client, base + path);
    EXPECT_FALSE(miss.ok);
    EXPECT_EQ(miss.status, 404);
  }
  // system() returns a wait status with the exit code in its second byte, hence the shift by 8. An
  // unknown flag must end the server with code 2.
  EXPECT_EQ(std::system((std::string(kServer) + " --no-such-flag 2>/dev/null").c_str()) >> 8, 2);
}

TEST_F(HttpClientTest, ErrorStatusesAndOversizedBodiesFail) {
  // `errorPart` needs to occur somewhere in the error text; the full wording is left open.
  struct Case {
    std::vector<std::string> args;
    long status;
    const char* errorPart;
  };
  // The last case is one byte over the limit. Its status is still 200, so a good status alone does
  // not make a result ok.
  const Case cases[] = {
      {{"--status", "500"}, 500, "HTTP status 500"},
      {{"--status", "403", "--body", "no"}, 403, "HTTP status 403"},
      {{"--body", std::string(HttpClient::kMaxBodyBytes + 1, 'x')}, 200, "larger than 64 KiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.errorPart);
    // The answer is fixed by the command line, so every case needs a server of its own.
    TimeServer server(c.args);
    ASSERT_GT(server.Port(), 0);
    HttpClient client(5);
    HttpResult r = Fetch(client, server.Url());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
  }
  // Exactly at the limit is still fine, and the body is returned as sent.
  TimeServer server({"--body", std::string(HttpClient::kMaxBodyBytes, 'y')});
  HttpClient client(5);
  HttpResult r = Fetch(client, server.Url());
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.body, std::string(HttpClient::kMaxBodyBytes, 'y'));
}

TEST_F(HttpClientTest, AHangingServerTimesOutWithoutBlockingPoll) {
  // The 30 s delay is longer than both the client's 0.5 s limit and the 10 s polling deadline, so
  // only the client's own time-out can deliver a result.
  TimeServer server({"--delay", "30"});
  ASSERT_GT(server.Port(), 0);
  HttpClient client(0.5);
  auto start = Clock::now();
  HttpResult r = Fetch(client, server.Url(), 10);
  double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;
  // The lower bound shows that the client really waited; it sits a little under 0.5 s to allow for
  // timer rounding.
  EXPECT_GE(elapsed, 0.45);
  EXPECT_LT(elapsed, 5.0);
  // A Poll that waited on the network would take about the whole time-out.
  EXPECT_LT(std::chrono::duration<double>(loop.longestPoll).count(), 0.2);
}

TEST_F(HttpClientTest, ARefusedConnectionFails) {
  // Bound but not listening: the kernel refuses connections to it, and no one else can take it.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  // The port stays zero, which asks the kernel to choose a free one.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t len = sizeof addr;
  // Reads back the port the kernel chose, since the URL needs the number.
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  int port = ntohs(addr.sin_port);

  HttpClient client(5);
  HttpResult r = Fetch(client, "http://127.0.0.1:" + std::to_string(port) + kTimePath);
  // Closed only after the request, because the open socket is what holds the port.
  close(fd);
  EXPECT_FALSE(r.ok);
  // No HTTP answer ever came, so there is no status to report and it stays 0.
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.error.find("network error"), std::string::npos) << r.error;
}

TEST_F(HttpClientTest, HttpsChecksTheCertificate) {
  // mkdtemp() writes the final name into this array, so it cannot be a string literal.
  char tmpl[] = "/tmp/ricochet-tls-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  std::string cert = dir + "/cert.pem", key = dir + "/key.pem";
  std::string command =
      "openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=localhost -days 1"
      " -addext subjectAltName=IP:127.0.0.1,DNS:localhost"
      " -keyout " +
      key + " -out " + cert + " >/dev/null 2>&1";
  // The test depends on an openssl command being installed.
  ASSERT_EQ(std::system(command.c_str()), 0);

  TimeServer server({"--https", "--cert", cert, "--key", key, "--fixed", "1700000000"});
  ASSERT_GT(server.Port(), 0);
  {
    // Without a bundle nothing vouches for the self-signed certificate, so the request must fail.
    HttpClient client(5);
    HttpResult r = Fetch(client, server.Url("https"));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("certificate"), std::string::npos) << r.error;
  }
  {
    // Only the bundle differs from the block above, so success here comes from trusting this
    // certificate.
    HttpClient client(5, cert);
    HttpResult r = Fetch(client, server.Url("https"));
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.body.substr(2, 10), "1700000000");
  }
  // The error code keeps a failed clean-up from throwing and failing the test.
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

// With a web root, HTTPS serves the page too, and the certificate's public part for a phone to
// trust: from a file that holds the key as well, the certificate alone. Over plain HTTP there is
// none to hand out.
TEST_F(HttpClientTest, OverHttpsThePageAndItsCertificateAreServedNeverTheKey) {
  namespace fs = std::filesystem;
  char tmpl[] = "/tmp/ricochet-tls-XXXXXX";
  const fs::path dir = mkdtemp(tmpl);
  const std::string cert = dir / "cert.pem", key = dir / "key.pem", both = dir / "both.pem";
  // In the combined file the key comes before the certificate, so a server that sent the file as
  // it is, or just its first block, would give the key away.
  const std::string command =
      "openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=localhost -days 1"
      " -addext subjectAltName=IP:127.0.0.1 -keyout " +
      key + " -out " + cert + " >/dev/null 2>&1 && cat " + key + " " + cert + " > " + both;
  ASSERT_EQ(std::system(command.c_str()), 0);
  fs::create_directories(dir / "page");
  std::ofstream(dir / "page" / "index.html") << "<p>the page</p>\n";
  auto read = [](const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };

  {
    // The same combined file serves as certificate and as key, which is the case where the two
    // must be kept apart.
    TimeServer server({"--https", "--cert", both, "--key", both, "--web-root", (dir / "page").string()});
    ASSERT_GT(server.Port(), 0);
    const std::string origin = "https://127.0.0.1:" + std::to_string(server.Port());
    HttpClient client(5, cert);
    HttpResult page = Fetch(client, origin + "/");
    EXPECT_TRUE(page.ok) << page.error;
    EXPECT_EQ(page.body, "<p>the page</p>\n");
    HttpResult pem = Fetch(client, origin + "/ricochet-cert.pem");
    EXPECT_TRUE(pem.ok) << pem.error;
    // Compared with the file that holds the certificate alone, so extra text around it would fail
    // as well.
    EXPECT_EQ(pem.body, read(cert));
    EXPECT_EQ(pem.body.find("PRIVATE KEY"), std::string::npos);
  }
  {
    TimeServer server({"--web-root", (dir / "page").string()});
    // The page folder is the same and only HTTPS is gone, so the 404 comes from having no
    // certificate to offer.
    HttpClient client(5);
    HttpResult pem = Fetch(client, "http://127.0.0.1:" + std::to_string(server.Port()) + "/ricochet-cert.pem");
    EXPECT_EQ(pem.status, 404);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

TEST_F(HttpClientTest, ACancelledRequestNeverCallsBack) {
  // The delay makes sure that both requests are still unanswered when one of them is cancelled.
  TimeServer server({"--delay", "0.3"});
  ASSERT_GT(server.Port(), 0);
  HttpClient client(5);
  int cancelledCalls = 0, keptCalls = 0;
  auto cancelled = client.Get(server.Url(), [&](HttpResult) { ++cancelledCalls; });
  client.Get(server.Url(), [&](HttpResult r) {
    EXPECT_TRUE(r.ok) << r.error;
    ++keptCalls;
  });
  client.Poll();
  client.Cancel(cancelled);
  // Cancel() takes the request out of the count at once, without waiting for a Poll().
  EXPECT_EQ(client.InFlight(), 1u);
  ASSERT_TRUE(loop.Run(
      client, [&] { return keptCalls > 0; }, 5));
  // Long enough for the cancelled request's answer to have arrived had it still been running.
  auto settle = Clock::now() + std::chrono::milliseconds(400);
  while (Clock::now() < settle) {
    client.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(cancelledCalls, 0);
  EXPECT_EQ(keptCalls, 1);
}

// Each callback cancels the other request, so whichever is delivered first must silence the
// second, even if its answer is already there.
TEST_F(HttpClientTest, ACallbackCanCancelARequestThatFinishedInTheSamePoll) {
  TimeServer server({});
  ASSERT_GT(server.Port(), 0);
  HttpClient client(5);
  // Declared before both requests because each callback needs the other's id. Callbacks run inside
  // Poll(), so both ids are set by the time one is used.
  HttpClient::RequestId a = 0, b = 0;
  int calls = 0;
  a = client.Get(server.Url(), [&](HttpResult) {
    ++calls;
    client.Cancel(b);
  });
  b = client.Get(server.Url(), [&](HttpResult) {
    ++calls;
    client.Cancel(a);
  });
  // Slow polling lets both answers arrive between two polls, so both usually finish in one.
  for (int i = 0; i < 3 && calls == 0; ++i) {
    client.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(loop.Run(
      client, [&] { return calls > 0; }, 5));
  // About 100 ms of further polling, in which the cancelled request must stay silent.
  for (int i = 0; i < 20; ++i) {
    client.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(client.InFlight(), 0u);
}

TEST_F(HttpClientTest, DestroyingTheClientDropsRequestsInFlight) {
  TimeServer server({"--delay", "5"});
  ASSERT_GT(server.Port(), 0);
  int calls = 0;
  {
    // The inner scope ends the client while `calls` is still alive, so a callback made during
    // destruction would be counted.
    HttpClient client(5);
    client.Get(server.Url(), [&](HttpResult) { ++calls; });
    for (int i = 0; i < 10; ++i) client.Poll();
  }
  EXPECT_EQ(calls, 0);
}

TEST_F(HttpClientTest, ACancelAfterTheAnswerArrivedButBeforeItsDeliveryWins) {
  TimeServer server({});
  ASSERT_GT(server.Port(), 0);
  HttpClient client(5);
  int cancelledCalls = 0, keptCalls = 0;
  auto cancelled = client.Get(server.Url(), [&](HttpResult) { ++cancelledCalls; });
  client.Get(server.Url(), [&](HttpResult r) {
    EXPECT_TRUE(r.ok) << r.error;
    ++keptCalls;
  });
  // No Poll meanwhile: the worker finishes both and leaves them waiting for delivery.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  client.Cancel(cancelled);
  // One request is left although its answer has arrived: a request counts as in flight until it is
  // delivered.
  EXPECT_EQ(client.InFlight(), 1u);
  client.Poll();
  // The other answer in this very first Poll shows the worker had answered during the sleep.
  ASSERT_EQ(keptCalls, 1);
  for (int i = 0; i < 20; ++i) {
    client.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(cancelledCalls, 0);
  EXPECT_EQ(client.InFlight(), 0u);
}

TEST_F(HttpClientTest, DestroyingTheClientDoesNotWaitForTheNetwork) {
  TimeServer slow({"--delay", "5"});
  TimeServer fast({});
  ASSERT_GT(slow.Port(), 0);
  ASSERT_GT(fast.Port(), 0);
  int calls = 0;
  // Held by pointer so that the destructor can be timed by itself. With a 30 s limit, the client's
  // time-out cannot end the slow requests early either.
  auto client = std::make_unique<HttpClient>(30);
  for (int i = 0; i < 4; ++i) client->Get(slow.Url(), [&](HttpResult) { ++calls; });
  client->Get(fast.Url(), [&](HttpResult) { ++calls; });  // answered, never delivered
  client->Get(fast.Url(), [&](HttpResult) { ++calls; });  // asked just before the end
  // Gives the fast answers time to arrive; without a Poll() they stay undelivered.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // Asked right before destruction, so the client is also torn down with a request that has barely
  // begun.
  client->Get(fast.Url(), [&](HttpResult) { ++calls; });
  auto start = Clock::now();
  client.reset();
  // The slow answers are seconds away; a destructor that waited for them would take that long.
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 1.0);
  EXPECT_EQ(calls, 0);
}

TEST_F(HttpClientTest, ManyRequestsAtOnceEachGetTheirOwnAnswer) {
  TimeServer ok({"--fixed", "1766450000"});
  TimeServer failing({"--status", "503"});
  ASSERT_GT(ok.Port(), 0);
  ASSERT_GT(failing.Port(), 0);
  HttpClient client(10);
  constexpr int kRequests = 48;
  // Sized in advance, because each callback writes to the slot of its own request and answers may
  // come in any order.
  std::vector<int> calls(kRequests);
  std::vector<HttpResult> results(kRequests);
  std::vector<HttpClient::RequestId> ids;
  // A success adds 1 and a failure adds 100, so the value 1 means exactly one follow-up, and a
  // good one.
  int followUps = 0;
  for (int i = 0; i < kRequests; ++i) {
    // Odd requests go to the working server and even ones to the failing one, so a mixed-up answer
    // shows in its status. `i` is captured by value because the loop moves on before the callback
    // runs.
    ids.push_back(client.Get(i % 2 ? ok.Url() : failing.Url(), [&, i](HttpResult r) {
      ++calls[i];
      results[i] = std::move(r);
      // Asked from inside Poll: the worker must still pick it up.
      if (i == 1) client.Get(ok.Url(), [&](HttpResult f) { followUps += f.ok ? 1 : 100; });
    }));
  }
  // Cancels 0, 3, up to 45, which is 16 of 48 and leaves 32. Request 1 is not among them, so its
  // follow-up does get asked.
  for (int i = 0; i < kRequests; i += 3) client.Cancel(ids[i]);
  EXPECT_EQ(client.InFlight(), static_cast<size_t>(kRequests - kRequests / 3));
  // The follow-up is added inside a callback, before its Poll() returns, so waiting for an empty
  // client covers it too.
  ASSERT_TRUE(loop.Run(
      client, [&] { return client.InFlight() == 0; }, 20));
  for (int i = 0; i < 10; ++i) client.Poll();

  EXPECT_EQ(followUps, 1);
  for (int i = 0; i < kRequests; ++i) {
    SCOPED_TRACE(i);
    if (i % 3 == 0) {
      EXPECT_EQ(calls[i], 0);
      continue;
    }
    ASSERT_EQ(calls[i], 1);
    EXPECT_EQ(results[i].ok, i % 2 == 1) << results[i].error;
    EXPECT_EQ(results[i].status, i % 2 ? 200 : 503);
    if (i % 2) {
      EXPECT_EQ(results[i].body.substr(2, 10), "1766450000");
    }
  }
}

}  // namespace

// Lockstep makes the network part of a replay: one Poll() after a Get() delivers its answer, a
// cancelled request is not waited for, and a hanging service still ends at the time-out.
TEST_F(HttpClientTest, LockstepDeliversEveryLiveAnswerInTheNextPoll) {
  TimeServer slow({"--delay", "0.3", "--fixed", "1766450000"});
  TimeServer hanging({"--delay", "30"});
  ASSERT_GT(slow.Port(), 0);
  ASSERT_GT(hanging.Port(), 0);
  // The 1 s limit lies between the two delays: the slow answer at 0.3 s fits in, the one at 30 s
  // does not.
  HttpClient client(1);
  client.SetLockstep(true);
  std::optional<HttpResult> kept;
  int cancelledCalls = 0;
  client.Get(slow.Url(), [&](HttpResult r) { kept = std::move(r); });
  // Cancelled before the first Poll(), so this hanging request must not take part in the wait.
  client.Cancel(client.Get(hanging.Url(), [&](HttpResult) { ++cancelledCalls; }));
  // A single call with no loop around it: in lockstep, Poll() itself waits until the open requests
  // have ended.
  client.Poll();
  ASSERT_TRUE(kept.has_value());
  EXPECT_TRUE(kept->ok) << kept->error;
  EXPECT_EQ(client.InFlight(), 0u);
  EXPECT_EQ(cancelledCalls, 0);

  std::optional<HttpResult> timedOut;
  client.Get(hanging.Url(), [&](HttpResult r) { timedOut = std::move(r); });
  // The same server now has a live request, so this Poll() lasts until the client's time-out and
  // delivers the failure.
  client.Poll();
  ASSERT_TRUE(timedOut.has_value());
  EXPECT_FALSE(timedOut->ok);
}
