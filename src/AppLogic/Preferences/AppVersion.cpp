/*
 * Turns versions into dotted text and back. The four-part form extends the three-part one, and
 * text written by AppVersion::ToString parses back to an equal version.
 */
#include "AppLogic/Preferences/AppVersion.h"

#include <charconv>
#include <vector>

namespace Korvane::Preferences {

std::string AppShortVersion::ToString() const {
  return std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Build);
}

std::string AppVersion::ToString() const { return ShortVersion().ToString() + "." + std::to_string(Revision); }

std::optional<AppVersion> AppVersion::FromString(std::string_view text) {
  std::vector<std::uint32_t> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    auto dot = text.find('.', start);
    auto piece = text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (!piece.empty()) {
      std::uint32_t number = 0;
      auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), number);
      // For an unsigned type from_chars takes no sign or leading space and reports overflow as an
      // error. The end check rejects leftovers: "3a" yields 3 but stops at the a, so the whole
      // text fails.
      if (error != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
      parts.push_back(number);
    }
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (parts.size() != 4) return std::nullopt;
  return AppVersion(parts[0], parts[1], parts[2], parts[3]);
}

}  // namespace Korvane::Preferences
