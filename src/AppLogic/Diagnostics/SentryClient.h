#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "AppLogic/Foundation/Json.h"
#include "Core/CancellationToken.h"
#include "Platform/AppModel/Http/HttpClient.h"

namespace Korvane::Diagnostics {

using Foundation::Json;

// The parts of a crash-report project address: "https://<public key>@<host>[:port][/<path>]/<project>".
struct SentryDsn {
  std::string scheme;
  std::string publicKey;
  std::string host;  // with ":port" when given
  std::string pathPrefix;
  std::string projectId;
  std::string text;

  // None for anything that is not such an address (http is accepted for local servers).
  static std::optional<SentryDsn> Parse(std::string_view dsn);
  // "<scheme>://<host>[<prefix>]/api/<project>/envelope/"
  std::string EnvelopeUrl() const;
};

enum class SentryLevel { Debug, Info, Warning, Error, Fatal };
std::string_view ToString(SentryLevel level);

struct SentryBreadcrumb {
  std::string message;
  SentryLevel level = SentryLevel::Info;
  std::optional<std::string> category;
  std::string type = "default";
  std::map<std::string, std::string> data;
};

// What the client reports about its own failures (transport errors).
using SentryDiagnosticSink = std::function<void(SentryLevel level, const std::string& message)>;

struct SentryOptions {
  std::string dsn;
  std::string release;
  std::string environment;
  std::size_t maxBreadcrumbs = 100;
  // Where undelivered envelopes wait for the next start, and where a fatal signal leaves its report.
  std::filesystem::path pendingFolder;
  SentryDiagnosticSink diagnosticLogger;
};

// A small client of the crash-report service's envelope protocol. One process-wide scope (user,
// contexts, breadcrumbs) goes with every event. Events are sent in the background, in order; a
// 429 answer stops sending for its Retry-After time, and what cannot be sent (rate limit, no
// network) is kept in the pending folder and sent by a later start. Thread-safe.
class SentryClient {
public:
  static constexpr std::string_view kClientName = "korvane-crash-reporter/1.0";
  static constexpr std::size_t kMaxPendingEnvelopes = 20;

  // None when the DSN is empty or invalid (crash reporting is off then).
  static std::shared_ptr<SentryClient> Init(SentryOptions options);
  ~SentryClient();
  SentryClient(const SentryClient&) = delete;
  SentryClient& operator=(const SentryClient&) = delete;

  const SentryOptions& Options() const { return _options; }
  const SentryDsn& Dsn() const { return _dsn; }

  void SetUser(std::string id);
  void SetContext(const std::string& name, Json context);
  void AddBreadcrumb(SentryBreadcrumb breadcrumb);
  std::vector<SentryBreadcrumb> Breadcrumbs() const;

  struct ExceptionInfo {
    std::string type;
    std::string value;
    std::string mechanism;
    bool handled = true;
    // The exceptions it was thrown with (std::throw_with_nested), as type and value, the one it
    // holds first; each goes into the report before it, as the service chains causes.
    std::vector<std::pair<std::string, std::string>> nested = {};
  };
  // Answers the new event's id, or empty when nothing was captured.
  std::string CaptureException(const ExceptionInfo& exception, SentryLevel level = SentryLevel::Error,
                               const std::map<std::string, Json>& extraContexts = {});
  std::string CaptureMessage(const std::string& message, SentryLevel level);

  // Waits until every captured event was sent or put aside, for at most `timeoutMs`. Answers
  // whether everything was handled in time.
  bool Flush(std::int64_t timeoutMs);

  // Queues the envelopes left in the pending folder by earlier runs. Answers how many there were
  // whose name marks a fatal crash.
  std::size_t SendPendingEnvelopes();
  static constexpr std::string_view kCrashEnvelopeSuffix = ".crash.envelope";
  static constexpr std::string_view kEnvelopeSuffix = ".envelope";

  // The event as it is sent, and its envelope (exposed for the fatal-signal report).
  Json BuildEvent(const std::string& eventId, SentryLevel level, bool withBreadcrumbs = true) const;
  std::string EnvelopeHeader(const std::string& eventId) const;
  static std::string NewEventId();

  // Called with the scope's event whenever the user or a context changes (the fatal-signal report
  // keeps a copy).
  void SetScopeObserver(std::function<void(const SentryClient&)> observer);
  // Called with each new breadcrumb, in order, under the scope's lock (so it must not call back);
  // setting it replays the breadcrumbs held. The fatal-signal report renders each one only once.
  using BreadcrumbObserver = std::function<void(double unixSeconds, const SentryBreadcrumb&)>;
  void SetBreadcrumbObserver(BreadcrumbObserver observer);
  // Appends the breadcrumb as it appears in an event's "breadcrumbs" values: the same JSON as
  // BuildEvent's, written without building a document.
  static void AppendBreadcrumbJson(std::string& out, double unixSeconds, const SentryBreadcrumb& breadcrumb);

  explicit SentryClient(SentryOptions options, SentryDsn dsn);

private:
  struct Envelope {
    std::string body;
    std::optional<std::filesystem::path> file;  // a pending file to delete once delivered
    std::string nameForPending;                 // file name when it has to be kept
  };
  enum class SendOutcome { Delivered, Rejected, RateLimited, Failed };

  std::string Capture(Json event, const std::string& eventId);
  void Enqueue(Envelope envelope);
  void Worker();
  SendOutcome Send(const std::string& body, std::optional<std::int64_t>& retryAfterSeconds);
  void KeepPending(const Envelope& envelope);
  void Diagnostic(SentryLevel level, const std::string& message) const;
  void ScopeChanged();

  SentryOptions _options;
  SentryDsn _dsn;

  mutable std::mutex _scopeMutex;
  std::optional<std::string> _userId;
  std::map<std::string, Json> _contexts;
  std::deque<std::pair<double, SentryBreadcrumb>> _breadcrumbs;
  std::function<void(const SentryClient&)> _scopeObserver;
  BreadcrumbObserver _breadcrumbObserver;

  std::mutex _queueMutex;
  std::condition_variable _queueChanged;
  std::deque<Envelope> _queue;
  bool _busy = false;
  bool _stopping = false;
  Platform::AppModel::Http::HttpClient _httpClient;
  CancellationTokenSource _abortTransfers;  // cancelled when the client stops
  std::chrono::steady_clock::time_point _rateLimitedUntil{};
  std::thread _worker;
};

}  // namespace Korvane::Diagnostics
