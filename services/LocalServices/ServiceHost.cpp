/*
 * Runs a small HTTP service on the loopback address and maps each method and path to a handler.
 * The constructor prepares the data folder, opens the stores and registers the routes. Bind() must
 * come before Run(), because the Host check and the addresses built here use the bound port, and
 * Stop() may come from another thread. A sign-in goes from SignInPage through SignInForm, which
 * puts a one-time code into a korvane: address, to ExchangeCode, which trades that code and its
 * verifier for tokens. A browser session starts instead from a handoff token, which HandoffForm
 * turns into a cookie. JSON handlers answer through Json and JsonError, pages through SendHtml,
 * and handlers check sizes and shapes before they ask a store.
 */
#include "ServiceHost.h"

#include <fcntl.h>
#include <httplib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <thread>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "AccountPages.h"
#include "AppPropertiesRecord.h"
#include "BoundedServer.h"
#include "Cookies.h"
#include "CrashReportStore.h"
#include "FormFields.h"
#include "Crypto.h"
#include "Replies.h"
#include "ServiceStore.h"
#include "SyncStore.h"
#include "ViewLinkStore.h"

namespace Korvane::LocalServices {

namespace fs = std::filesystem;
using httplib::Request;
using httplib::Response;

namespace {

constexpr const char* kJsonType = "application/json; charset=utf-8";
constexpr const char* kHtmlType = "text/html; charset=utf-8";
constexpr const char* kSessionCookie = "korvane_session";
constexpr std::size_t kMaxEmailLength = 254;
// Counted in code points. SignInForm first cuts the name to four times as many bytes, the longest
// UTF-8 form of that many characters.
constexpr std::size_t kMaxNameLength = 100;
// This limit and the next are compared with password.size(), so they count bytes.
constexpr std::size_t kMinPasswordLength = 8;
constexpr std::size_t kMaxPasswordLength = 128;
// Shared by bearer tokens, sign-in codes, handoff tokens and the session cookie. Anything longer
// is turned away before a store sees it.
constexpr std::size_t kMaxTokenLength = 256;
constexpr std::size_t kMaxDeviceIdLength = 128;
constexpr std::size_t kMaxRedirectLength = 2048;

// Wall-clock seconds since the epoch, used when the options bring no clock of their own.
std::int64_t SystemSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The sizes are compared first, so std::equal cannot read past the end of b. The casts are needed
// because std::tolower is undefined for negative char values.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Sets a body along with the status. That body is how the error handler in Route() recognises an
// answer that is already complete and leaves its code and message alone.
void JsonError(Response& response, int status, const std::string& code, const std::string& message) {
  response.status = status;
  nlohmann::json body = {{"code", code}, {"message", message}, {"details", nullptr}, {"requestId", RandomHex(8)}};
  response.set_content(body.dump(), kJsonType);
}

// dump() throws on strings that are not valid UTF-8. Within a handler that ends in the exception
// handler of Route(), which replaces the status set here with 500.
void Json(Response& response, const nlohmann::json& body, int status = 200) {
  response.status = status;
  response.set_content(body.dump(), kJsonType);
}

// The page's style and script elements run only if they carry html.Nonce, so the policy and the
// body must come from the same Html object. form-action names korvane: because the sign-in form is
// answered with a redirect to that scheme, and browsers that apply form-action to redirects would
// otherwise block it.
void SendHtml(Response& response, const AccountPages::Html& html, int status = 200) {
  response.status = status;
  response.set_header("Content-Security-Policy",
                      "default-src 'none'; style-src 'nonce-" + html.Nonce + "'; script-src 'nonce-" + html.Nonce +
                          "'; form-action 'self' korvane:; frame-ancestors 'none'; base-uri 'none'");
  response.set_header("X-Frame-Options", "DENY");
  response.set_content(html.Body, kHtmlType);
}

// Codes for statuses that reach the error handler without a body. Unlisted ones fall into two
// groups: 503 gives INTERNAL_ERROR, 429 gives REQUEST_FAILED.
std::string CodeForStatus(int status) {
  switch (status) {
    case 400: return "BAD_REQUEST";
    case 401: return "UNAUTHORIZED";
    case 403: return "FORBIDDEN";
    case 404: return "NOT_FOUND";
    case 405: return "METHOD_NOT_ALLOWED";
    case 413: return "PAYLOAD_TOO_LARGE";
    case 414: return "URI_TOO_LONG";
    case 421: return "HOST_NOT_ALLOWED";
    default: return status >= 500 ? "INTERNAL_ERROR" : "REQUEST_FAILED";
  }
}

// Returns what follows the scheme: "bearer abc" gives "abc", as the scheme matches in any case. A
// missing header, another scheme and an overlong token all give nullopt, so callers answer them
// alike.
std::optional<std::string> BearerToken(const Request& request) {
  const std::string header = request.get_header_value("Authorization");
  constexpr std::string_view kScheme = "Bearer ";
  // With <=, a header that is just the scheme and its space counts as having no token.
  if (header.size() <= kScheme.size() || !EqualsIgnoreCase(std::string_view(header).substr(0, kScheme.size()), kScheme))
    return std::nullopt;
  std::string token = header.substr(kScheme.size());
  if (token.empty() || token.size() > kMaxTokenLength) return std::nullopt;
  return token;
}

// RFC 7636: 43 to 128 unreserved characters (the challenge of S256 is 43 of them).
bool IsPkceText(std::string_view text) {
  return text.size() >= 43 && text.size() <= 128 && std::all_of(text.begin(), text.end(), [](unsigned char c) {
           return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
         });
}

// Accepts a text only if all of it is a non-negative number. "12a" stops at the "a", so end is not
// the end of the text; "" and "+5" fail to parse; "-1" parses but is refused; a number beyond 64
// bits reports out of range.
std::optional<std::int64_t> ParseId(std::string_view text) {
  std::int64_t id = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
  if (ec != std::errc() || end != text.data() + text.size() || id < 0) return std::nullopt;
  return id;
}

// Gives 0 to 15, or -1 for a character that is no hex digit: 'c' is 'c' - 'a' + 10 = 12. Envelope
// uses only the sign, as a filter.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A missing field and an empty one look the same to the caller. Handlers rely on that and test for
// empty text alone.
std::string Field(const std::map<std::string, std::string>& fields, const char* name) {
  auto found = fields.find(name);
  return found == fields.end() ? std::string() : found->second;
}

// base() of the reverse iterator points just past the last non-space character, so the second
// erase removes only the tail. Text of nothing but spaces is emptied by the first erase, and the
// second then has nothing to do.
std::string Trim(std::string text) {
  auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
  text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
  return text;
}

bool IsValidEmail(std::string_view email) {
  if (email.empty() || email.size() > kMaxEmailLength) return false;
  auto at = email.find('@');
  // npos is tested before at + 1 is used, since npos + 1 wraps to 0 and would search from the
  // start again.
  if (at == 0 || at == std::string_view::npos || email.find('@', at + 1) != std::string_view::npos) return false;
  std::string_view domain = email.substr(at + 1);
  if (domain.empty() || domain.front() == '.' || domain.back() == '.' || domain.find('.') == std::string_view::npos)
    return false;
  // Leaves printable ASCII without the space, so line breaks and non-ASCII letters are refused.
  return std::all_of(email.begin(), email.end(), [](unsigned char c) { return c > 0x20 && c < 0x7f; });
}

// Well-formed UTF-8 without control characters.
bool IsPlainText(std::string_view text) {
  // Walks the text one sequence at a time, and i advances by the length of each sequence, so it
  // always stands on a lead byte.
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the length: 0x41 is 1, 0xC3 >> 5 is 6 so 2, 0xE2 >> 4 is 14
    // so 3, 0xF0 >> 3 is 30 so 4. A continuation byte such as 0x80 matches none and gives 0.
    std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // Catches a sequence cut off by the end of the text before the loop below reads its
    // continuation bytes.
    if (length == 0 || i + length > text.size()) return false;
    if (length == 1 && (c < 0x20 || c == 0x7f)) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) return false;
    if (length == 2 && c < 0xc2) return false;  // overlong
    i += length;
  }
  return true;
}

