// Runs every fault of the loopback matrix many times against the user-service client with pinned
// jitter and shortened waits, and reports how many requests were answered as designed. With
// --local-services, the rows that need no injected fault also run against that real program.
//   korvane_ums_fault_matrix [repetitions=100] [--local-services PATH]
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <thread>

#include "AppLogic/Account/Pkce.h"
#include "AppLogic/Account/UMSClient.h"
#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Preferences/LocalApplicationSettings.h"
#include "Core/Async.h"
#include "Core/ManualDispatcher.h"
#include "Platform/AppModel/ApplicationData.h"
#include "Platform/AppModel/Http/CurlHttpMessageHandler.h"
#include "TestSupport/CountingHandler.h"
#include "TestSupport/FakeUserManagementConfig.h"
#include "TestSupport/LocalServicesProcess.h"
#include "TestSupport/LoopbackServer.h"
#include "TestSupport/RecordingAnalyticsTool.h"
#include "TestSupport/TemporaryHome.h"

namespace {

using namespace Korvane;
using namespace Korvane::Account;
using namespace std::chrono_literals;
using Korvane::Testing::LoopbackServer;

using Korvane::Analytics::Testing::RecordingAnalyticsTool;
using Korvane::Testing::FakeUserManagementConfig;

using Korvane::Account::Testing::CountingHandler;

// Both suites measure in the same way: each attempt gets a new client and a new CountingHandler,
// Run pumps the ManualDispatcher until the request completes and reduces it to an Observed, and a
// predicate judges that together with the attempts and the recorded http_request_failed events.
// main installs the dispatcher and the recording tool before it makes a client, drives the
// in-process server through its scenarios, and then, if asked, runs the rows against the real
// program. Both suites add to the same totals. The exit code depends on those totals and on thread
// counts taken before and after, so the in-process server must be gone by the second count.
int ThreadCount() {
  std::ifstream status("/proc/self/status");
  std::string line;
  // The prefix is 8 characters long, and stoi skips the whitespace after it, so "Threads:\t7"
  // gives 7.
  while (std::getline(status, line))
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  return -1;
}

// None is a completed task with an empty result, Value one that holds something. Json and Other
// are accepted by no predicate below, so either of them counts as a wrong answer.
enum class Outcome { None, Value, ErrorStatus, Json, Canceled, Other };

// The default is Other, so a request that hangs, or a second request that is not sent, cannot pass
// for a real outcome. status and message are filled only for ErrorStatus.
struct Observed {
  Outcome outcome = Outcome::Other;
  int status = 0;
  std::string message;
};

template <typename T>
Observed Run(ManualDispatcher& dispatcher, Task<T> task) {
  Observed observed;
  // The client's continuations need this thread to pump the dispatcher, so blocking on the task
  // instead could wait forever. After 20 seconds the attempt is given up as Other and the matrix
  // goes on.
  if (!dispatcher.RunUntil([&] { return task.IsCompleted(); }, 20s)) return observed;  // a hang
  try {
    // Result() rethrows what the task failed with, so the handlers below sort failures by
    // exception type. An exception of another type is swallowed and leaves Other, so one odd
    // failure costs one attempt and not the whole run.
    observed.outcome = task.Result() ? Outcome::Value : Outcome::None;
  } catch (const KorvaErrorResponseException& e) {
    observed.outcome = Outcome::ErrorStatus;
    observed.status = e.StatusCode();
    observed.message = e.what();
  } catch (const Foundation::JsonException&) {
    observed.outcome = Outcome::Json;
  } catch (const OperationCanceledException&) {
    observed.outcome = Outcome::Canceled;
  } catch (...) {
  }
  return observed;
}

// Announces 1000 bytes, sends the 6 of {"id": and returns false, which makes httplib drop the
// connection. The client has then seen a good status and the start of a body that never completes.
void BreakOffBody(httplib::Response& response) {
  response.set_content_provider(1000, "application/json", [](std::size_t, std::size_t, httplib::DataSink& sink) {
    sink.write("{\"id\":", 6);
    return false;
  });
}

UMSTransportOptions FastTransport(std::shared_ptr<CountingHandler> counter) {
  UMSTransportOptions transport;
  transport.Timeout = 2s;
  transport.PrimaryHandler = std::move(counter);
  // A constant in place of random jitter makes the backoff the same in every repetition.
  transport.Random = [] { return 0.5; };
  // Waits are cut to a thousandth, so a backoff of 1 s sleeps for 1 ms. The retries still happen
  // and are counted.
  transport.Wait = [](std::chrono::nanoseconds wait) { std::this_thread::sleep_for(wait / 1000); };
  return transport;
}

// The rows without an injected fault, against the real service: a signed-in client (401, refresh,
// retry), a refresh token the service rotated away, the user's own properties
// and another user's.
bool RunAgainstLocalServices(const std::string& program, int repetitions, ManualDispatcher& dispatcher,
                             RecordingAnalyticsTool& tool, const std::filesystem::path& folder, int& answeredTotal, int& total) {
  Korvane::Testing::LocalServicesProcess service(program, (folder / "local-services").string());
  // Returning false here, or at a failed sign-up step below, makes main exit with 1 even if every
  // loopback fault was answered correctly.
  if (service.BaseUrl().empty()) {
    std::printf("korvane-local-services did not start\n");
    return false;
  }
  auto config = std::make_shared<FakeUserManagementConfig>(service.BaseUrl(), service.BaseUrl(), ModelCore::ServiceEnvironment::Local);
  // These settings have their own name, apart from main's "userPreferences", and are shared by the
  // sign-in client and the clients of every row, which is how the refresh token passes from one to
  // the next.
  auto settings = std::make_shared<Preferences::LocalApplicationSettings>("localServicesMatrix");

  // One sign-up through the account page, then the client's own code exchange.
  const std::string verifier = Pkce::CreateCodeVerifier();
  const std::string challenge = Pkce::CreateCodeChallenge(verifier);
  const std::string port = service.BaseUrl().substr(service.BaseUrl().rfind(':') + 1);
  httplib::Client browser("127.0.0.1", std::stoi(port));
  auto page = browser.Get("/auth/app?code_challenge=" + challenge + "&signup=true");
  std::smatch token;
  // The match results hold iterators into this string, so it has to be a named variable that lives
  // as long as token is read. A failed request gives an empty body, which the search then rejects.
  const std::string body = page ? page->body : std::string();
  // The raw string needs the delimiter re because the pattern itself contains )" and would
  // otherwise end there.
  if (!std::regex_search(body, token, std::regex(R"re(name="form_token" value="([^"]+)")re"))) return false;
  auto posted = browser.Post("/auth/app/signup", httplib::Params{{"form_token", token[1]}, {"code_challenge", challenge},
                                                                 {"email", "matrix@example.test"}, {"name", "Matrix"},
                                                                 {"password", "fault matrix"}});
  std::smatch returned;
  const std::string location = posted ? posted->get_header_value("Location") : std::string();
  // The redirect carries both values needed for the exchange: "auth/app/42?code=abc&x=1" gives
  // user id 42 and code abc. A missing or different Location ends the run here.
  if (!std::regex_search(location, returned, std::regex(R"(auth/app/(\d+)\?code=([^&]+))"))) return false;
  auto signIn = std::make_shared<UMSClient>(settings, config, std::nullopt, false,
                                            FastTransport(std::make_shared<CountingHandler>()));
  auto login = signIn->LoginWithOAuth(std::stoll(returned[1]), returned[2], verifier);
  // The order of the tests matters: Result() is read only once the task has completed without a
  // fault, since it would otherwise throw out of this function.
  if (!dispatcher.RunUntil([&] { return login.IsCompleted(); }, 20s) || login.IsFaulted() || !login.Result()) return false;
  const std::string userId = returned[1];
  // The first row's first refresh rotates this one away.
  const std::optional<std::string> rotatedAway = login.Result()->RefreshToken;

  struct Row {
    const char* name;
    std::function<Observed(std::shared_ptr<UMSClient>)> send;
    // attempts counts every request the client sent, refreshes included. Three means the first
    // request, the refresh and the retry; two means that the refresh itself was refused and
    // nothing was retried.
    std::function<bool(const Observed&, int attempts, int failures)> correct;
    // Only the rotated-away row turns this off, to hand its client an old token instead of the
    // stored one.
    bool withStoredToken = true;
  };
  // The order of the rows matters: the second expects a token that is no longer valid, which holds
  // only after a client of the first row has refreshed. At least one repetition is guaranteed by
  // main.
  const Row rows[] = {
      {"signed in", [&](auto client) { return Run(dispatcher, client->GetProfile()); },
       [](const Observed& o, int attempts, int failures) { return o.outcome == Outcome::Value && attempts == 3 && failures == 0; }},
      {"rotated-away token", [&](auto client) { return Run(dispatcher, client->GetProfile()); },
       [](const Observed& o, int attempts, int failures) {
         return o.outcome == Outcome::ErrorStatus && o.status == 401 && attempts == 2 && failures == 1;
       },
       false},
      {"own properties",
       [&](auto client) { return Run(dispatcher, client->PutAppProperties(userId, AppProperties{}, false)); },
       [](const Observed& o, int attempts, int failures) { return o.outcome == Outcome::Value && attempts == 3 && failures == 0; }},
      {"foreign properties",
       [&](auto client) { return Run(dispatcher, client->PutAppProperties("999", AppProperties{}, false)); },
       [](const Observed& o, int attempts, int failures) {
         // The 403 answers the retry, after the refresh has succeeded, so there are three attempts
         // but only one tracked failure.
         return o.outcome == Outcome::ErrorStatus && o.status == 403 && attempts == 3 && failures == 1;
       }},
  };
  std::printf("against korvane-local-services:\n");
  for (const auto& row : rows) {
    int answered = 0;
    for (int i = 0; i < repetitions; ++i) {
      // Events are cleared for each attempt because the predicate compares an exact number of
      // failures.
      tool.ClearEvents();
      auto counter = std::make_shared<CountingHandler>();
      std::shared_ptr<UMSClient> client;
      if (row.withStoredToken) {
        // The stored refresh token is the latest: each client rotates it for the next.
        auto created = UMSClient::CreateUMSClient(settings, config, false, FastTransport(counter));
        dispatcher.RunUntil([&] { return created.IsCompleted(); }, 20s);
        client = created.Result();
      } else {
        client = std::make_shared<UMSClient>(settings, config, rotatedAway, false, FastTransport(counter));
      }
      Observed observed = row.send(client);
      if (row.correct(observed, counter->attempts, tool.Count("http_request_failed"))) ++answered;
    }
    std::printf("%-20s %4d/%-4d\n", row.name, answered, repetitions);
    answeredTotal += answered;
    total += repetitions;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int repetitions = 100;
  std::string localServices;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--local-services" && i + 1 < argc)
      localServices = argv[++i];
    else
      repetitions = std::max(1, std::atoi(argv[i]));
  }

  // Held in an optional so that it can be removed by hand at the end, after the settings object
  // made under it is gone.
  std::optional<Korvane::Testing::TemporaryHome> home;
  home.emplace("korvane-fault-matrix");
  auto dispatcher = std::make_shared<ManualDispatcher>();
  Dispatcher::SetCurrent(dispatcher);
  auto tool = std::make_shared<RecordingAnalyticsTool>();
  Analytics::AnalyticsHelper::SetAnalyticsDelegate(tool);
  auto settings = std::make_shared<Preferences::LocalApplicationSettings>("userPreferences");

  // Warm up the shared pool so that its workers are not counted as leaks.
  {
    auto warm = RunOnThreadPool([] { return 0; });
    dispatcher->RunUntil([&] { return warm.IsCompleted(); });
  }
  // Taken after the warm-up but before the server starts, so threads of the server that outlive it
  // show up as a rise in the second count.
  const int threadsBefore = ThreadCount();
  // Owned by pointer so that it can be destroyed before the threads are counted again, and not
  // only at the end of main.
  auto owned = std::make_unique<LoopbackServer>();
  LoopbackServer& server = *owned;
  const int refusedPort = Korvane::Testing::UnusedLoopbackPort();

  struct Scenario {
    const char* name;
    bool refused;
    std::optional<std::string> refreshToken;
    // call is the number of the request within one repetition, starting at 1. The refused row can
    // leave this null because its client never reaches the server.
    std::function<void(int call, const httplib::Request&, httplib::Response&)> handler;
    // Whether the client answered as designed: outcome, attempts, tracked failures.
    std::function<bool(const Observed& first, const Observed& second, int attempts, int failures)> correct;
    // Only the last row sets its own limit: 1024 bytes against an answer of 4096 spaces.
    std::size_t maxResponseBytes = Platform::AppModel::Http::CurlHttpMessageHandler::kMaxResponseBytes;
  };
  // Atomic because the server's handlers increment it on other threads while this one resets it.
  std::atomic<int> call = 0;
  const Scenario scenarios[] = {
      {"refused connection", true, "r1", nullptr,
       [](const Observed& o, const Observed&, int attempts, int failures) {
         return o.outcome == Outcome::None && attempts == 6 && failures == 1;
       }},
      {"reset mid-body", false, "r1", [](int, const httplib::Request&, httplib::Response& r) { BreakOffBody(r); },
       [](const Observed& o, const Observed&, int attempts, int failures) {
         return o.outcome == Outcome::None && attempts == 6 && failures == 1;
       }},
      {"500", false, "r1",
       [](int, const httplib::Request& q, httplib::Response& r) {
         if (q.path == "/auth/refresh-token") return r.set_content(R"({"refreshToken":"r","accessToken":"a"})", "application/json");
         r.status = 500;
         r.set_content("down", "text/plain");
       },
       [](const Observed& o, const Observed&, int attempts, int failures) {
         // A single attempt shows that a plain 500 is neither retried nor met with a refresh, and
         // that the body arrives as the exception's message.
         return o.outcome == Outcome::ErrorStatus && o.status == 500 && o.message == "down" && attempts == 1 && failures == 1;
       }},
      {"503 then 200", false, "r1",
       [](int n, const httplib::Request&, httplib::Response& r) {
         if (n == 1) {
           r.status = 503;
           return;
         }
         r.set_content(R"({"id":"u1"})", "application/json");
       },
       [](const Observed& o, const Observed& second, int attempts, int failures) {
         // The client does not retry the 503 itself. The second attempt is the separate GetProfile
         // the loop sends for this row, and the same client must then succeed.
         return o.outcome == Outcome::ErrorStatus && o.status == 503 && second.outcome == Outcome::Value &&
                attempts == 2 && failures == 1;
       }},
      {"garbage JSON", false, "r1",
       [](int, const httplib::Request&, httplib::Response& r) { r.set_content("{\"id\":tru", "application/json"); },
       [](const Observed& o, const Observed&, int attempts, int failures) {
         return o.outcome == Outcome::None && attempts == 1 && failures == 1;
       }},
      {"401 loop", false, "r1",
       [](int, const httplib::Request& q, httplib::Response& r) {
         if (q.path == "/auth/refresh-token") return r.set_content(R"({"refreshToken":"r","accessToken":"a"})", "application/json");
         r.status = 401;
       },
       [](const Observed& o, const Observed&, int attempts, int failures) {
         return o.outcome == Outcome::ErrorStatus && o.status == 401 && o.message.empty() && attempts == 3 &&
                failures == 1;
       }},
      {"slow body", false, "r1",
       [&server](int, const httplib::Request&, httplib::Response& r) {
         r.set_content_provider(1000, "application/json", [&server](std::size_t, std::size_t, httplib::DataSink& sink) {
           sink.write("{\"id\":", 6);
           // The hold of 300 ms outlasts the client's timeout of 100 ms, so the request is cut off
           // in the middle of the body. That must end as a cancellation, with no retry and no
           // tracked failure.
           server.Hold(300ms);
           return false;
         });
       },
       [](const Observed& o, const Observed&, int attempts, int failures) {
         return o.outcome == Outcome::Canceled && attempts == 1 && failures == 0;
       }},
      {"answer over the cap", false, "r1",
       [](int, const httplib::Request&, httplib::Response& r) { r.set_content(std::string(4096, ' '), "application/json"); },
       [](const Observed& o, const Observed&, int attempts, int failures) {
         return o.outcome == Outcome::None && attempts == 1 && failures == 1;
       },
       1024},
  };

  int answeredTotal = 0, total = 0;
  std::printf("%-20s %9s\n", "fault", "correct");
  for (const auto& scenario : scenarios) {
    server.SetHandler([&](const httplib::Request& q, httplib::Response& r) { scenario.handler(++call, q, r); });
    int answered = 0;
    for (int i = 0; i < repetitions; ++i) {
      // Restarts the numbering, without which the 503 row would fail only in its first repetition.
      call = 0;
      tool->ClearEvents();
      auto counter = std::make_shared<CountingHandler>(scenario.maxResponseBytes);
      UMSTransportOptions transport;
      // Much shorter than the 2 s used against the real service, so that the slow body row times
      // out quickly.
      transport.Timeout = 100ms;
      transport.PrimaryHandler = counter;
      transport.Random = [] { return 0.5; };
      transport.Wait = [](std::chrono::nanoseconds wait) { std::this_thread::sleep_for(wait / 1000); };
      std::string base = scenario.refused ? "http://127.0.0.1:" + std::to_string(refusedPort) : server.BaseUrl();
      auto client = std::make_shared<UMSClient>(settings, std::make_shared<FakeUserManagementConfig>(base, base, ModelCore::ServiceEnvironment::Local),
                                                scenario.refreshToken, false, transport);
      Observed first = Run(*dispatcher, client->GetProfile());
      Observed second;
      // For the other rows second keeps its default, and their predicates ignore it.
      if (std::string_view(scenario.name) == "503 then 200") second = Run(*dispatcher, client->GetProfile());
      if (scenario.correct(first, second, counter->attempts, tool->Count("http_request_failed"))) ++answered;
    }
    std::printf("%-20s %4d/%-4d\n", scenario.name, answered, repetitions);
    answeredTotal += answered;
    total += repetitions;
  }
  server.Release();
  owned.reset();
  // Without a path this counts as having run. With one, the four rows add to the totals: at 100
  // repetitions the eight faults give 800 and the rows raise that to 1200.
  bool localServicesRan = localServices.empty() ||
                          RunAgainstLocalServices(localServices, repetitions, *dispatcher, *tool, home->Path(), answeredTotal, total);
  // Runs what is still queued before the threads are counted and the dispatcher is uninstalled.
  dispatcher->RunUntilIdle();
  const int threadsAfter = ThreadCount();
  std::printf("answered correctly: %d/%d; threads before %d, after %d\n", answeredTotal, total, threadsBefore, threadsAfter);

  Analytics::AnalyticsHelper::SetAnalyticsDelegate(nullptr);
  Dispatcher::SetCurrent(nullptr);
  settings.reset();
  home.reset();
  // The conditional applies to the whole conjunction. A thread count below the first is accepted,
  // as only growth points to a leak.
  return localServicesRan && answeredTotal == total && threadsAfter <= threadsBefore ? 0 : 1;
}
