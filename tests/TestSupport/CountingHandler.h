/*
 * Forwards each request to a curl transport it owns and counts the calls in an atomic, so a test
 * can read the number while other threads send.
 */
#pragma once

#include <atomic>
#include <cstddef>

#include "Platform/AppModel/Http/CurlHttpMessageHandler.h"

namespace Korvane::Account::Testing {

// The real transport, counting the attempts that reach the network.
class CountingHandler : public Platform::AppModel::Http::IHttpMessageHandler {
public:
  explicit CountingHandler(std::size_t maxResponseBytes = Platform::AppModel::Http::CurlHttpMessageHandler::kMaxResponseBytes)
      : _curl(maxResponseBytes) {}
  Platform::AppModel::Http::HttpResponseMessage Send(Platform::AppModel::Http::HttpRequestMessage& request,
                                                     const CancellationToken& cancellation) override {
    // Counted before the transport runs, so a send that throws still counts as an attempt.
    ++attempts;
    return _curl.Send(request, cancellation);
  }
  std::atomic<int> attempts = 0;

private:
  Platform::AppModel::Http::CurlHttpMessageHandler _curl;
};

}  // namespace Korvane::Account::Testing