// Counts the bytes that are not UTF-8 continuations (10xxxxxx). "é" is C3 A9: C3 counts and A9
// does not, which makes one. The result is meaningful only for text that IsPlainText accepted, so
// SignInForm checks that first.
std::size_t CodePoints(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }));
}

// Works byte by byte. Sign-up and log-in both pass the e-mail address through here, so different
// capitals lead to the same account.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// "de-AT" is returned as it is. Text with other characters or more than 35 of them becomes empty
// rather than an error, so a bad language never stops a sign-in.
std::string LanguageTag(const std::string& text) {
  bool ok = !text.empty() && text.size() <= 35 && std::all_of(text.begin(), text.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '-';
  });
  return ok ? text : std::string();
}

// The crash-report client names its key in X-Sentry-Auth ("Sentry sentry_key=…, …") or the query.
std::string EnvelopeKey(const Request& request) {
  // "Sentry sentry_key=abc, sentry_version=7" gives "abc": the key ends at the first comma or
  // space, or at the end of the header. The query is read only when the header names no key.
  const std::string header = request.get_header_value("X-Sentry-Auth");
  constexpr std::string_view kName = "sentry_key=";
  if (auto at = header.find(kName); at != std::string::npos) {
    auto start = at + kName.size();
    auto end = header.find_first_of(", ", start);
    return header.substr(start, end == std::string::npos ? std::string::npos : end - start);
  }
  return request.get_param_value("sentry_key");
}

