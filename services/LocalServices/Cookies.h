#pragma once
// A request's cookie by name, read as outside input.

#include <httplib.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Korvane::LocalServices {

// The value of cookie `name`; none when it is absent, empty or longer than `maxLength`.
inline std::optional<std::string> Cookie(const httplib::Request& request, std::string_view name, std::size_t maxLength = 256) {
  const std::string header = request.get_header_value("Cookie");
  std::string_view rest = header;
  while (!rest.empty()) {
    const auto semicolon = rest.find(';');
    std::string_view item = rest.substr(0, semicolon);
    rest = semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    const auto eq = item.find('=');
    if (eq == std::string_view::npos || item.substr(0, eq) != name) continue;
    std::string value(item.substr(eq + 1));
    if (value.empty() || value.size() > maxLength) return std::nullopt;
    return value;
  }
  return std::nullopt;
}

}  // namespace Korvane::LocalServices
