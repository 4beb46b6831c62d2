/*
 * Gathers a scope of user, contexts and breadcrumbs, builds events from it and sends them as
 * envelopes over HTTP. A capture runs on the caller's thread up to the queue; one worker thread
 * takes envelopes from there, sends them and, by the outcome, drops them or leaves them in the
 * pending folder. Files from earlier runs go through the same queue. _scopeMutex guards the scope
 * and its observers, _queueMutex the queue and the worker's flags, and neither is held during a
 * transfer. The destructor must stop the worker before it saves what is left in the queue.
 */
#include "AppLogic/Diagnostics/SentryClient.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#include "Platform/AppModel/ApplicationData.h"
#include "Platform/AppModel/Http/CurlHttpMessageHandler.h"

namespace Korvane::Diagnostics {

using Foundation::Json;

namespace fs = std::filesystem;

namespace {

double UnixSeconds() {
  using namespace std::chrono;
  // Whole milliseconds divided by a double, so the fraction survives: 1500 ms gives 1.5.
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() / 1000.0;
}

// Also true for empty text, which is why Parse tests the key for emptiness itself. The cast is
// needed because isxdigit is undefined for negative char values.
bool IsHex(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

namespace Http = Platform::AppModel::Http;

// Answers of the service are a few bytes of JSON; a report waits at most this long per attempt.
constexpr std::size_t kMaxAnswerBytes = 64 * 1024;
constexpr std::chrono::milliseconds kSendTimeout{30'000};

}  // namespace

std::string_view ToString(SentryLevel level) {
  switch (level) {
    case SentryLevel::Debug: return "debug";
    case SentryLevel::Info: return "info";
    case SentryLevel::Warning: return "warning";
    case SentryLevel::Error: return "error";
    case SentryLevel::Fatal: return "fatal";
  }
  // Reached only by a value outside the enum. As the switch has no default, a compiler can warn
  // when a new level is not handled.
  return "error";
}

std::optional<SentryDsn> SentryDsn::Parse(std::string_view dsn) {
  SentryDsn result;
  result.text = std::string(dsn);
  std::size_t schemeEnd = dsn.find("://");
  if (schemeEnd == std::string_view::npos) return std::nullopt;
  result.scheme = std::string(dsn.substr(0, schemeEnd));
  if (result.scheme != "https" && result.scheme != "http") return std::nullopt;
  std::string_view rest = dsn.substr(schemeEnd + 3);
  std::size_t at = rest.find('@');
  std::size_t slash = rest.find('/');
  // The first '@' has to come before the first '/', so an '@' that appears only in the path does
  // not pass for the end of the key.
  if (at == std::string_view::npos || slash == std::string_view::npos || at > slash) return std::nullopt;
  std::string_view key = rest.substr(0, at);
  if (std::size_t colon = key.find(':'); colon != std::string_view::npos) key = key.substr(0, colon);  // old secret part
  result.publicKey = std::string(key);
  result.host = std::string(rest.substr(at + 1, slash - at - 1));
  std::string_view path = rest.substr(slash);
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  // The loop above leaves at least the leading '/', so rfind always finds one. "/sub/7/" gives
  // prefix "/sub" and project "7", "/7" gives an empty prefix, and "/" gives an empty project,
  // which is refused below.
  std::size_t last = path.rfind('/');
  result.projectId = std::string(path.substr(last + 1));
  result.pathPrefix = std::string(path.substr(0, last));
  // A second '@' before the path ends up in the host and is refused here.
  bool hostOk = !result.host.empty() && result.host.find_first_of(" /?#@") == std::string::npos;
  bool projectOk = !result.projectId.empty() && std::all_of(result.projectId.begin(), result.projectId.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
  });
  if (result.publicKey.empty() || !IsHex(result.publicKey) || !hostOk || !projectOk) return std::nullopt;
  // The prefix goes into the URL unchanged; a '?' or '#' in it would turn the "/api/" part behind
  // it into a query or fragment.
  if (result.pathPrefix.find_first_of(" ?#") != std::string::npos) return std::nullopt;
  return result;
}

// pathPrefix is empty or starts with '/', so it can follow the host directly.
std::string SentryDsn::EnvelopeUrl() const {
  return scheme + "://" + host + pathPrefix + "/api/" + projectId + "/envelope/";
}

std::shared_ptr<SentryClient> SentryClient::Init(SentryOptions options) {
  auto dsn = SentryDsn::Parse(options.dsn);
  if (!dsn) return nullptr;
  // Parse copied its parts into strings of its own, so moving the options now leaves the DSN
  // intact.
  return std::make_shared<SentryClient>(std::move(options), std::move(*dsn));
}

SentryClient::SentryClient(SentryOptions options, SentryDsn dsn)
    : _options(std::move(options)),
      _dsn(std::move(dsn)),
      _httpClient(std::make_shared<Http::CurlHttpMessageHandler>(kMaxAnswerBytes), kSendTimeout) {
  _httpClient.AddDefaultHeader("X-Sentry-Auth", "Sentry sentry_key=" + _dsn.publicKey +
                                                    ", sentry_version=7, sentry_client=" + std::string(kClientName));
  // Started last, when the members and the auth header that the worker uses are ready.
  _worker = std::thread([this] { Worker(); });
}

SentryClient::~SentryClient() {
  {
    // Set under the lock, or the worker could test the flag, miss the change and then sleep
    // through the notification.
    std::lock_guard lock(_queueMutex);
    _stopping = true;
  }
  // Ends a transfer in progress, so the join need not wait out the send timeout. Send reports it
  // as Failed, and the worker then keeps that envelope.
  _abortTransfers.Cancel();
  _queueChanged.notify_all();
  // From here on no worker touches _queue, so it is read without the lock. KeepPending skips
  // envelopes that came from a file, as that file is still in place.
  _worker.join();
  // Whatever was not sent waits for the next start.
  for (const auto& envelope : _queue) KeepPending(envelope);
}

std::string SentryClient::NewEventId() {
  // One generator for each thread, so ids can be made at the same time without a lock.
  thread_local std::mt19937_64 random(std::random_device{}());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id(32, '0');
  for (std::size_t i = 0; i < id.size(); i += 16) {
    std::uint64_t bits = random();
    // Two draws of 64 bits fill 16 digits each, lowest four bits first: a draw of 0x1F starts with
    // "f1".
    for (std::size_t j = 0; j < 16; ++j) id[i + j] = kHex[(bits >> (4 * j)) & 0xF];
  }
  return id;
}

void SentryClient::SetUser(std::string id) {
  {
    std::lock_guard lock(_scopeMutex);
    _userId = std::move(id);
  }
  // Called after the block has released the lock, because ScopeChanged takes the same mutex, which
  // is not recursive.
  ScopeChanged();
}

void SentryClient::SetContext(const std::string& name, Json context) {
  {
    std::lock_guard lock(_scopeMutex);
    // Replaces a context of the same name as a whole; nothing is merged.
    _contexts[name] = std::move(context);
  }
  ScopeChanged();
}

void SentryClient::AddBreadcrumb(SentryBreadcrumb breadcrumb) {
  std::lock_guard lock(_scopeMutex);
  const auto& [time, added] = _breadcrumbs.emplace_back(UnixSeconds(), std::move(breadcrumb));
  // Runs before the trimming, since `added` refers into the deque and with a limit of 0 the new
  // breadcrumb itself is popped. The lock held throughout gives the observer the same order as the
  // deque.
  if (_breadcrumbObserver) _breadcrumbObserver(time, added);
  while (_breadcrumbs.size() > _options.maxBreadcrumbs) _breadcrumbs.pop_front();
}

void SentryClient::SetBreadcrumbObserver(BreadcrumbObserver observer) {
  // Setting and replaying under one lock means a breadcrumb added by another thread is either
  // replayed or reported as new, never both and never missed.
  std::lock_guard lock(_scopeMutex);
  _breadcrumbObserver = std::move(observer);
  if (_breadcrumbObserver)
    for (const auto& [time, crumb] : _breadcrumbs) _breadcrumbObserver(time, crumb);
}

std::vector<SentryBreadcrumb> SentryClient::Breadcrumbs() const {
  std::lock_guard lock(_scopeMutex);
  std::vector<SentryBreadcrumb> result;
  for (const auto& [time, crumb] : _breadcrumbs) result.push_back(crumb);
  return result;
}

void SentryClient::SetScopeObserver(std::function<void(const SentryClient&)> observer) {
  {
    std::lock_guard lock(_scopeMutex);
    _scopeObserver = std::move(observer);
  }
  // Calls the new observer at once, so it starts with the current scope.
  ScopeChanged();
}

void SentryClient::ScopeChanged() {
  std::function<void(const SentryClient&)> observer;
  {
    std::lock_guard lock(_scopeMutex);
    // The observer is copied and then called without the lock, because it may call BuildEvent,
    // which takes it. In return, changes on two threads can run it at the same time, and one that
    // was just replaced may still get a last call.
    observer = _scopeObserver;
  }
  if (observer) observer(*this);
}

Json SentryClient::BuildEvent(const std::string& eventId, SentryLevel level, bool withBreadcrumbs) const {
  Json event;
  event["event_id"] = eventId;
  event["timestamp"] = UnixSeconds();
  event["platform"] = "native";
  event["level"] = ToString(level);
  event["release"] = _options.release;
  event["environment"] = _options.environment;
  event["sdk"] = {{"name", "korvane.crash-reporter"}, {"version", "1.0"}};
  // Locked only for the scope, as the options above do not change after construction. A caller
  // that already holds this lock, such as a breadcrumb observer, would deadlock here.
  std::lock_guard lock(_scopeMutex);
  if (_userId) event["user"] = {{"id", *_userId}};
  if (!_contexts.empty()) {
    Json contexts = Json::object();
    for (const auto& [name, value] : _contexts) contexts[name] = value;
    event["contexts"] = std::move(contexts);
  }
  // Without breadcrumbs, or with none held, the key is left out instead of being an empty list.
  // AppendBreadcrumbJson can render them separately; a change to the fields below has to be made
  // there too.
  if (withBreadcrumbs && !_breadcrumbs.empty()) {
    Json values = Json::array();
    for (const auto& [time, crumb] : _breadcrumbs) {
      Json item;
      item["timestamp"] = time;
      item["type"] = crumb.type;
      if (crumb.category) item["category"] = *crumb.category;
      item["level"] = ToString(crumb.level);
      item["message"] = crumb.message;
      if (!crumb.data.empty()) item["data"] = crumb.data;
      values.push_back(std::move(item));
    }
    event["breadcrumbs"] = {{"values", std::move(values)}};
  }
  return event;
}

namespace {

// The UTF-8 sequence at `at`: its length when complete, or else the length of its longest
// well-formed start, which is replaced as one character (as the document dump does).
struct Utf8Sequence {
  std::size_t length;
  bool complete;
};
Utf8Sequence ReadUtf8Sequence(std::string_view text, std::size_t at) {
  auto lead = static_cast<unsigned char>(text[at]);
  std::size_t need = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  // A stray continuation byte (0x80 to 0xBF), 0xC0, 0xC1 or anything from 0xF5 up cannot start a
  // sequence and is replaced alone.
  if (need == 0) return {1, false};
  std::size_t length = 1;
  // Stops at the first byte that does not fit or at the end of the text. For E2 82 followed by
  // 'a', three bytes are needed but the length stays 2, so those two become one replacement and
  // 'a' is read afresh.
  while (length < need && at + length < text.size()) {
    auto c = static_cast<unsigned char>(text[at + length]);
    unsigned char low = 0x80, high = 0xBF;
    if (length == 1) {  // no overlong forms, surrogates or code points beyond U+10FFFF
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    }
    if (c < low || c > high) break;
    ++length;
  }
  return {length, length == need};
}

// A JSON string; bytes that are not UTF-8 become U+FFFD, as the document dump's replace mode does.
void AppendJsonString(std::string& out, std::string_view text) {
  using namespace std::string_view_literals;  // no strlen on every piece
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  // Bytes from 0x80 up are not plain, so they go through the UTF-8 check below.
  auto plain = [](unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; };
  for (std::size_t i = 0; i < text.size();) {
    // Most text needs no escaping: copy it a run at a time.
    std::size_t run = i;
    while (run < text.size() && plain(static_cast<unsigned char>(text[run]))) ++run;
    out.append(text.data() + i, run - i);
    i = run;
    if (i == text.size()) break;
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      auto [length, complete] = ReadUtf8Sequence(text, i);
      if (complete)
        out.append(text.substr(i, length));
      else
        out += "\\ufffd"sv;
      // The length is at least 1 even for a bad byte, so the loop always advances.
      i += length;
      continue;
    }
    switch (c) {
      case '"': out += "\\\""sv; break;
      case '\\': out += "\\\\"sv; break;
      case '\b': out += "\\b"sv; break;
      case '\f': out += "\\f"sv; break;
      case '\n': out += "\\n"sv; break;
      case '\r': out += "\\r"sv; break;
      case '\t': out += "\\t"sv; break;
      default:  // the other control characters
        out += "\\u00"sv;
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
    ++i;
  }
  out += '"';
}

}  // namespace

void SentryClient::AppendBreadcrumbJson(std::string& out, double unixSeconds, const SentryBreadcrumb& breadcrumb) {
  using namespace std::string_view_literals;
  char number[32];
  // Writes the shortest digits that read back as the same double, independent of the locale, and
  // the buffer has ample room for them.
  auto [end, ec] = std::to_chars(number, number + sizeof(number), unixSeconds);
  out += "{\"timestamp\":"sv;
  // On failure the range is empty and the '0' below stands in, so the JSON stays well formed.
  out.append(number, ec == std::errc() ? end : number);
  if (ec != std::errc()) out += '0';
  out += ",\"type\":"sv;
  AppendJsonString(out, breadcrumb.type);
  if (breadcrumb.category) {
    out += ",\"category\":"sv;
    AppendJsonString(out, *breadcrumb.category);
  }
  out += ",\"level\":"sv;
  AppendJsonString(out, ToString(breadcrumb.level));
  out += ",\"message\":"sv;
  AppendJsonString(out, breadcrumb.message);
  if (!breadcrumb.data.empty()) {
    out += ",\"data\":{"sv;
    bool first = true;
    for (const auto& [key, value] : breadcrumb.data) {
      if (!first) out += ',';
      first = false;
      AppendJsonString(out, key);
      out += ':';
      AppendJsonString(out, value);
    }
    out += '}';
  }
  out += '}';
}

std::string SentryClient::EnvelopeHeader(const std::string& eventId) const {
  // Dumped without indentation, so it stays on one line, as the envelope's line breaks separate
  // its parts.
  return Json{{"event_id", eventId}, {"dsn", _dsn.text}}.dump();
}

std::string SentryClient::CaptureException(const ExceptionInfo& exception, SentryLevel level,
                                           const std::map<std::string, Json>& extraContexts) {
  // Made first because the event and the envelope header must carry the same id.
  std::string eventId = NewEventId();
  Json event = BuildEvent(eventId, level);
  // Overrides a scope context of the same name, for this event only. Indexing creates "contexts"
  // when the scope had none.
  for (const auto& [name, value] : extraContexts) event["contexts"][name] = value;
  Json value = {{"type", exception.type}, {"value", exception.value}};
  // `handled` is sent only together with a mechanism; without one it has no effect.
  if (!exception.mechanism.empty())
    value["mechanism"] = {{"type", exception.mechanism}, {"handled", exception.handled}};
  // Oldest first: the innermost cause, the exception itself last.
  Json values = Json::array();
  // With nested holding A then B, and E as the exception itself, the values become B, A, E.
  for (auto cause = exception.nested.rbegin(); cause != exception.nested.rend(); ++cause)
    values.push_back({{"type", cause->first}, {"value", cause->second}});
  values.push_back(std::move(value));
  event["exception"] = {{"values", std::move(values)}};
  return Capture(std::move(event), eventId);
}

std::string SentryClient::CaptureMessage(const std::string& message, SentryLevel level) {
  std::string eventId = NewEventId();
  Json event = BuildEvent(eventId, level);
  event["message"] = {{"formatted", message}};
  return Capture(std::move(event), eventId);
}

std::string SentryClient::Capture(Json event, const std::string& eventId) {
  std::string payload;
  try {
    // With `replace`, text that is not UTF-8 does not throw, so one bad string does not cost the
    // whole report.
    payload = event.dump(-1, ' ', false, Json::error_handler_t::replace);
  } catch (const std::exception& e) {
    Diagnostic(SentryLevel::Error, std::string("The crash report could not be serialised: ") + e.what());
    return {};
  }
  Envelope envelope;
  // Three lines: the envelope header, the item header and the payload. The length counts the
  // payload's bytes without the line break that follows.
  envelope.body = EnvelopeHeader(eventId) + "\n" +
                  Json{{"type", "event"}, {"length", payload.size()}, {"content_type", "application/json"}}.dump() +
                  "\n" + payload + "\n";
  envelope.nameForPending = eventId + std::string(kEnvelopeSuffix);
  Enqueue(std::move(envelope));
  return eventId;
}

void SentryClient::Enqueue(Envelope envelope) {
  {
    std::lock_guard lock(_queueMutex);
    _queue.push_back(std::move(envelope));
  }
  // Flush waits on the same condition, so waking a single thread could wake a flusher and leave
  // the worker asleep.
  _queueChanged.notify_all();
}

bool SentryClient::Flush(std::int64_t timeoutMs) {
  std::unique_lock lock(_queueMutex);
  // An empty queue is not enough: the worker takes an envelope out before sending it, and _busy
  // covers that time. Envelopes put into the pending folder count as handled too.
  return _queueChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return _queue.empty() && !_busy; });
}

