// SPDX-License-Identifier: MIT
// A stand-in for the network time service the game asks at start: answers
// GET /cgi-bin/gts/time5a.pr?a=1 with "t=SSSSSSSSSS;" (Unix seconds at offsets 2..11).

#include <CLI/CLI.hpp>
#include <httplib.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>
#include <atomic>

#include "ricochet_version.h"

namespace {

struct Options {
  std::optional<int> port;
  std::string host = "127.0.0.1";
  bool https = false;
  std::string cert;
  std::string key;
  std::optional<long long> fixed;
  long long offset = 0;
  int status = 200;
  std::optional<std::string> body;
  double delay = 0;
  std::string webRoot;             // when set, the files of this folder are served beside the time
  std::vector<long long> answers;  // --answers: these times, one per request, then 503
};

void Usage(FILE* to) {
  std::fprintf(to,
               "usage: ricochet-timeserver [--port N] [--host ADDR] [--https --cert FILE --key FILE]\n"
               "                           [--fixed T] [--offset S] [--status N] [--body TEXT]\n"
               "                           [--delay S] [--web-root DIR] [--answers FILE] [--version] [--help]\n"
               "  --port 0 picks a free port; the first line of output is \"listening on PORT\".\n"
               "  --offset S shifts the answer by S seconds (at most 100 years either way);\n"
               "  --delay S waits S seconds (0 to 3600) before each answer.\n"
               "  --web-root DIR also serves the files of DIR (the browser build's page), so the page\n"
               "  asks its time from its own origin; with --https the certificate (never the key) is\n"
               "  at /ricochet-cert.pem, for a phone to trust.\n"
               "  --answers FILE gives the times in FILE, one per request in order, then 503\n"
               "    (the times a ricochet-sim run served, for a replay of its --log-taps script).\n");
}

bool ParseLong(const char* text, long long& out) {
  char* end = nullptr;
  out = std::strtoll(text, &end, 10);
  return end != text && *end == '\0';
}

bool ParseDouble(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end != text && *end == '\0';
}

// Far enough for any test of a wrong clock, near enough that the answer stays a 10-digit time.
constexpr long long kMaxOffset = 100LL * 366 * 24 * 3600;
constexpr double kMaxDelay = 3600;

enum class Parsed { kRun, kHelp, kVersion, kBad };

Parsed ParseArgs(int argc, char** argv, Options& o) {
  CLI::App cli("A stand-in network time service", "ricochet-timeserver");
  cli.set_help_flag("-h,--help");
  cli.set_version_flag("--version", std::string("ricochet-timeserver ") + ricochet::kVersion);
  // Values are taken as text and checked here, so that every bad value gets the same answer.
  std::optional<std::string> port, fixed, offset, status, delay, answers;
  cli.add_option("--port", port);
  cli.add_option("--host", o.host);
  cli.add_flag("--https", o.https);
  cli.add_option("--cert", o.cert);
  cli.add_option("--key", o.key);
  cli.add_option("--fixed", fixed);
  cli.add_option("--offset", offset);
  cli.add_option("--status", status);
  cli.add_option("--body", o.body);
  cli.add_option("--delay", delay);
  cli.add_option("--web-root", o.webRoot);
  cli.add_option("--answers", answers);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    return Parsed::kHelp;
  } catch (const CLI::CallForVersion&) {
    return Parsed::kVersion;
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "ricochet-timeserver: %s\n", e.what());
    return Parsed::kBad;
  }
  long long n = 0;
  double d = 0;
  if (port) {
    if (!ParseLong(port->c_str(), n) || n < 0 || n > 65535) return Parsed::kBad;
    o.port = static_cast<int>(n);
  }
  if (fixed) {
    if (!ParseLong(fixed->c_str(), n) || n < 0 || n > 9999999999LL) return Parsed::kBad;
    o.fixed = n;
  }
  if (offset) {
    if (!ParseLong(offset->c_str(), n) || n < -kMaxOffset || n > kMaxOffset) return Parsed::kBad;
    o.offset = n;
  }
  if (status) {
    if (!ParseLong(status->c_str(), n) || n < 100 || n > 599) return Parsed::kBad;
    o.status = static_cast<int>(n);
  }
  if (delay) {
    if (!ParseDouble(delay->c_str(), d) || !(d >= 0 && d <= kMaxDelay)) return Parsed::kBad;
    o.delay = d;
  }
  if (answers) {
    std::ifstream in(*answers);
    if (!in) return Parsed::kBad;
    for (long long t = 0; in >> t;) o.answers.push_back(t);
    if (!in.eof()) return Parsed::kBad;
  }
  if (o.https && (o.cert.empty() || o.key.empty())) return Parsed::kBad;
  if (!o.webRoot.empty()) {
    std::error_code ec;
    const std::filesystem::path root = std::filesystem::canonical(o.webRoot, ec);
    if (ec || !std::filesystem::is_directory(root, ec)) {
      std::fprintf(stderr, "ricochet-timeserver: --web-root %s is not a folder\n", o.webRoot.c_str());
      return Parsed::kBad;
    }
    o.webRoot = root.string();
  }
  return Parsed::kRun;
}

