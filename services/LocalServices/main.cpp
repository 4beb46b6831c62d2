// korvane-local-services: the user service, the account pages and the crash-report endpoint of
// Korvane on this machine (127.0.0.1 only), for development and self-hosting.
//   korvane-local-services [--port N] [--data-dir PATH] [--print-addresses] [--verbose]
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <thread>

#include "ServiceHost.h"

namespace {

// Turns the command line into a ServiceOptions, runs a ServiceHost on a second thread and keeps
// the main thread waiting for a stop signal. The order is fixed: signals are blocked before the
// thread starts, Bind succeeds before an address is printed, and Stop comes before join. The exit
// code is 0 after a requested stop or --help, 1 when the port cannot be bound or an exception
// reaches main, and 2 for a bad command line.
constexpr const char* kUsage =
    "usage: korvane-local-services [--port N] [--data-dir PATH] [--print-addresses] [--verbose]\n"
    "                              [--min-app-version A.B.C.D] [--sync-withdrawn]\n"
    "  --port N           port on 127.0.0.1 (default 0: any free port)\n"
    "  --data-dir PATH    state folder (default $XDG_DATA_HOME/korvane-local-services)\n"
    "  --print-addresses  print the service addresses as NAME=VALUE lines once listening\n"
    "  --verbose          log each request's method, path and status\n"
    "  --min-app-version V  sync requests of older applications get 426\n"
    "  --sync-withdrawn   every sync request gets 410\n";

// A variable that is set but empty counts as unset. With neither usable the path comes back empty,
// which main turns into an error.
std::filesystem::path DefaultDataDir() {
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
    return std::filesystem::path(data) / "korvane-local-services";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "korvane-local-services";
  return {};
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "korvane-local-services: %s\n%s", message.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Korvane::LocalServices::ServiceOptions options;
  bool printAddresses = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    // An option that needs a value but comes last fails the i + 1 < argc test and ends in the
    // unknown-argument branch.
    if (argument == "--port" && i + 1 < argc) {
      char* end = nullptr;
      long port = std::strtol(argv[++i], &end, 10);
      // strtol stops at the first character it cannot use, so "80x" leaves *end at 'x' and is
      // refused.
      if (!end || *end || port < 0 || port > 65535) return Fail(std::string("not a port: ") + argv[i]);
      options.Port = static_cast<int>(port);
    } else if (argument == "--data-dir" && i + 1 < argc) {
      options.DataDir = argv[++i];
    } else if (argument == "--min-app-version" && i + 1 < argc) {
      options.MinAppVersion = argv[++i];
    } else if (argument == "--sync-withdrawn") {
      options.SyncWithdrawn = true;
    } else if (argument == "--print-addresses") {
      printAddresses = true;
    } else if (argument == "--verbose") {
      options.Verbose = true;
    } else if (argument == "--help" || argument == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else {
      return Fail("unknown argument: " + std::string(argument));
    }
  }
  if (options.DataDir.empty()) options.DataDir = DefaultDataDir();
  if (options.DataDir.empty()) return Fail("no data folder: give --data-dir");

  // SIGINT and SIGTERM end the service; they are waited for on this thread, not in a handler.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // New threads inherit this mask, so it must be set before the host and its thread exist.
  // Otherwise a signal could reach a thread with the default action and end the process without
  // Stop.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Writing to a connection the peer has closed then fails with EPIPE instead of killing the
  // process.
  signal(SIGPIPE, SIG_IGN);

  try {
    Korvane::LocalServices::ServiceHost host(options);
    if (!host.Bind()) {
      std::fprintf(stderr, "korvane-local-services: cannot listen on 127.0.0.1:%d\n", options.Port);
      return 1;
    }
    std::thread serving([&host] { host.Run(); });
    if (printAddresses) {
      std::printf("UMS_API_URL=%s\n", host.BaseUrl().c_str());
      std::printf("CRASHED_WORKSPACE_API_URL=%s/crashed-workspaces\n", host.BaseUrl().c_str());
      std::printf("ACCOUNT_PAGE_URL=%s\n", host.BaseUrl().c_str());
      std::printf("SYNC_API_URL=%s/sync/v1\n", host.BaseUrl().c_str());
      std::printf("CRASH_REPORT_DSN=%s\n", host.CrashReportDsn().c_str());
      // Piped stdout is fully buffered, so without the flush a reader would see nothing while this
      // thread sits in sigwait.
      std::fflush(stdout);
    }
    std::fprintf(stderr, "korvane-local-services: listening on %s (data in %s)\n", host.BaseUrl().c_str(),
                 options.DataDir.c_str());
    int received = 0;
    sigwait(&stopSignals, &received);
    // join waits for Run to return, so Stop has to come first.
    host.Stop();
    serving.join();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "korvane-local-services: %s\n", e.what());
    return 1;
  }
  return 0;
}
