#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "AppLogic/Account/UMSRecords.h"
#include "Platform/AppModel/Http/HttpMessage.h"

namespace Korvane::Account {

using Platform::AppModel::Http::HttpRequestException;

// Every non-success answer of the user-management service. The message is the answer's body text.
class KorvaErrorResponseException : public std::runtime_error {
public:
  KorvaErrorResponseException(int statusCode, std::optional<ErrorResponse> response, const std::string& content)
      : std::runtime_error(content), _statusCode(statusCode), _response(std::move(response)) {}

  int StatusCode() const { return _statusCode; }
  const std::optional<ErrorResponse>& Response() const { return _response; }

  bool IsUserNotFound() const { return _response && _response->Code && *_response->Code == "USER_NOT_FOUND"; }

private:
  int _statusCode;
  std::optional<ErrorResponse> _response;
};

// Transport failures of the error vocabulary; the client never raises them itself.
class TimeoutException : public HttpRequestException {
public:
  TimeoutException() : HttpRequestException("HTTP request timed out") {}
};

class SessionRefreshException : public HttpRequestException {
public:
  SessionRefreshException() : HttpRequestException("Cannot refresh session") {}
};

// A success answer whose body is not the record asked for (a portal's HTML page, a field of
// another type, no body at all). A failed request like a broken connection, but not retried: the
// same request would bring the same page. Nothing of the body is kept, as it may carry tokens.
class UnexpectedResponseException : public HttpRequestException {
public:
  explicit UnexpectedResponseException(int statusCode)
      : HttpRequestException("The answer is not the expected record", std::nullopt, statusCode) {}
};

// No address of the user service is configured: nothing is sent, and nothing is tracked.
class ServiceNotAvailableException : public HttpRequestException {
public:
  ServiceNotAvailableException() : HttpRequestException("The user service is not configured") {}
};

#if KORVANE_INTERNAL_BUILD
// Mock mode: a request for which no canned answer is registered.
class NoTestHandlerMatchFoundException : public std::runtime_error {
public:
  NoTestHandlerMatchFoundException() : std::runtime_error("No TestHandler match found") {}
};
#endif

}  // namespace Korvane::Account
