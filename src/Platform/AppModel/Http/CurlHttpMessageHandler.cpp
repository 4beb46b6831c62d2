/*
 * Runs each Send on a fresh libcurl handle and turns the outcome into a response or an exception.
 * A Transfer on Send's stack collects what the callbacks deliver while curl_easy_perform blocks:
 * OnHeader fills the header list, OnBody the body, and OnProgress polls for cancellation. The two
 * callbacks that can stop a transfer do so through their return value, and Send then works out
 * from the result code and the Transfer which exception applies. The handler itself keeps only the
 * size limit, so concurrent sends share no transfer state.
 */
#include "Platform/AppModel/Http/CurlHttpMessageHandler.h"

#include <curl/curl.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "Platform/AppModel/Http/HttpUrl.h"

namespace Korvane::Platform::AppModel::Http {

std::string_view MethodName(HttpMethod method) {
  switch (method) {
    case HttpMethod::Get: return "GET";
    case HttpMethod::Head: return "HEAD";
    case HttpMethod::Post: return "POST";
    case HttpMethod::Put: return "PUT";
    case HttpMethod::Delete: return "DELETE";
    case HttpMethod::Connect: return "CONNECT";
    case HttpMethod::Options: return "OPTIONS";
    case HttpMethod::Trace: return "TRACE";
    case HttpMethod::Patch: return "PATCH";
  }
  // Reached only by a value outside the enumeration, since the switch names every method.
  return "GET";
}

// The lengths are compared first because strncasecmp looks at name.size() characters only: without
// that check, "Content-Length-Extra" would answer a search for "Content-Length".
std::optional<std::string> HttpResponseMessage::Header(std::string_view name) const {
  for (const auto& [key, value] : Headers)
    if (key.size() == name.size() && ::strncasecmp(key.data(), name.data(), name.size()) == 0) return value;
  return std::nullopt;
}

namespace {

// The state of one Send, handed to the callbacks as their user pointer, so it has to stay in place
// until curl_easy_perform returns. The cancellation token is borrowed from Send's caller.
struct Transfer {
  HttpResponseMessage response;
  std::string body;
  std::size_t limit = 0;
  bool tooLarge = false;
  const CancellationToken* cancellation = nullptr;
};

// Returning anything but the byte count makes libcurl fail the transfer with a write error;
// tooLarge lets Send tell this case from other failures. A chunk that would cross the limit is
// dropped whole: with a limit of 100 and 90 bytes held, 10 more are taken and 11 are refused.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  std::size_t bytes = size * count;
  if (transfer->body.size() + bytes > transfer->limit) {
    transfer->tooLarge = true;
    return 0;  // aborts the transfer
  }
  transfer->body.append(data, bytes);
  return bytes;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  std::string_view line(data, size * count);
  // A new status line (after an interim answer) starts the header list afresh.
  if (line.starts_with("HTTP/")) {
    transfer->response.Headers.clear();
  } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
    transfer->response.Headers.emplace_back(std::string(Trim(line.substr(0, colon))),
                                            std::string(Trim(line.substr(colon + 1))));
    // A large body is read into room made once, not grown by doubling; the announced length is
    // only a hint, and never more than the limit.
    const auto& [name, value] = transfer->response.Headers.back();
    if (transfer->body.empty() && name.size() == 14 && strncasecmp(name.c_str(), "Content-Length", 14) == 0) {
      std::size_t length = 0;
      auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
      // The whole value has to be a number that fits: "123abc" or an overflowing length reserves
      // nothing, and the body simply grows as it arrives.
      if (error == std::errc() && end == value.data() + value.size()) transfer->body.reserve(std::min(length, transfer->limit));
    }
  }
  return size * count;
}

// A nonzero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which Send reports as a
// cancellation rather than a timeout.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* transfer = static_cast<Transfer*>(user);
  return transfer->cancellation->IsCancellationRequested() ? 1 : 0;
}

// The environment's proxy exceptions, with the loopback addresses added: a local service is
// reached directly even where a proxy is configured.
std::string NoProxyList() {
  std::string list = "127.0.0.1,localhost,::1";
  for (const char* name : {"no_proxy", "NO_PROXY"}) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    // libcurl takes "*" as every host only when it is the entire list, so nothing may be appended
    // to it.
    if (std::string_view(value) == "*") return "*";
    return std::string(value) + "," + list;
  }
  return list;
}

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

void CurlHttpMessageHandler::EnsureGlobalInit() {
  static std::once_flag once;
  // Concurrent first callers wait here until the initialisation is complete, so no thread goes on
  // to create a handle before it is done.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CurlHttpMessageHandler::CurlHttpMessageHandler(std::size_t maxResponseBytes) : _maxResponseBytes(maxResponseBytes) {
  EnsureGlobalInit();
}

