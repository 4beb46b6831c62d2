#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Core/EnumInfo.h"

namespace ModelCore {

// The component's own remembered settings, kept with the application's preferences in the
// "userPreferences" container under "app.userDefaults." keys (so they go when those are cleared).
class UserDefaults {
public:
  static constexpr std::string_view kContainerName = "userPreferences";
  static constexpr std::string_view kKeyPrefix = "app.userDefaults.";

  static std::optional<bool> GetBool(std::string_view name);
  static void SetBool(std::string_view name, bool value);
  static std::optional<std::int32_t> GetInt(std::string_view name);
  static void SetInt(std::string_view name, std::int32_t value);
  static std::optional<std::string> GetString(std::string_view name);
  static void SetString(std::string_view name, const std::string& value);
  static void Remove(std::string_view name);

  // An enumeration stored by member name; a text that names no member reads as none.
  template <typename E>
  static std::optional<E> GetEnum(std::string_view name) {
    auto text = GetString(name);
    if (!text) return std::nullopt;
    for (const auto& member : Korvane::EnumInfo<E>::Members)
      if (member.name == *text) return member.value;
    return std::nullopt;
  }
  template <typename E>
  static void SetEnum(std::string_view name, E value) {
    for (const auto& member : Korvane::EnumInfo<E>::Members)
      if (member.value == value) return SetString(name, std::string(member.name));
  }
};

}  // namespace ModelCore