// The data folder, made if missing: the service's own, so neither a link (whose target another
// user may have chosen) nor a folder of someone else; only it is made owner-only.
void PrepareDataFolder(const fs::path& folder) {
  std::error_code error;
  // is_symlink comes first because exists() follows links, and a link with a missing target would
  // look like a free name.
  if (!fs::is_symlink(folder, error) && !fs::exists(folder, error)) {
    // An error here is not looked at, since the mkdir that follows fails too and reports the
    // reason.
    fs::create_directories(folder.parent_path(), error);
    // mkdir gives the folder its owner-only mode from the start, with no moment of wider access.
    // EEXIST is accepted because another process may have made the folder since the check; the
    // open and the ownership test below then judge it.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
      throw std::runtime_error("Cannot make the data folder " + folder.string() + ": " + std::strerror(errno));
  }
  // The owner is read and the mode set through this one descriptor, so both concern the same
  // folder even if its name is pointed elsewhere meanwhile.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    // O_NOFOLLOW reports a link as ELOOP, but together with O_DIRECTORY the system may say
    // ENOTDIR, which a plain file gives as well. The message therefore names both cases.
    const bool link = errno == ELOOP || errno == ENOTDIR;
    throw std::runtime_error("The data folder " + folder.string() +
                             (link ? " is a symbolic link or no folder" : std::string(": ") + std::strerror(errno)));
  }
  struct stat status {};
  const bool own = ::fstat(fd, &status) == 0 && status.st_uid == ::geteuid();
  // The mode is changed only on a folder that passed the owner test. One that existed with wider
  // rights, say 0755, is narrowed to 0700 here.
  const bool moded = own && ::fchmod(fd, S_IRWXU) == 0;
  ::close(fd);
  // Tested before moded, which is also false for a foreign folder and would give the wrong reason.
  if (!own) throw std::runtime_error("The data folder " + folder.string() + " belongs to another user");
  if (!moded) throw std::runtime_error("Cannot make the data folder " + folder.string() + " owner-only");
}

// The largest body each route takes; methods without a body take none.
std::size_t BodyLimit(std::string_view method, std::string_view path) {
  // The tests below repeat paths registered in Route(), so a change there needs one here too. A
  // form route left out of this list falls through to the JSON limit at the end.
  if (method != "POST" && method != "PUT" && method != "PATCH") return 0;
  if (path.starts_with("/api/")) return ServiceHost::kMaxEnvelope;
  if (path.starts_with("/v/")) return ServiceHost::kMaxFormBody;
  // A part may fill kPartSize completely; the JSON limit on top is margin. Route() sets the same
  // sum as the server's ceiling, so raising one without the other has no full effect.
  if (method == "PUT" && path.starts_with("/sync/v1/uploads/"))
    return static_cast<std::size_t>(SyncStore::kPartSize) + ServiceHost::kMaxJsonBody;
  if (path == "/auth/app/login" || path == "/auth/app/signup" || path == "/login/app" || path == "/account/sign-out")
    return ServiceHost::kMaxFormBody;
  return ServiceHost::kMaxJsonBody;
}

}  // namespace

// The helpers in the unnamed namespace are visible only in this translation unit, so these
// wrappers carry them to the others.
void ReplyJson(Response& response, const nlohmann::json& body, int status) { Json(response, body, status); }
void ReplyJsonError(Response& response, int status, const std::string& code, const std::string& message) {
  JsonError(response, status, code, message);
}
std::optional<std::string> RequestBearerToken(const Request& request) { return BearerToken(request); }

// The order counts: the clock is settled before the stores receive it, the folder is checked
// before anything is opened in it, and the server exists before Route() registers handlers on it.
// Each failing step throws, so a constructed host is complete.
ServiceHost::ServiceHost(ServiceOptions options) : _options(std::move(options)) {
  if (!_options.Clock) _options.Clock = SystemSeconds;
  if (_options.DataDir.empty()) throw std::runtime_error("No data folder given");
  PrepareDataFolder(_options.DataDir);
  // The account, sync and view-link stores are given the same database file. The latter two also
  // get a folder of their own beside it.
  _store = std::make_unique<ServiceStore>(_options.DataDir / "local-services.db", _options.Clock);
  _sync = std::make_unique<SyncStore>(_options.DataDir / "local-services.db", _options.DataDir / "sync", _options.Clock,
                                      _options.SyncQuotaBytes);
  _viewLinks = std::make_unique<ViewLinkStore>(_options.DataDir / "local-services.db", _options.DataDir / "view-links",
                                               _options.Clock, _options.ViewLinkQuotaBytes);
  _crashReports = std::make_unique<CrashReportStore>(_options.DataDir / "crash-reports", _options.MaxCrashReports);
  _crashReportKey = _store->CrashReportKey();
  // The hash of a random password that is kept nowhere. It uses the same iteration count as real
  // accounts, so checking against it in SignInForm takes as long as checking a real one.
  _dummyPasswordHash = HashPassword(RandomToken(), _options.PasswordHashIterations);
  // The limits are copied from the options, but BodyLimit is always replaced by the function
  // above, even if the options set one.
  RequestLimits limits = _options.Limits;
  limits.BodyLimit = BodyLimit;
  _server = std::make_unique<BoundedServer>(std::move(limits));
  Route();
}

// Stop() asks the server to end but does not wait for Run() to return. A thread inside Run() still
// uses this object, so the owner must join it before destroying the host.
ServiceHost::~ServiceHost() { Stop(); }

bool ServiceHost::Bind() {
  if (_options.Port == 0) {
    _port = _server->bind_to_any_port("127.0.0.1");
    return _port > 0;
  }
  if (!_server->bind_to_port("127.0.0.1", _options.Port)) return false;
  _port = _options.Port;
  return true;
}