HttpResponseMessage CurlHttpMessageHandler::Send(HttpRequestMessage& request, const CancellationToken& cancellation) {
  // A request cancelled beforehand opens no connection.
  if (cancellation.IsCancellationRequested()) throw HttpRequestCanceledException(false);
  // libcurl would guess a scheme for "host/path"; only an explicit http or https address goes out.
  if (!HttpUrl::Parse(request.RequestUri)) throw HttpRequestException("The address is not an absolute http or https URL.");

  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) throw HttpRequestException("The HTTP transfer could not be created.");
  CURL* e = easy.get();

  Transfer transfer;
  transfer.cancellation = &cancellation;
  transfer.limit = _maxResponseBytes;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  const std::string noProxy = NoProxyList();

  curl_easy_setopt(e, CURLOPT_URL, request.RequestUri.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  // The value 2 requires the certificate to match the host name; VERIFYPEER alone checks only the
  // chain.
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(e, CURLOPT_NOPROXY, noProxy.c_str());
  // Keeps libcurl from using signals for its timeouts, which would affect the whole process when
  // sends run on several threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
  // Refuses an answer early when its announced length is over the limit; OnBody still counts the
  // bytes for answers that announce none.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(_maxResponseBytes));
  // A Timeout of zero leaves libcurl's default, which is no limit on the whole transfer.
  if (request.Timeout.count() > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(request.Timeout.count()));
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &transfer);
  if (cancellation.CanBeCanceled()) {
    // Progress callbacks are off by default; a token that can never be cancelled is spared the
    // polling.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &transfer);
  }

  const std::string method(MethodName(request.Method));
  const bool hasBodyMethod = request.Method == HttpMethod::Post || request.Method == HttpMethod::Put ||
                             request.Method == HttpMethod::Patch;
  if (hasBodyMethod) {
    // The request outlives the transfer, so libcurl reads its body in place rather than a copy.
    static const std::string kNoBody;
    const std::string& body = request.Content ? *request.Content : kNoBody;
    // The explicit size lets a body containing zero bytes go out whole, where libcurl would
    // otherwise measure it with strlen. A request without Content is sent with a length of 0.
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, body.c_str());
    // POSTFIELDS makes the request a POST; for Put and Patch only the method word is exchanged,
    // and the body is sent the same way.
    if (request.Method != HttpMethod::Post) curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
  } else if (request.Method == HttpMethod::Head) {
    // NOBODY rather than a custom "HEAD", with which libcurl would still wait for a body that
    // never comes.
    curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  } else if (request.Method != HttpMethod::Get) {
    curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
  }

  curl_slist* raw = nullptr;
  auto append = [&raw](const std::string& line) {
    if (curl_slist* next = curl_slist_append(raw, line.c_str())) raw = next;
  };
  for (const auto& [name, value] : request.Headers) append(name + ": " + value);
  if (!request.ContentType.empty())
    append("Content-Type: " + request.ContentType);
  else if (hasBodyMethod)
    append("Content-Type:");  // no form type invented by the transport
  // A name with nothing after the colon removes a header libcurl would add itself. Otherwise it
  // may announce larger bodies with "Expect: 100-continue" and hold them back for an interim
  // answer.
  append("Expect:");
  // libcurl keeps a pointer to this list without copying it, so the owner has to live past
  // curl_easy_perform.
  std::unique_ptr<curl_slist, ListDeleter> headers(raw);
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());

  CURLcode code = curl_easy_perform(e);
  long status = 0;
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
  // A status of 0 means no status line arrived before the failure.
  const std::optional<int> knownStatus = status > 0 ? std::optional<int>(static_cast<int>(status)) : std::nullopt;

  // Every completed exchange is a response, a 404 or 500 included; only transport failures throw.
  if (code == CURLE_OK) {
    transfer.response.StatusCode = static_cast<int>(status);
    if (!transfer.body.empty()) transfer.response.Content = std::move(transfer.body);
    // The move is spelled out because a member of a local is not moved implicitly on return.
    return std::move(transfer.response);
  }
  if (code == CURLE_OPERATION_TIMEDOUT) throw HttpRequestCanceledException(true);
  if (code == CURLE_ABORTED_BY_CALLBACK) throw HttpRequestCanceledException(false);
  // Covers both ways to hit the limit: OnBody's refusal, which libcurl reports as a write error,
  // and an announced length over the maximum.
  if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) throw HttpResponseTooLargeException(_maxResponseBytes, knownStatus);

  std::string message = curl_easy_strerror(code);
  std::optional<std::string> inner;
  // The buffer often holds more detail than the generic text for the code; it is passed on only
  // when it adds something.
  if (errorBuffer[0] != '\0' && message != errorBuffer) inner = std::string(errorBuffer);
  throw HttpRequestException(message, inner, knownStatus);
}

}  // namespace Korvane::Platform::AppModel::Http