std::size_t SentryClient::SendPendingEnvelopes() {
  if (_options.pendingFolder.empty()) return 0;
  std::error_code ec;
  std::vector<fs::path> files;
  // With an error code, a missing folder gives an empty loop instead of an exception. Paths are
  // collected before anything is queued, as the worker may delete files from the folder once they
  // are.
  for (const auto& entry : fs::directory_iterator(_options.pendingFolder, ec)) {
    std::string name = entry.path().filename().string();
    if (entry.is_regular_file(ec) && name.ends_with(kEnvelopeSuffix)) files.push_back(entry.path());
  }
  // Sorted by path, not by age.
  std::sort(files.begin(), files.end());
  std::size_t crashes = 0;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream body;
    body << in.rdbuf();
    // The crash suffix itself ends in ".envelope", so these files passed the filter above as well.
    if (file.filename().string().ends_with(kCrashEnvelopeSuffix)) ++crashes;
    // Naming the file makes the worker delete it after delivery or refusal, and leave it where it
    // is otherwise.
    Enqueue({body.str(), file, file.filename().string()});
  }
  return crashes;
}

void SentryClient::Worker() {
  std::unique_lock lock(_queueMutex);
  while (true) {
    _queueChanged.wait(lock, [this] { return _stopping || !_queue.empty(); });
    // Tested before the queue is touched: on stopping, the remaining envelopes are left to the
    // destructor.
    if (_stopping) return;
    Envelope envelope = std::move(_queue.front());
    _queue.pop_front();
    _busy = true;
    bool rateLimited = std::chrono::steady_clock::now() < _rateLimitedUntil;
    lock.unlock();

    // Stays as it is while a rate limit runs, so the envelope is put aside without a request.
    SendOutcome outcome = SendOutcome::RateLimited;
    std::optional<std::int64_t> retryAfter;
    if (!rateLimited) outcome = Send(envelope.body, retryAfter);
    switch (outcome) {
      case SendOutcome::Delivered:
      case SendOutcome::Rejected:  // the service will never take it; keeping it would retry forever
        // An envelope without a file lives only in memory and is simply dropped.
        if (envelope.file) {
          std::error_code ec;
          fs::remove(*envelope.file, ec);
        }
        break;
      case SendOutcome::RateLimited:
      case SendOutcome::Failed:
        // One that has a file is already on disk and waits there for a later start.
        if (!envelope.file) KeepPending(envelope);
        break;
    }

    lock.lock();
    // After a Retry-After of 120, envelopes taken up in the next 120 seconds go to the pending
    // folder, not to the service.
    if (retryAfter) _rateLimitedUntil = std::chrono::steady_clock::now() + std::chrono::seconds(*retryAfter);
    _busy = false;
    // Wakes Flush, which can return only now that _busy is cleared.
    _queueChanged.notify_all();
  }
}

