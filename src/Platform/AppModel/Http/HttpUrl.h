#pragma once

#include <optional>
#include <string>

namespace Korvane::Platform::AppModel::Http {

// The parts of an absolute web address that the transport's policy looks at.
struct HttpUrl {
  std::string Scheme;  // "http" or "https", lower case
  std::string Host;

  // None for anything that is not an absolute http or https address with a host.
  static std::optional<HttpUrl> Parse(const std::string& text);
};

}  // namespace Korvane::Platform::AppModel::Http
