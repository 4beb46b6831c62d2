#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "AppLogic/Foundation/EnumExtensions.h"
#include "AppLogic/Preferences/ILocalApplicationSettings.h"

// Typed access to local settings. Reads never fail: no value, a stored none, or a value of
// another kind all read as none, and the caller applies the property's default.
namespace Korvane::Preferences {

// T is one of bool, std::int32_t, std::int64_t, double, std::string, DateTimeOffset,
// ApplicationDataCompositeValue.
template <typename T>
std::optional<T> GetValue(const ILocalApplicationSettings& settings, std::string_view key) {
  return Platform::AppModel::ValueAs<T>(settings.Item(key));
}

template <typename T>
T GetValueOrDefault(const ILocalApplicationSettings& settings, std::string_view key, T fallback) {
  return GetValue<T>(settings, key).value_or(std::move(fallback));
}

// Stores the value as its own kind; none removes the key.
template <typename T>
void SetValue(ILocalApplicationSettings& settings, std::string_view key, const std::optional<T>& value) {
  settings.SetItem(key, value ? std::optional<PropertyValue>(PropertyValue(*value)) : std::nullopt);
}

// How an enumeration value is stored as text.
enum class EnumTextForm {
  LowerFirstName,  // the member name with its first letter lower-cased ("keepRemoved")
  Name,            // the member name unchanged
  Description,     // the member's description text
};

template <DescribedEnum E>
void SetEnum(ILocalApplicationSettings& settings, std::string_view key, const std::optional<E>& value,
             EnumTextForm form = EnumTextForm::LowerFirstName) {
  if (!value) return settings.SetItem(key, std::nullopt);
  std::string text;
  switch (form) {
    case EnumTextForm::LowerFirstName: text = Foundation::EnumExtensions::SerializeToString(*value); break;
    case EnumTextForm::Name: text = std::string(Foundation::EnumExtensions::NameOf(*value)); break;
    case EnumTextForm::Description: text = Foundation::EnumExtensions::GetEnumDescription(*value); break;
  }
  settings.SetItem(key, PropertyValue(std::move(text)));
}

// A member stored by name (either name form), matched ignoring case; none when the text names no member.
template <DescribedEnum E>
std::optional<E> GetEnumByName(const ILocalApplicationSettings& settings, std::string_view key) {
  auto text = GetValue<std::string>(settings, key);
  if (!text) return std::nullopt;
  return Foundation::EnumExtensions::TryParse<E>(*text, /*ignoreCase=*/true);
}

// A member stored by its description, matched exactly; a text that matches no description reads
// as none rather than failing the read.
template <DescribedEnum E>
std::optional<E> GetEnumByDescription(const ILocalApplicationSettings& settings, std::string_view key) {
  auto text = GetValue<std::string>(settings, key);
  if (!text) return std::nullopt;
  for (const auto& member : EnumInfo<E>::Members)
    if (member.description && *text == member.description) return member.value;
  return std::nullopt;
}

}  // namespace Korvane::Preferences