// _runBegun is set before _stopAsked is read, while Stop() sets _stopAsked before it reads
// _runBegun. Whichever comes second thus sees the other; swapping either pair would leave a gap in
// which a stop is lost.
void ServiceHost::Run() {
  _runBegun = true;
  if (!_stopAsked) _server->listen_after_bind();
  // Set also when listening fails or was skipped, because the loop in Stop() would otherwise wait
  // forever for a server that will not start.
  _runEnded = true;
}

// If Run() has not begun, the loop is skipped and the flag alone does the work. Nothing here
// clears _stopAsked, so a later Run() returns at once and a stopped host cannot be started again.
void ServiceHost::Stop() {
  if (!_server) return;
  _stopAsked = true;
  // The server's stop acts only on a server that listens already: a stop asked just after Run()
  // began (a SIGTERM straight after the start) waits for the listening to begin, or for Run()
  // to give up.
  while (_runBegun && !_runEnded && !_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  _server->stop();
}

std::string ServiceHost::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(_port); }

std::string ServiceHost::CrashReportDsn() const {
  return "http://" + _crashReportKey + "@127.0.0.1:" + std::to_string(_port) + "/" + kCrashReportProject;
}

bool ServiceHost::HostAllowed(const Request& request) const {
  const std::string host = request.get_header_value("Host");
  const std::string port = ":" + std::to_string(_port);
  return host == "127.0.0.1" + port || EqualsIgnoreCase(host, "localhost" + port);
}

