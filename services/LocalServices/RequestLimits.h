#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string_view>

namespace Korvane::LocalServices {

// What one request may cost the service before a handler sees it.
struct RequestLimits {
  std::size_t MaxHeaderLines = 100;          // request line and header fields
  std::size_t MaxHeaderBytes = 32 * 1024;    // the whole head, blank line included
  std::size_t MaxConnectionsPerClient = 8;   // per source address; the pool has more workers
  std::size_t Workers = 16;
  // From the moment the service waits for a request until its last body byte is in.
  std::chrono::milliseconds RequestDeadline{10'000};
  // The largest body the request's method and path take (0: none).
  std::function<std::size_t(std::string_view method, std::string_view path)> BodyLimit;
};

}  // namespace Korvane::LocalServices
