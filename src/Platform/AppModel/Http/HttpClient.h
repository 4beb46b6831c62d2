#pragma once

#include <chrono>
#include <memory>
#include <mutex>

#include "Platform/AppModel/Http/HttpMessage.h"

namespace Korvane::Platform::AppModel::Http {

// The platform HTTP client: default headers and the per-attempt time limit over a handler
// chain that it owns. Safe to use from several threads.
class HttpClient {
public:
  HttpClient(std::shared_ptr<IHttpMessageHandler> handler, std::chrono::milliseconds timeout)
      : _handler(std::move(handler)), _timeout(timeout) {}

  std::chrono::milliseconds Timeout() const { return _timeout; }

  // Adds a value; a header added twice is sent twice.
  void AddDefaultHeader(std::string name, std::string value) {
    std::lock_guard lock(_mutex);
    _defaultHeaders.emplace_back(std::move(name), std::move(value));
  }
  HttpHeaders DefaultHeaders() const {
    std::lock_guard lock(_mutex);
    return _defaultHeaders;
  }

  // Blocks until the answer has been read whole (call from a worker thread).
  HttpResponseMessage Send(HttpRequestMessage request, const CancellationToken& cancellation = {}) {
    HttpHeaders headers = DefaultHeaders();
    headers.insert(headers.end(), request.Headers.begin(), request.Headers.end());
    request.Headers = std::move(headers);
    request.Timeout = _timeout;
    return _handler->Send(request, cancellation);
  }

private:
  std::shared_ptr<IHttpMessageHandler> _handler;
  std::chrono::milliseconds _timeout;
  mutable std::mutex _mutex;
  HttpHeaders _defaultHeaders;
};

}  // namespace Korvane::Platform::AppModel::Http
