// Cost of one breadcrumb while the crash reporter holds a full set and keeps its fatal-signal
// report ready, beside keeping the same breadcrumb in a plain ring buffer.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <string>

#include "AppLogic/Diagnostics/FatalSignalReport.h"
#include "AppLogic/Diagnostics/SentryClient.h"
#include "TestSupport/TemporaryFolder.h"

namespace {

using namespace Korvane::Diagnostics;

constexpr std::size_t kHeld = 100;

// What a window activation leaves, built anew each time as the collector does.
SentryBreadcrumb TypicalBreadcrumb() {
  return {"OnWindowActivated CodeActivated", SentryLevel::Info, "appLifeCycle", "user", {}};
}

void BM_AddBreadcrumb(benchmark::State& state) {
  Korvane::Testing::TemporaryFolder folder("korvane-diagnostics-bench");
  SentryOptions options;
  options.dsn = "http://0123456789abcdef@127.0.0.1:1/42";  // nothing is captured, so nothing is sent
  options.maxBreadcrumbs = kHeld;
  options.pendingFolder = folder / "pending";
  auto client = SentryClient::Init(options);
  client->SetUser("tracking-1234567");
  FatalSignalReport::Install(*client, options.pendingFolder);
  for (std::size_t i = 0; i < kHeld; ++i) client->AddBreadcrumb(TypicalBreadcrumb());
  for (auto _ : state) client->AddBreadcrumb(TypicalBreadcrumb());
  FatalSignalReport::Uninstall();
  state.SetLabel("baseline=BM_PushOntoRingBuffer");
}
BENCHMARK(BM_AddBreadcrumb);

// The yardstick: the breadcrumb and its time into a fixed ring of the same size.
void BM_PushOntoRingBuffer(benchmark::State& state) {
  struct Entry {
    double time = 0;
    SentryBreadcrumb breadcrumb;
  };
  static std::array<Entry, kHeld> ring;
  std::size_t next = 0;
  for (auto _ : state) {
    using namespace std::chrono;
    double now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() / 1000.0;
    ring[next] = {now, TypicalBreadcrumb()};
    next = (next + 1) % kHeld;
    benchmark::DoNotOptimize(ring[next].time);
  }
}
BENCHMARK(BM_PushOntoRingBuffer);

}  // namespace
