#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Core/CancellationToken.h"

namespace Korvane::Platform::AppModel::Http {

enum class HttpMethod { Get, Head, Post, Put, Delete, Connect, Options, Trace, Patch };

std::string_view MethodName(HttpMethod method);

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// One request as it goes down the handler chain. A message is sent once; every attempt builds
// a new one.
struct HttpRequestMessage {
  HttpMethod Method = HttpMethod::Get;
  std::string RequestUri;
  HttpHeaders Headers;
  std::optional<std::string> Content;  // body text, UTF-8
  std::string ContentType;             // of Content; empty without a body
  // Time to send and read the whole answer; set by HttpClient.
  std::chrono::milliseconds Timeout{0};
};

// An answer read completely.
struct HttpResponseMessage {
  int StatusCode = 0;
  HttpHeaders Headers;
  std::optional<std::string> Content;

  bool IsSuccessStatusCode() const { return StatusCode >= 200 && StatusCode <= 299; }
  // The first value of a header, its name compared without case.
  std::optional<std::string> Header(std::string_view name) const;
};

// A transport failure: no connection, name resolution, TLS, a broken stream. StatusCode is
// known when the failure came while reading the body of an answer.
class HttpRequestException : public std::runtime_error {
public:
  explicit HttpRequestException(const std::string& message, std::optional<std::string> innerMessage = std::nullopt,
                                std::optional<int> statusCode = std::nullopt)
      : std::runtime_error(message), _innerMessage(std::move(innerMessage)), _statusCode(statusCode) {}

  const std::optional<std::string>& InnerMessage() const { return _innerMessage; }
  std::optional<int> StatusCode() const { return _statusCode; }

private:
  std::optional<std::string> _innerMessage;
  std::optional<int> _statusCode;
};

// An answer larger than the transport takes. Definitive: the same request would bring the same
// answer, so it is not worth another attempt.
class HttpResponseTooLargeException : public HttpRequestException {
public:
  HttpResponseTooLargeException(std::size_t limit, std::optional<int> statusCode)
      : HttpRequestException("The answer is too large.", "it exceeds " + std::to_string(limit) + " bytes", statusCode) {}
};

// A send that ended because its time ran out or it was cancelled; not a transport failure.
class HttpRequestCanceledException : public OperationCanceledException {
public:
  explicit HttpRequestCanceledException(bool timedOut) : _timedOut(timedOut) {}
  const char* what() const noexcept override {
    return _timedOut ? "The request was canceled because its time limit elapsed." : "The request was canceled.";
  }
  bool IsTimeout() const { return _timedOut; }

private:
  bool _timedOut;
};

// One link of the handler chain. Send runs on a worker thread and blocks until the answer has
// been read whole; it may be called from several threads at once.
class IHttpMessageHandler {
public:
  virtual ~IHttpMessageHandler() = default;
  virtual HttpResponseMessage Send(HttpRequestMessage& request, const CancellationToken& cancellation) = 0;
};

}  // namespace Korvane::Platform::AppModel::Http