// Lets a delayed answer be cut short when the server is asked to stop.
std::mutex gMutex;
std::condition_variable gStop;
bool gStopping = false;

void Pause(double seconds) {
  std::unique_lock<std::mutex> lock(gMutex);
  gStop.wait_for(lock, std::chrono::duration<double>(seconds), [] { return gStopping; });
}

std::string TimeBody(const Options& o) {
  long long t = o.fixed ? *o.fixed : static_cast<long long>(std::time(nullptr)) + o.offset;
  if (t < 0) t = 0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "t=%010lld;", t);
  return buf;
}

// The types a browser needs right for the page to run: a module must be application/wasm to be
// compiled while it downloads, a script must be a script type.
const char* WebType(const std::filesystem::path& file) {
  static const std::pair<const char*, const char*> kTypes[] = {{".html", "text/html; charset=utf-8"},
                                                               {".js", "text/javascript; charset=utf-8"},
                                                               {".wasm", "application/wasm"},
                                                               {".data", "application/octet-stream"},
                                                               {".json", "application/json"},
                                                               {".css", "text/css; charset=utf-8"},
                                                               {".png", "image/png"},
                                                               {".svg", "image/svg+xml"},
                                                               {".txt", "text/plain; charset=utf-8"},
                                                               {".otf", "font/otf"},
                                                               {".webmanifest", "application/manifest+json"}};
  const std::string ext = file.extension().string();
  for (const auto& [suffix, type] : kTypes)
    if (ext == suffix) return type;
  return "application/octet-stream";
}

// The file under `root` that a request path names, or empty when it names none or would leave the
// folder (a "..", or a link pointing outside).
std::filesystem::path WebFile(const std::string& root, const std::string& requestPath) {
  namespace fs = std::filesystem;
  if (requestPath.empty() || requestPath[0] != '/' || requestPath.find('\0') != std::string::npos ||
      requestPath.find('\\') != std::string::npos)
    return {};
  const fs::path relative = fs::path(requestPath.substr(1)).lexically_normal();
  for (const auto& part : relative)
    if (part == "..") return {};
  std::error_code ec;
  fs::path file = fs::weakly_canonical(fs::path(root) / relative, ec);
  if (ec) return {};
  if (fs::is_directory(file, ec)) file /= "index.html";
  const std::string text = file.string();
  if (text.compare(0, root.size(), root) != 0 || (text.size() > root.size() && text[root.size()] != '/')) return {};
  if (!fs::is_regular_file(file, ec)) return {};
  return file;
}

