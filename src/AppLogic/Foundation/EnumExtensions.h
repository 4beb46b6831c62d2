#pragma once

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Core/EnumInfo.h"

namespace Korvane::Foundation {

bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// Text forms of enumerations: stored (lower-first), full (for breadcrumbs), description (wire).
struct EnumExtensions {
  template <DescribedEnum E>
  static auto Underlying(E value) {
    return static_cast<std::make_unsigned_t<std::underlying_type_t<E>>>(value);
  }

  // The member's name, or empty when the value is no member.
  template <DescribedEnum E>
  static std::string_view NameOf(E value) {
    for (const auto& member : EnumInfo<E>::Members)
      if (member.value == value) return member.name;
    return {};
  }

  // The member name with its first character lower-cased ("DarkLight" → "darkLight").
  template <DescribedEnum E>
  static std::string SerializeToString(E value) {
    std::string text(NameOf(value));
    if (text.empty()) text = std::to_string(static_cast<std::underlying_type_t<E>>(value));
    text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
  }

  // Every member, in ascending order of value compared as unsigned numbers.
  template <DescribedEnum E>
  static std::vector<E> ToArray() {
    std::vector<E> values;
    for (const auto& member : EnumInfo<E>::Members) values.push_back(member.value);
    std::stable_sort(values.begin(), values.end(), [](E a, E b) { return Underlying(a) < Underlying(b); });
    return values;
  }

  // "{type}.{member}", the type name qualified by its namespaces.
  template <DescribedEnum E>
  static std::string GetFullName(E value) {
    std::string name(NameOf(value));
    if (name.empty()) name = std::to_string(static_cast<std::underlying_type_t<E>>(value));
    return std::string(EnumInfo<E>::TypeName) + "." + name;
  }

  template <DescribedEnum E>
  static std::string GetEnumDescription(E value) {
    for (const auto& member : EnumInfo<E>::Members)
      if (member.value == value && member.description) return member.description;
    std::string name(NameOf(value));
    if (name.empty()) name = std::to_string(static_cast<std::underlying_type_t<E>>(value));
    throw std::invalid_argument("Description attribute not found for Enum case " + name);
  }

  // The first member (in value order) whose description equals `description` exactly. Like the
  // search it mirrors, a member without description met before the match is a failure.
  template <DescribedEnum E>
  static E GetEnumValueByDescription(std::string_view description) {
    for (E value : ToArray<E>()) {
      if (GetEnumDescription(value) == description) return value;
    }
    throw std::invalid_argument("No Enum case with description '" + std::string(description) + "' was found");
  }

  // A member by its name (case-insensitive when asked); none when no member has that name.
  template <DescribedEnum E>
  static std::optional<E> TryParse(std::string_view text, bool ignoreCase = true) {
    for (const auto& member : EnumInfo<E>::Members) {
      if (ignoreCase ? EqualsIgnoreCase(member.name, text) : member.name == text) return member.value;
    }
    return std::nullopt;
  }

  // Lenient parse: a member name, a comma-separated list of names for flag enumerations, or a
  // decimal number (also one that no member has). Case-insensitive.
  template <DescribedEnum E>
  static std::optional<E> TryParseLenient(std::string_view text) {
    using U = std::underlying_type_t<E>;
    auto trim = [](std::string_view s) {
      while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
      while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
      return s;
    };
    text = trim(text);
    if (text.empty()) return std::nullopt;
    if (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-' || text[0] == '+') {
      if (text[0] == '+') text.remove_prefix(1);
      U number{};
      auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
      if (error == std::errc() && end == text.data() + text.size()) return static_cast<E>(number);
      return std::nullopt;
    }
    if constexpr (IsFlagsEnum<E>()) {
      U combined{};
      std::size_t start = 0;
      while (start <= text.size()) {
        auto comma = text.find(',', start);
        auto piece = trim(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        auto member = TryParse<E>(piece);
        if (!member) return std::nullopt;
        combined = static_cast<U>(combined | static_cast<U>(*member));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
      }
      return static_cast<E>(combined);
    } else {
      return TryParse<E>(text);
    }
  }
};

}  // namespace Korvane::Foundation
