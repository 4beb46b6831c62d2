/*
 * Queues or forwards diagnostic reports, depending on whether a reporter is installed. Both kinds
 * of report pass through one submission path, which looks up the reporter under a mutex and calls
 * it only after releasing that mutex. Without a reporter they wait in a bounded queue, which
 * installing one drains in order.
 */
#include "Platform/AppModel/PlatformDiagnostics.h"

#include <cstdio>
#include <deque>
#include <mutex>
#include <utility>

namespace Korvane::Platform::AppModel {

namespace {

struct PendingReport {
  bool isError;
  std::string category;
  std::string message;
};

// Enough for the start-up path; older reports give way to newer ones.
constexpr std::size_t kMaxPendingReports = 32;

std::mutex g_mutex;
std::shared_ptr<IPlatformDiagnosticsReporter> g_reporter;
std::deque<PendingReport> g_pending;

void Deliver(IPlatformDiagnosticsReporter& reporter, const PendingReport& report) {
  if (report.isError)
    reporter.ReportError(report.category, report.message);
  else
    reporter.AddBreadcrumb(report.category, report.message);
}

void Submit(PendingReport report) {
  std::shared_ptr<IPlatformDiagnosticsReporter> reporter;
  {
    std::lock_guard lock(g_mutex);
    reporter = g_reporter;
    if (!reporter) {
      // With 32 waiting, the 33rd report pushes out the first.
      if (g_pending.size() == kMaxPendingReports) g_pending.pop_front();
      g_pending.push_back(std::move(report));
      return;
    }
  }
  Deliver(*reporter, report);
}

}  // namespace

void PlatformDiagnostics::SetReporter(std::shared_ptr<IPlatformDiagnosticsReporter> reporter) {
  std::deque<PendingReport> pending;
  {
    std::lock_guard lock(g_mutex);
    g_reporter = reporter;
    // Installing null leaves the queue alone, so waiting reports survive until a real reporter
    // comes. The swap lets delivery run unlocked; a reporter that itself submits a report would
    // otherwise deadlock on the mutex.
    if (reporter) pending.swap(g_pending);
  }
  for (const auto& report : pending) Deliver(*reporter, report);
}

void PlatformDiagnostics::AddBreadcrumb(std::string category, std::string message) {
  Submit({false, std::move(category), std::move(message)});
}

void PlatformDiagnostics::ReportError(std::string category, std::string message) {
  // Also for the terminal: the crash reporter may not be running, or may not send.
  std::fprintf(stderr, "korvane: %s: %s\n", category.c_str(), message.c_str());
  Submit({true, std::move(category), std::move(message)});
}

void PlatformDiagnostics::Reset() {
  std::lock_guard lock(g_mutex);
  g_reporter.reset();
  g_pending.clear();
}

}  // namespace Korvane::Platform::AppModel
