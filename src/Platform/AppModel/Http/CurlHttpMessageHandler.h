#pragma once

#include <cstddef>

#include "Platform/AppModel/Http/HttpMessage.h"

namespace Korvane::Platform::AppModel::Http {

// The platform HTTP handler over libcurl, and the one policy of every request the application
// sends: TLS peer and host verified, no redirect followed (a 3xx is answered as it is), only http
// and https, the answer capped, the request's Timeout bounding each attempt, and the proxy taken
// from the environment (http_proxy, https_proxy, all_proxy, no_proxy; loopback never proxied).
class CurlHttpMessageHandler : public IHttpMessageHandler {
public:
  // A larger answer is a definitive failure rather than a memory exhaustion.
  static constexpr std::size_t kMaxResponseBytes = 64u * 1024u * 1024u;

  explicit CurlHttpMessageHandler(std::size_t maxResponseBytes = kMaxResponseBytes);

  std::size_t MaxResponseBytes() const { return _maxResponseBytes; }

  HttpResponseMessage Send(HttpRequestMessage& request, const CancellationToken& cancellation) override;

  // The process's one libcurl initialisation; safe to call from any thread, any number of times.
  static void EnsureGlobalInit();

private:
  std::size_t _maxResponseBytes;
};

}  // namespace Korvane::Platform::AppModel::Http
