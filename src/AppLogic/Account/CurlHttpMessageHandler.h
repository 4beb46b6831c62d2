#pragma once

#include <cstddef>

#include "AppLogic/Account/HttpMessage.h"

namespace Korvane::Account {

// The platform HTTP handler over libcurl: one transfer per request, TLS peer and host verified,
// no redirects followed, only http and https. The request's Timeout bounds the whole exchange.
class CurlHttpMessageHandler : public IHttpMessageHandler {
public:
  // An answer larger than this is a transport failure rather than a memory exhaustion.
  static constexpr std::size_t kMaxResponseBytes = 64u * 1024u * 1024u;

  CurlHttpMessageHandler();

  HttpResponseMessage Send(HttpRequestMessage& request, const CancellationToken& cancellation) override;
};

}  // namespace Korvane::Account