void ServiceHost::Route() {
  auto& server = *_server;
  // The ceiling over every route's own limit (BodyLimit): an upload's part and its margin.
  server.set_payload_max_length(static_cast<std::size_t>(SyncStore::kPartSize) + kMaxJsonBody);
  // Runs before a route is chosen, so the host check covers each route and new ones need no check
  // of their own. Handled ends the request with the 421 answer.
  server.set_pre_routing_handler([this](const Request& request, Response& response) {
    if (HostAllowed(request)) return httplib::Server::HandlerResponse::Unhandled;
    JsonError(response, 421, "HOST_NOT_ALLOWED", "This service answers only to its own loopback address");
    return httplib::Server::HandlerResponse::Handled;
  });
  // Statuses the HTTP layer sets itself (no route, oversize body, bad request line) get a body too.
  server.set_error_handler(httplib::Server::HandlerWithResponse([](const Request&, Response& response) {
    // A handler that refused with its own body keeps it; only bare statuses are filled in below.
    if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    const int status = response.status;
    JsonError(response, status, CodeForStatus(status),
              status == 404   ? "There is nothing at this address"
              : status == 413 ? "The request body is too large"
                              : "The request was not understood");
    return httplib::Server::HandlerResponse::Handled;
  }));
  server.set_exception_handler([](const Request&, Response& response, std::exception_ptr failure) {
    std::string what = "unknown error";
    try {
      // Rethrowing is the way to get at the exception's text. A null pointer must not be rethrown,
      // hence the test.
      if (failure) std::rethrow_exception(failure);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    // The details go to stderr only. The client gets a fixed message, since exception texts may
    // hold paths or database errors.
    std::fprintf(stderr, "korvane-local-services: request failed: %s\n", what.c_str());
    JsonError(response, 500, "INTERNAL_ERROR", "The service failed");
  });
  server.set_post_routing_handler([](const Request&, Response& response) {
    response.set_header("X-Content-Type-Options", "nosniff");
    // Answers carry tokens, codes and account data, which no cache should keep.
    response.set_header("Cache-Control", "no-store");
    response.set_header("Referrer-Policy", "no-referrer");
  });
  if (_options.Verbose) {
    // Paths only: queries carry codes and verifiers.
    server.set_logger([](const Request& request, const Response& response) {
      std::fprintf(stderr, "korvane-local-services: %s %s %d\n", request.method.c_str(), request.path.c_str(),
                   response.status);
    });
  }

  // Turns a member function into the callable the server expects. The lambda holds this, so the
  // host must stay at its address while the server can call it.
  auto bind = [this](void (ServiceHost::*handler)(const Request&, Response&)) {
    return [this, handler](const Request& request, Response& response) { (this->*handler)(request, response); };
  };
  server.Get("/auth/app", bind(&ServiceHost::SignInPage));
  // Both forms share one handler; the flag tells sign-up from log-in.
  server.Post("/auth/app/login", [this](const Request& q, Response& r) { SignInForm(q, r, false); });
  server.Post("/auth/app/signup", [this](const Request& q, Response& r) { SignInForm(q, r, true); });
  // Patterns must match the whole path, and the bracketed parts arrive as request.matches[1], [2]
  // and so on. GET /auth/app/login also lands here, as that path is registered for POST alone, and
  // gets 400 because "login" is no number.
  server.Get(R"(/auth/app/([^/]+))", bind(&ServiceHost::ExchangeCode));
  server.Post("/auth/refresh-token", bind(&ServiceHost::RefreshToken));
  server.Post("/auth/logout", bind(&ServiceHost::LogOut));
  server.Post("/auth/handoff", bind(&ServiceHost::Handoff));
  server.Get("/profile-with-device", bind(&ServiceHost::Profile));
  server.Put(R"(/users/([^/]+)/app-properties)", bind(&ServiceHost::AppProperties));
  // The closing /? accepts the path with or without a final slash.
  server.Post(R"(/api/([^/]+)/envelope/?)", bind(&ServiceHost::Envelope));
  server.Get("/sync/v1/designs", bind(&ServiceHost::SyncList));
  server.Post("/sync/v1/designs", bind(&ServiceHost::SyncCreate));
  server.Put(R"(/sync/v1/designs/([^/]+))", bind(&ServiceHost::SyncCommit));
  server.Delete(R"(/sync/v1/designs/([^/]+))", bind(&ServiceHost::SyncDelete));
  server.Get(R"(/sync/v1/designs/([^/]+)/content)", bind(&ServiceHost::SyncContent));
  server.Get(R"(/sync/v1/designs/([^/]+)/thumbnails/([^/]+))", bind(&ServiceHost::SyncThumbnail));
  server.Put(R"(/sync/v1/designs/([^/]+)/view-link)", bind(&ServiceHost::ViewLinkPublish));
  server.Get(R"(/sync/v1/designs/([^/]+)/view-link)", bind(&ServiceHost::ViewLinkGet));
  server.Patch(R"(/sync/v1/designs/([^/]+)/view-link)", bind(&ServiceHost::ViewLinkChange));
  server.Delete(R"(/sync/v1/designs/([^/]+)/view-link)", bind(&ServiceHost::ViewLinkDelete));
  server.Get(R"(/v/([^/]+))", [this](const Request& q, Response& r) { ViewerPage(q, r, false); });
  server.Get(R"(/v/([^/]+)/embed)", [this](const Request& q, Response& r) { ViewerPage(q, r, true); });
  // Group 1 is the link and group 2 the file name, limited to these three forms: "drawing-2"
  // matches, "drawing-" does not. The backslashes keep the dots literal.
  server.Get(R"(/v/([^/]+)/(model\.glb|index\.json|drawing-[0-9]+))", bind(&ServiceHost::ViewerFile));
  server.Post(R"(/v/([^/]+)/unlock)", bind(&ServiceHost::ViewerUnlock));
  server.Get(R"(/viewer/([^/]+))", bind(&ServiceHost::ViewerScript));
  server.Post("/sync/v1/uploads", bind(&ServiceHost::SyncBeginUpload));
  server.Put(R"(/sync/v1/uploads/([^/]+)/parts/([^/]+))", bind(&ServiceHost::SyncPutPart));
  server.Post(R"(/sync/v1/uploads/([^/]+)/complete)", bind(&ServiceHost::SyncCompleteUpload));
  server.Delete(R"(/sync/v1/uploads/([^/]+))", bind(&ServiceHost::SyncDiscardUpload));
  server.Delete(R"(/sync/v1/blobs/([^/]+))", bind(&ServiceHost::SyncDiscardBlob));
  server.Get("/login/app", bind(&ServiceHost::HandoffPage));
  server.Post("/login/app", bind(&ServiceHost::HandoffForm));
  server.Get("/account", bind(&ServiceHost::AccountPage));
  server.Post("/account/sign-out", bind(&ServiceHost::AccountSignOut));
  server.Get("/", [](const Request&, Response& response) { response.set_redirect("/account", 303); });
}

// --- The user service ---

void ServiceHost::ExchangeCode(const Request& request, Response& response) {
  auto id = ParseId(request.matches[1].str());
  const std::string code = request.get_param_value("code");
  const std::string verifier = request.get_param_value("code_verifier");
  if (!id) return JsonError(response, 400, "BAD_REQUEST", "The user number is not a number");
  if (code.empty() || code.size() > kMaxTokenLength) return JsonError(response, 400, "BAD_REQUEST", "No sign-in code");
  if (!IsPkceText(verifier)) return JsonError(response, 400, "BAD_REQUEST", "The code verifier is malformed");
  // An absent header gives an empty string, and a long one is cut rather than refused, so the
  // device id never stops a sign-in.
  std::string device = request.get_header_value("X-Korva-Device-Id").substr(0, kMaxDeviceIdLength);
  auto result = _store->ExchangeCode(*id, code, verifier, device);
  // The store answers with either a SignIn or a Refusal. After this branch returns, the std::get
  // below relies on the Refusal being there.
  if (auto* signIn = std::get_if<SignIn>(&result)) {
    return Json(response, {{"userId", std::to_string(signIn->Account.Id)},
                           {"refreshToken", signIn->Tokens.RefreshToken},
                           {"accessToken", signIn->Tokens.AccessToken},
                           {"email", signIn->Account.Email}});
  }
  switch (std::get<Refusal>(result)) {
    case Refusal::CodeUsed: return JsonError(response, 400, "CODE_ALREADY_USED", "The sign-in code was used already");
    case Refusal::CodeExpired: return JsonError(response, 400, "CODE_EXPIRED", "The sign-in code has expired");
    case Refusal::VerifierMismatch:
      return JsonError(response, 400, "CODE_VERIFIER_MISMATCH", "The code verifier does not match the challenge");
    case Refusal::UnknownUser: return JsonError(response, 404, "USER_NOT_FOUND", "The user does not exist");
    // Shares one answer with an unknown code, so the caller cannot learn that a code exists but
    // belongs to somebody else.
    case Refusal::WrongUser:
    case Refusal::UnknownCode:
    default: return JsonError(response, 400, "INVALID_CODE", "The sign-in code is not valid");
  }
}

void ServiceHost::RefreshToken(const Request& request, Response& response) {
  if (request.body.size() > kMaxJsonBody) return JsonError(response, 413, "PAYLOAD_TOO_LARGE", "The request body is too large");
  // With exceptions off, broken JSON comes back as a discarded value, which the next line turns
  // into a 400 instead of a 500.
  auto body = nlohmann::json::parse(request.body, nullptr, /*allow_exceptions=*/false);
  if (body.is_discarded() || !body.is_object()) return JsonError(response, 400, "INVALID_JSON", "The body is not a JSON object");
  // Stays empty if no string-valued audience is sent. With several spellings the last in key order
  // wins: capitals sort first, so "audience" beats "Audience".
  std::optional<std::string> audience;
  for (const auto& [name, value] : body.items())  // names match ignoring case, as the client reads them
    if (EqualsIgnoreCase(name, "audience") && value.is_string()) audience = Lower(value.get<std::string>());
  // An empty optional differs from both texts, so a missing audience is refused here as well, and
  // *audience below is sure to hold a value.
  if (audience != "app" && audience != "sync")
    return JsonError(response, 400, "INVALID_AUDIENCE", "The audience is neither app nor sync");
  auto token = BearerToken(request);
  if (!token) return JsonError(response, 401, "UNAUTHORIZED", "No refresh token");
  auto result = _store->Refresh(*token, *audience);
  if (auto* tokens = std::get_if<TokenPair>(&result))
    return Json(response, {{"refreshToken", tokens->RefreshToken}, {"accessToken", tokens->AccessToken}});
  JsonError(response, 401, "UNAUTHORIZED", "The refresh token is not valid");
}

// A missing token and one the store rejects get the same 401. Success is a 204, which has no body.
void ServiceHost::LogOut(const Request& request, Response& response) {
  auto token = BearerToken(request);
  if (!token || !_store->LogOut(*token)) return JsonError(response, 401, "UNAUTHORIZED", "The refresh token is not valid");
  response.status = 204;
}

// Takes the refresh token, not an access token, and returns a separate token for the browser.
// HandoffForm redeems that one, so the refresh token need not appear in a page.
void ServiceHost::Handoff(const Request& request, Response& response) {
  auto token = BearerToken(request);
  auto handoff = token ? _store->IssueHandoff(*token) : std::nullopt;
  if (!handoff) return JsonError(response, 401, "UNAUTHORIZED", "The refresh token is not valid");
  Json(response, {{"token", *handoff}});
}

// Takes an access token for the "app" audience, one of the two that RefreshToken accepts. Apart
// from id and email, the fields are constants and equal for each user.
void ServiceHost::Profile(const Request& request, Response& response) {
  auto token = BearerToken(request);
  auto user = token ? _store->UserOfAccessToken(*token, "app") : std::nullopt;
  if (!user) return JsonError(response, 401, "UNAUTHORIZED", "The access token is not valid");
  Json(response, {{"id", std::to_string(user->Id)},
                  {"email", user->Email},
                  {"hasEmail", true},
                  {"hasPassword", true},
                  {"hasFacebookID", false},
                  {"syncPermissions", {{"projectSyncAllowed", true}}},
                  {"iterativeSnapshotFeatureFlag", true}});
}

void ServiceHost::AppProperties(const Request& request, Response& response) {
  auto token = BearerToken(request);
  auto user = token ? _store->UserOfAccessToken(*token, "app") : std::nullopt;
  if (!user) return JsonError(response, 401, "UNAUTHORIZED", "The access token is not valid");
  // Compared as text with the number's canonical form, so "007" does not stand for user 7.
  if (request.matches[1].str() != std::to_string(user->Id))
    return JsonError(response, 403, "FORBIDDEN", "These are not the signed-in user's properties");
  if (request.body.size() > kMaxJsonBody) return JsonError(response, 413, "PAYLOAD_TOO_LARGE", "The request body is too large");
  auto body = nlohmann::json::parse(request.body, nullptr, /*allow_exceptions=*/false);
  if (body.is_discarded()) return JsonError(response, 400, "INVALID_JSON", "The body is not JSON");
  std::string error;
  // Yields nothing when the properties are unacceptable; error then holds the reason shown to the
  // client.
  auto sent = AppPropertiesRecord::Normalize(body, error);
  if (!sent) return JsonError(response, 400, "INVALID_APP_PROPERTIES", error);
  // "?override" carries no value; it may also come as "override=…".
  const bool overrideStored = request.has_param("override") || request.target.find("?override") != std::string::npos;
  auto merged = AppPropertiesRecord::Merge(_store->AppProperties(user->Id), *sent, overrideStored);
  _store->SetAppProperties(user->Id, merged);
  // The merged record is returned, not the one sent, so the client sees what is stored now.
  Json(response, merged);
}

// --- Crash reports ---

void ServiceHost::Envelope(const Request& request, Response& response) {
  if (request.matches[1].str() != kCrashReportProject) return JsonError(response, 404, "UNKNOWN_PROJECT", "No such project");
  // Takes equally long wherever the first difference lies, so response times do not help in
  // guessing the key.
  if (!ConstantTimeEquals(EnvelopeKey(request), _crashReportKey))
    return JsonError(response, 401, "INVALID_KEY", "The crash-report key is not valid");
  if (request.body.empty()) return JsonError(response, 400, "INVALID_ENVELOPE", "The envelope is empty");
  // The envelope header is the first line. Without a line break find() gives npos and substr()
  // takes the whole body, so a header on its own is accepted.
  auto header = nlohmann::json::parse(request.body.substr(0, request.body.find('\n')), nullptr, false);
  if (header.is_discarded() || !header.is_object())
    return JsonError(response, 400, "INVALID_ENVELOPE", "The envelope header is not a JSON object");
  std::string eventId;
  // Keeps the hex digits in lower case and drops the rest: a UUID of 36 characters with four
  // dashes becomes 32 digits.
  if (auto id = header.find("event_id"); id != header.end() && id->is_string())
    for (char c : id->get<std::string>())
      if (HexValue(c) >= 0) eventId += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // A missing or odd id is replaced, not refused, so the report is still kept. The client learns
  // the id in use from the answer.
  if (eventId.size() != 32) eventId = RandomHex(16);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
  _crashReports->Store(request.body, eventId, ms.count());
  Json(response, {{"id", eventId}});
}

// --- Account pages ---

void ServiceHost::SignInPage(const Request& request, Response& response) {
  AccountPages::FormValues values;
  // The challenge travels through the page and comes back with the form. SignInForm checks it
  // again, as the browser may send something else.
  values.Challenge = request.get_param_value("code_challenge");
  values.Language = LanguageTag(request.get_param_value("lang"));
  if (!IsPkceText(values.Challenge))
    return SendHtml(response,
                    AccountPages::Message("Sign-in link incomplete", "Open Korvane and choose Log in or Sign up again."),
                    400);
  // Made only once the challenge has passed, so a broken link costs no token. The matching
  // ConsumeFormToken is in SignInForm.
  values.FormToken = _store->IssueFormToken();
  const bool signUp = request.get_param_value("signup") == "true";
  SendHtml(response, signUp ? AccountPages::SignUp(values) : AccountPages::SignIn(values));
}

void ServiceHost::SignInForm(const Request& request, Response& response, bool signUp) {
  if (request.body.size() > kMaxFormBody)
    return SendHtml(response, AccountPages::Message("Too much input", "The form was larger than allowed."), 413);
  auto fields = ParseForm(request.body);
  AccountPages::FormValues values;
  values.Challenge = Field(fields, "code_challenge");
  values.Language = LanguageTag(Field(fields, "lang"));
  if (!IsPkceText(values.Challenge))
    return SendHtml(response,
                    AccountPages::Message("Sign-in link incomplete", "Open Korvane and choose Log in or Sign up again."),
                    400);
  values.Email = Lower(Trim(Field(fields, "email"))).substr(0, kMaxEmailLength);
  // 100 * 4 = 400 bytes, so a name of 100 characters is never cut. If the cut splits a character
  // in a longer one, IsPlainText refuses the rest.
  if (signUp) values.Name = Trim(Field(fields, "name")).substr(0, kMaxNameLength * 4);
  const std::string password = Field(fields, "password");
  // Shows the form again with the values already typed, except the password. It needs a new form
  // token because the posted one cannot serve a second time.
  auto again = [&](int status, std::string error) {
    values.Error = std::move(error);
    // A name that is not plain text is dropped instead of being written into the page.
    if (!IsPlainText(values.Name)) values.Name.clear();
    values.FormToken = _store->IssueFormToken();
    SendHtml(response, signUp ? AccountPages::SignUp(values) : AccountPages::SignIn(values), status);
  };
  // Comes before any account work, so a form without a valid token neither creates a user nor
  // tests a password.
  if (!_store->ConsumeFormToken(Field(fields, "form_token")))
    return again(403, "This form has expired. Please try again.");

  std::optional<User> user;
  if (signUp) {
    if (!IsValidEmail(values.Email)) return again(400, "Enter a valid e-mail address.");
    if (values.Name.empty() || !IsPlainText(values.Name) || CodePoints(values.Name) > kMaxNameLength)
      return again(400, "Enter your name (up to 100 characters).");
    if (password.size() < kMinPasswordLength || password.size() > kMaxPasswordLength)
      return again(400, "Choose a password of 8 to 128 characters.");
    user = _store->CreateUser(values.Email, values.Name, HashPassword(password, _options.PasswordHashIterations));
    // An empty result means the address is taken. The store decides this while creating the user,
    // so no separate lookup is needed beforehand.
    if (!user) return again(409, "An account with this e-mail address exists already. Log in instead.");
  } else {
    // An overlong password skips the lookup and counts as an unknown address. VerifyPassword
    // stands before "&& found" on purpose: in the other order an unknown address would return
    // early, and the time would tell which addresses have accounts.
    auto found = password.size() <= kMaxPasswordLength ? _store->FindUserByEmail(values.Email) : std::nullopt;
    // Unknown addresses cost the same time as wrong passwords.
    const bool matches = VerifyPassword(password, found ? found->second : _dummyPasswordHash) && found;
    // One text for both cases, so the page does not tell whether the address has an account.
    if (!matches) return again(401, "The e-mail address or the password is not right.");
    user = found->first;
  }

  // The code is tied to the challenge, so it is of use only to the program that holds the matching
  // verifier, which ExchangeCode asks for.
  const std::string code = _store->IssueCode(user->Id, values.Challenge);
  // The user number is digits and the challenge passed IsPkceText, so neither needs escaping in
  // the address.
  const std::string returnUri = "korvane://auth/app/" + std::to_string(user->Id) + "?code=" + code +
                                "&code_challenge=" + values.Challenge + "&source=" + (signUp ? "SignUp" : "Login");
  // The page holds the same address as the Location header, for a browser that does not follow a
  // redirect to korvane: by itself.
  SendHtml(response, AccountPages::ReturnToApplication(returnUri), 303);
  response.set_header("Location", returnUri);
}

void ServiceHost::HandoffPage(const Request& request, Response& response) {
  // Cut but not judged here. HandoffForm passes the address through SafeRedirect when it comes
  // back with the form.
  std::string redirect = request.get_param_value("redirect_url").substr(0, kMaxRedirectLength);
  SendHtml(response, AccountPages::Handoff(_store->IssueFormToken(), redirect));
}

void ServiceHost::HandoffForm(const Request& request, Response& response) {
  if (request.body.size() > kMaxFormBody)
    return SendHtml(response, AccountPages::Message("Too much input", "The form was larger than allowed."), 413);
  auto fields = ParseForm(request.body);
  const std::string token = Field(fields, "token");
  // Consumed before the handoff token is touched, so an expired form does not redeem it.
  if (!_store->ConsumeFormToken(Field(fields, "form_token")))
    return SendHtml(response, AccountPages::Message("Link expired", "Open your account from Korvane again."), 403);
  auto userId = token.empty() || token.size() > kMaxTokenLength ? std::nullopt : _store->RedeemHandoff(token);
  if (!userId) return SendHtml(response, AccountPages::Message("Link expired", "Open your account from Korvane again."), 401);
  const std::string session = _store->CreateBrowserSession(*userId);
  // HttpOnly hides the cookie from scripts, and SameSite=Strict keeps it out of requests from
  // other sites. Max-Age takes its lifetime from the store's constant, so changing that constant
  // moves the cookie too.
  response.set_header("Set-Cookie", std::string(kSessionCookie) + "=" + session +
                                        "; Path=/; HttpOnly; SameSite=Strict; Max-Age=" +
                                        std::to_string(ServiceStore::kBrowserSessionLifetime));
  response.set_redirect(SafeRedirect(Field(fields, "redirect_url")), 303);
}

// No cookie and a session the store does not know give the same page, with status 200 because
// being signed out is a normal state here.
void ServiceHost::AccountPage(const Request& request, Response& response) {
  auto session = Cookie(request, kSessionCookie, kMaxTokenLength);
  auto user = session ? _store->UserOfBrowserSession(*session) : std::nullopt;
  if (!user)
    return SendHtml(response, AccountPages::Message("Not signed in here",
                                                    "Open your account from Korvane to see it in this browser."));
  SendHtml(response, AccountPages::Account(*user, _store->IssueFormToken()));
}

void ServiceHost::AccountSignOut(const Request& request, Response& response) {
  if (request.body.size() > kMaxFormBody)
    return SendHtml(response, AccountPages::Message("Too much input", "The form was larger than allowed."), 413);
  auto fields = ParseForm(request.body);
  if (!_store->ConsumeFormToken(Field(fields, "form_token")))
    return SendHtml(response, AccountPages::Message("Form expired", "Reload your account page and try again."), 403);
  // Without a cookie there is nothing to end, and the request still succeeds, so signing out twice
  // does no harm.
  if (auto session = Cookie(request, kSessionCookie, kMaxTokenLength)) _store->EndBrowserSession(*session);
  // Max-Age=0 makes the browser delete the cookie. Name and path must equal those set in
  // HandoffForm, or the old one would stay.
  response.set_header("Set-Cookie", std::string(kSessionCookie) + "=; Path=/; HttpOnly; SameSite=Strict; Max-Age=0");
  response.set_redirect("/account", 303);
}

// Only addresses of this service: a path of its own, or its own origin.
std::string ServiceHost::SafeRedirect(const std::string& target) const {
  std::string path = target;
  for (const std::string& origin : {BaseUrl(), "http://localhost:" + std::to_string(_port)})
    if (EqualsIgnoreCase(std::string_view(path).substr(0, origin.size()), origin)) path = path.substr(origin.size());
  // A second slash or a backslash is refused because browsers read "//host/x" and "/\host/x" as
  // another host. Allowing only printable ASCII keeps line breaks out of the Location header.
  const bool ownPath = path.size() > 0 && path[0] == '/' && (path.size() == 1 || (path[1] != '/' && path[1] != '\\')) &&
                       std::all_of(path.begin(), path.end(), [](unsigned char c) { return c > 0x20 && c < 0x7f; });
  // "/" would just redirect to /account, so it is replaced here and saves a round trip.
  return ownPath && path != "/" ? path : "/account";
}

}  // namespace Korvane::LocalServices
