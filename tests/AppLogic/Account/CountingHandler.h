#pragma once

#include <atomic>

#include "AppLogic/Account/CurlHttpMessageHandler.h"

namespace Korvane::Account::Testing {

// The real transport, counting the attempts that reach the network.
class CountingHandler : public IHttpMessageHandler {
public:
  HttpResponseMessage Send(HttpRequestMessage& request, const CancellationToken& cancellation) override {
    ++attempts;
    return _curl.Send(request, cancellation);
  }
  std::atomic<int> attempts = 0;

private:
  CurlHttpMessageHandler _curl;
};

}  // namespace Korvane::Account::Testing
