#pragma once
// The checks of outside input the sync routes share.

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "Replies.h"

namespace Korvane::LocalServices::SyncChecks {

constexpr std::size_t kMaxTitleCodePoints = 255;

// 64 lower-case hex digits.
inline bool IsSha256(std::string_view text) {
  return text.size() == 64 &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Ids the application makes: letters, digits, '-' and '_'.
inline bool IsPlainId(std::string_view id, std::size_t maxLength) {
  return !id.empty() && id.size() <= maxLength && std::all_of(id.begin(), id.end(), [](unsigned char c) {
           return std::isalnum(c) || c == '-' || c == '_';
         });
}

// Plain text: no control characters, at most 255 code points (the JSON reader has checked UTF-8).
inline bool IsPlainTitle(std::string_view title) {
  std::size_t codePoints = 0;
  for (unsigned char c : title) {
    if (c < 0x20 || c == 0x7f) return false;
    if ((c & 0xc0) != 0x80) ++codePoints;
  }
  return codePoints <= kMaxTitleCodePoints;
}

// The body as a JSON object, or a 400 answered.
inline std::optional<nlohmann::json> JsonObject(const httplib::Request& request, httplib::Response& response) {
  auto body = nlohmann::json::parse(request.body, nullptr, /*allow_exceptions=*/false);
  if (body.is_discarded() || !body.is_object()) {
    ReplyJsonError(response, 400, "INVALID_JSON", "The body is not a JSON object");
    return std::nullopt;
  }
  return body;
}

}  // namespace Korvane::LocalServices::SyncChecks
