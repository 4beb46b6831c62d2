/*
 * Provides an HTTP handler that hands each request to a supplied function and returns its
 * response, so no network is touched.
 */
#pragma once

#include <functional>
#include <stdexcept>

#include "Platform/AppModel/Http/HttpMessage.h"

namespace Korvane::Account {

using Platform::AppModel::Http::HttpRequestCanceledException;
using Platform::AppModel::Http::HttpRequestMessage;
using Platform::AppModel::Http::HttpResponseMessage;
using Platform::AppModel::Http::IHttpMessageHandler;

// The innermost handler of mock mode: answers every request from a factory instead of the network.
class MockedHttpMessageHandler : public IHttpMessageHandler {
public:
  using ResponseFactory = std::function<HttpResponseMessage(const HttpRequestMessage&)>;

  explicit MockedHttpMessageHandler(ResponseFactory responseFactory) : _responseFactory(std::move(responseFactory)) {
    // Tests the member, since the parameter has been moved from. An empty function is refused here
    // instead of failing at the first request.
    if (!_responseFactory) throw std::invalid_argument("responseFactory");
  }

  HttpResponseMessage Send(HttpRequestMessage& request, const CancellationToken& cancellation) override {
    // Cancellation is looked at once, before the factory runs; a request cancelled during the
    // factory call still gets its answer.
    if (cancellation.IsCancellationRequested()) throw HttpRequestCanceledException(false);
    return _responseFactory(request);
  }

private:
  ResponseFactory _responseFactory;
};

}  // namespace Korvane::Account