// Runs on the worker, or in the destructor after the join, so two calls never overlap on the
// folder.
void SentryClient::KeepPending(const Envelope& envelope) {
  if (_options.pendingFolder.empty() || envelope.file) return;
  std::error_code ec;
  // Reports carry the user's id and what was on screen: for the user's eyes only.
  Platform::AppModel::ApplicationData::TryCreatePrivateFolder(_options.pendingFolder);
  // Bounded: the oldest envelopes go first.
  std::vector<fs::path> existing;
  for (const auto& entry : fs::directory_iterator(_options.pendingFolder, ec))
    if (entry.path().filename().string().ends_with(kEnvelopeSuffix)) existing.push_back(entry.path());
  if (existing.size() >= kMaxPendingEnvelopes) {
    std::sort(existing.begin(), existing.end(), [](const fs::path& a, const fs::path& b) {
      std::error_code e;
      // A file whose time cannot be read gets the earliest possible time and is therefore removed
      // first.
      return fs::last_write_time(a, e) < fs::last_write_time(b, e);
    });
    // Makes room for the new envelope as well: with a limit of 20, 20 files lose one and 22 lose
    // three, leaving 19.
    for (std::size_t i = 0; i + kMaxPendingEnvelopes <= existing.size(); ++i) fs::remove(existing[i], ec);
  }
  fs::path target = _options.pendingFolder / envelope.nameForPending;
  // Written under a name that lacks the envelope suffix, so SendPendingEnvelopes does not pick up
  // a half-written report.
  fs::path partial = target;
  partial += ".part";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    // Narrowed to the owner while the file is still empty.
    fs::permissions(partial, fs::perms::owner_read | fs::perms::owner_write, ec);
    out << envelope.body;
    if (!out) {
      Diagnostic(SentryLevel::Error, "The crash report could not be kept for later: " + partial.string());
      return;
    }
  }
  // The block above has closed the stream, so the buffered content is written out before the file
  // gets its final name.
  fs::rename(partial, target, ec);
}

