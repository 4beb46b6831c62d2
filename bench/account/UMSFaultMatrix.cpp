// Runs every fault of the loopback matrix many times against the user-service client with pinned
// jitter and shortened waits, and reports how many requests were answered as designed.
//   korvane_ums_fault_matrix [repetitions=100]
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "AppLogic/Account/CountingHandler.h"
#include "Platform/AppModel/Http/CurlHttpMessageHandler.h"
#include "AppLogic/Account/LocalApplicationSettings.h"
#include "AppLogic/Account/LoopbackServer.h"
#include "AppLogic/Account/UMSClient.h"
#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "Core/Async.h"
#include "Core/ManualDispatcher.h"
#include "Platform/AppModel/ApplicationData.h"

namespace {

using namespace Korvane;
using namespace Korvane::Account;
using namespace std::chrono_literals;
using Korvane::Testing::LoopbackServer;

class LoopbackConfig : public IUserManagementConfig {
public:
  explicit LoopbackConfig(std::string url) : _url(std::move(url)) {}
  std::string UmsApiUrl() const override { return _url; }
  std::string CrashedWorkspaceApiUrl() const override { return {}; }
  std::string AccountPageUrl() const override { return _url; }
  ModelCore::ServiceEnvironment ServiceEnvironment() const override { return ModelCore::ServiceEnvironment::Local; }
  std::optional<ModelCore::ServiceEnvironment> ServiceEnvironmentOverride() const override { return std::nullopt; }
  void SetServiceEnvironmentOverride(std::optional<ModelCore::ServiceEnvironment>) override {}

private:
  std::string _url;
};

class CountingTool : public Analytics::IAnalyticsTool {
public:
  void Setup(const std::string&, const std::string&) override {}
  void LogEvent(const Analytics::Event& e) override {
    if (e.Name() == "http_request_failed") ++failures;
  }
  void UpdateUserID(const std::string&, const std::string&) override {}
  void UpdateInputDevice(ModelCore::InputType) override {}
  void UpdateWorkspaceID(const std::optional<ModelCore::MTProjectID>&) override {}
  void Flush() override {}
  std::atomic<int> failures = 0;
};

using Korvane::Account::Testing::CountingHandler;

int ThreadCount() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  return -1;
}

enum class Outcome { None, Value, ErrorStatus, Json, Canceled, Other };

struct Observed {
  Outcome outcome = Outcome::Other;
  int status = 0;
  std::string message;
};

template <typename T>
Observed Run(ManualDispatcher& dispatcher, Task<T> task) {
  Observed observed;
  if (!dispatcher.RunUntil([&] { return task.IsCompleted(); }, 20s)) return observed;  // a hang
  try {
    observed.outcome = task.Result() ? Outcome::Value : Outcome::None;
  } catch (const KorvaErrorResponseException& e) {
    observed.outcome = Outcome::ErrorStatus;
    observed.status = e.StatusCode();
    observed.message = e.what();
  } catch (const App::JsonException&) {
    observed.outcome = Outcome::Json;
  } catch (const OperationCanceledException&) {
    observed.outcome = Outcome::Canceled;
  } catch (...) {
  }
  return observed;
}

void BreakOffBody(httplib::Response& response) {
  response.set_content_provider(1000, "application/json", [](std::size_t, std::size_t, httplib::DataSink& sink) {
    sink.write("{\"id\":", 6);
    return false;
  });
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;

  std::string pattern = (std::filesystem::temp_directory_path() / "korvane-fault-matrix-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 2;
  setenv("KORVANE_HOME", pattern.c_str(), 1);
  auto dispatcher = std::make_shared<ManualDispatcher>();
  Dispatcher::SetCurrent(dispatcher);
  auto tool = std::make_shared<CountingTool>();
  Analytics::AnalyticsHelper::SetAnalyticsDelegate(tool);
  auto settings = std::make_shared<LocalApplicationSettings>("userPreferences");

  // Warm up the shared pool so that its workers are not counted as leaks.
  {
    auto warm = RunOnThreadPool([] { return 0; });
    dispatcher->RunUntil([&] { return warm.IsCompleted(); });
  }
  const int threadsBefore = ThreadCount();
  auto owned = std::make_unique<LoopbackServer>();
  LoopbackServer& server = *owned;
  const int refusedPort = Korvane::Testing::UnusedLoopbackPort();

  struct Scenario {
    const char* name;
    bool refused;
    std::optional<std::string> refreshToken;
    std::function<void(int call, const httplib::Request&, httplib::Response&)> handler;
    // Whether the client answered as designed: outcome, attempts, tracked failures.
    std::function<bool(const Observed& first, const Observed& second, int attempts, int failures)> correct;
    std::size_t maxResponseBytes = Platform::AppModel::Http::CurlHttpMessageHandler::kMaxResponseBytes;
  };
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
      call = 0;
      tool->failures = 0;
      auto counter = std::make_shared<CountingHandler>(scenario.maxResponseBytes);
      UMSTransportOptions transport;
      transport.Timeout = 100ms;
      transport.PrimaryHandler = counter;
      transport.Random = [] { return 0.5; };
      transport.Wait = [](std::chrono::nanoseconds wait) { std::this_thread::sleep_for(wait / 1000); };
      std::string base = scenario.refused ? "http://127.0.0.1:" + std::to_string(refusedPort) : server.BaseUrl();
      auto client = std::make_shared<UMSClient>(settings, std::make_shared<LoopbackConfig>(base),
                                                scenario.refreshToken, false, transport);
      Observed first = Run(*dispatcher, client->GetProfile());
      Observed second;
      if (std::string_view(scenario.name) == "503 then 200") second = Run(*dispatcher, client->GetProfile());
      if (scenario.correct(first, second, counter->attempts, tool->failures)) ++answered;
    }
    std::printf("%-20s %4d/%-4d\n", scenario.name, answered, repetitions);
    answeredTotal += answered;
    total += repetitions;
  }
  server.Release();
  owned.reset();
  dispatcher->RunUntilIdle();
  const int threadsAfter = ThreadCount();
  std::printf("answered correctly: %d/%d; threads before %d, after %d\n", answeredTotal, total, threadsBefore, threadsAfter);

  Analytics::AnalyticsHelper::SetAnalyticsDelegate(nullptr);
  Dispatcher::SetCurrent(nullptr);
  settings.reset();
  Platform::AppModel::ApplicationData::SetCurrent(nullptr);
  std::filesystem::remove_all(pattern);
  return answeredTotal == total && threadsAfter <= threadsBefore ? 0 : 1;
}