// The certificates of a PEM file and nothing else: a file that also holds the private key must
// not hand it out. Empty when there is no whole certificate.
std::string CertificatesOnly(const std::string& pem) {
  static constexpr std::string_view kBegin = "-----BEGIN CERTIFICATE-----", kEnd = "-----END CERTIFICATE-----";
  std::string out;
  for (size_t at = pem.find(kBegin); at != std::string::npos; at = pem.find(kBegin, at)) {
    const size_t end = pem.find(kEnd, at);
    if (end == std::string::npos) break;
    out.append(pem, at, end + kEnd.size() - at).push_back('\n');
    at = end + kEnd.size();
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  switch (ParseArgs(argc, argv, options)) {
    case Parsed::kRun:
      break;
    case Parsed::kHelp:
      Usage(stdout);
      return 0;
    case Parsed::kVersion:
      std::printf("ricochet-timeserver %s\n", ricochet::kVersion);
      return 0;
    case Parsed::kBad:
      Usage(stderr);
      return 2;
  }

  // Signals are taken by one thread with sigwait so the server can be stopped from normal code.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  std::unique_ptr<httplib::Server> server;
  if (options.https) {
    auto ssl = std::make_unique<httplib::SSLServer>(options.cert.c_str(), options.key.c_str());
    if (!ssl->is_valid()) {
      std::fprintf(stderr, "ricochet-timeserver: cannot load certificate '%s' or key '%s'\n", options.cert.c_str(),
                   options.key.c_str());
      return 1;
    }
    server = std::move(ssl);
  } else {
    server = std::make_unique<httplib::Server>();
  }

  // httplib also sets SO_REUSEPORT, which lets a second server share a port already in use and
  // steal half of its requests; a busy port must be refused instead.
  server->set_socket_options([](int sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  // One request per connection: an idle kept-alive connection would hold up shutdown for seconds.
  server->set_keep_alive_max_count(1);
  server->Get("/cgi-bin/gts/time5a.pr", [&options](const httplib::Request& req, httplib::Response& res) {
    // The time is new with every request: no cache on the way may keep an answer.
    res.set_header("Cache-Control", "no-store");
    if (req.params.size() != 1 || req.get_param_value("a") != "1") {
      res.status = 404;
      res.set_content("not found\n", "text/plain");
      return;
    }
    if (options.delay > 0) Pause(options.delay);
    if (!options.answers.empty()) {
      static std::atomic<size_t> next{0};
      const size_t i = next.fetch_add(1);
      if (i >= options.answers.size()) {
        res.status = 503;
        res.set_content("no answers left\n", "text/plain");
        return;
      }
      char buf[32];
      std::snprintf(buf, sizeof buf, "t=%010lld;", options.answers[i]);
      res.set_content(buf, "text/plain");
      return;
    }
    res.status = options.status;
    res.set_content(options.body ? *options.body : TimeBody(options), "text/plain");
  });
  // A phone that is to trust the page's certificate needs a copy of it: its public part only.
  if (options.https && !options.webRoot.empty()) {
    server->Get("/ricochet-cert.pem", [&options](const httplib::Request&, httplib::Response& res) {
      std::ifstream in(options.cert, std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      const std::string certificate = CertificatesOnly(text.str());
      if (certificate.empty()) {
        res.status = 404;
        res.set_content("not found\n", "text/plain");
        return;
      }
      res.set_header("Cache-Control", "no-cache");
      res.set_header("Content-Disposition", "attachment; filename=\"ricochet-cert.pem\"");
      res.set_content(certificate, "application/x-x509-ca-cert");
    });
  }
  if (!options.webRoot.empty()) {
    server->Get(R"(/.*)", [&options](const httplib::Request& req, httplib::Response& res) {
      const std::filesystem::path file = WebFile(options.webRoot, req.path);
      std::ifstream in(file, std::ios::binary);
      if (file.empty() || !in) {
        res.status = 404;
        res.set_content("not found\n", "text/plain");
        return;
      }
      std::ostringstream body;
      body << in.rdbuf();
      // A rebuilt page must be fetched again, not taken from the browser's cache.
      res.set_header("Cache-Control", "no-cache");
      res.set_content(body.str(), WebType(file));
    });
  }
  server->set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.body.empty()) res.set_content("not found\n", "text/plain");
  });

  const int requested = options.port ? *options.port : (options.https ? 8443 : 8080);
  int port = requested;
  if (port == 0) {
    port = server->bind_to_any_port(options.host.c_str());
    if (port < 0) port = -1;
  } else if (!server->bind_to_port(options.host.c_str(), port)) {
    port = -1;
  }
  if (port < 0) {
    std::fprintf(stderr, "ricochet-timeserver: cannot listen on %s port %d: %s\n", options.host.c_str(), requested,
                 errno == EADDRINUSE ? "the port is already in use" : std::strerror(errno));
    return 1;
  }
  std::printf("listening on %d\n", port);
  std::fflush(stdout);

  std::atomic<bool> listening{true};
  std::thread stopper([&server, &signals, &listening] {
    int received = 0;
    sigwait(&signals, &received);
    {
      std::lock_guard<std::mutex> lock(gMutex);
      gStopping = true;
    }
    gStop.notify_all();
    // A signal that lands before the accept loop has started would be lost by a single stop().
    while (listening) {
      server->stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });

  server->listen_after_bind();
  listening = false;
  bool stopped;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    stopped = gStopping;
  }
  // Listening ended without a signal (a socket error): wake the signal thread so it can be joined.
  if (!stopped) kill(getpid(), SIGTERM);
  stopper.join();
  return stopped ? 0 : 1;
}