namespace {

// Seconds from a Retry-After answer header; none when it is not a number of seconds.
std::optional<std::int64_t> RetryAfterSeconds(const Http::HttpResponseMessage& response) {
  auto value = response.Header("Retry-After");
  if (!value) return std::nullopt;
  std::int64_t seconds = 0;
  auto [end, ec] = std::from_chars(value->data(), value->data() + value->size(), seconds);
  // The date form of the header fails to parse as a number and ends here, so Send falls back to
  // its default.
  if (ec != std::errc() || seconds < 0) return std::nullopt;
  // Capped at one day: 100000 becomes 86400.
  return std::min<std::int64_t>(seconds, 24 * 3600);
}

}  // namespace

SentryClient::SendOutcome SentryClient::Send(const std::string& body, std::optional<std::int64_t>& retryAfterSeconds) {
  Http::HttpRequestMessage request;
  request.Method = Http::HttpMethod::Post;
  request.RequestUri = _dsn.EnvelopeUrl();
  request.Content = body;
  request.ContentType = "application/x-sentry-envelope";
  Http::HttpResponseMessage response;
  // An exception that left the worker thread would end the process, so both kinds become Failed
  // and the envelope is kept.
  try {
    response = _httpClient.Send(std::move(request), _abortTransfers.Token());
  } catch (const Http::HttpRequestException& e) {
    Diagnostic(SentryLevel::Error, std::string("Sending the crash report failed: ") + e.what());
    return SendOutcome::Failed;
  } catch (const OperationCanceledException& e) {
    Diagnostic(SentryLevel::Error, std::string("Sending the crash report failed: ") + e.what());
    return SendOutcome::Failed;
  }
  const int status = response.StatusCode;
  if (status == 429) {
    // A 429 without a usable header pauses sending for 60 seconds.
    retryAfterSeconds = RetryAfterSeconds(response).value_or(60);
    return SendOutcome::RateLimited;
  }
  if (response.IsSuccessStatusCode()) return SendOutcome::Delivered;
  Diagnostic(SentryLevel::Error, "The crash-report service refused the report: HTTP " + std::to_string(status));
  // A server error may pass, so the report is kept for a later start. Another refusal, such as
  // 400, would come again for the same body, so the worker discards it.
  return status >= 500 ? SendOutcome::Failed : SendOutcome::Rejected;
}

void SentryClient::Diagnostic(SentryLevel level, const std::string& message) const {
  // The logger is optional and runs on the thread that met the failure, which may be the worker or
  // one that captures an event.
  if (_options.diagnosticLogger) _options.diagnosticLogger(level, message);
}

}  // namespace Korvane::Diagnostics
