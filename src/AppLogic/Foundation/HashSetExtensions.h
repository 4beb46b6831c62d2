#pragma once

#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "AppLogic/Foundation/EnumExtensions.h"

namespace Korvane::Foundation {

// A set of enumeration values stored as one comma-separated text ("mouse,pen").
struct HashSetExtensions {
  template <DescribedEnum E>
  static std::string SerializeToString(const std::set<E>& value) {
    std::string text;
    for (E member : EnumExtensions::ToArray<E>()) {
      if (!value.contains(member)) continue;
      if (!text.empty()) text += ",";
      text += EnumExtensions::SerializeToString(member);
    }
    return text;
  }

  // Empty text → empty set. Every piece between commas must name a member (ignoring case),
  // otherwise the whole text is rejected with std::invalid_argument.
  template <DescribedEnum E>
  static std::set<E> ToHashsetOfEnums(std::string_view text) {
    std::set<E> result;
    if (text.empty()) return result;
    std::size_t start = 0;
    for (;;) {
      auto comma = text.find(',', start);
      auto piece = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
      auto member = EnumExtensions::TryParse<E>(piece);
      if (!member) throw std::invalid_argument("Requested value '" + std::string(piece) + "' was not found.");
      result.insert(*member);
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
    return result;
  }
};

}  // namespace Korvane::Foundation
