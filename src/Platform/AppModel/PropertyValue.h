#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "Core/DateTimeOffset.h"

namespace Korvane::Platform::AppModel {

// The kinds a settings value can have. Each kind reads back as itself only: a Boolean never
// reads back as an integer, a 32-bit integer never as a 64-bit one.
enum class PropertyType { Boolean, Int32, Int64, Double, String, DateTime, Composite };

// A value inside a composite value (composites do not nest).
using ScalarValue = std::variant<bool, std::int32_t, std::int64_t, double, std::string, DateTimeOffset>;

// A value that is itself a text-keyed map, stored under one key.
using ApplicationDataCompositeValue = std::map<std::string, ScalarValue, std::less<>>;

using PropertyValue =
    std::variant<bool, std::int32_t, std::int64_t, double, std::string, DateTimeOffset, ApplicationDataCompositeValue>;

inline PropertyType TypeOf(const PropertyValue& value) { return static_cast<PropertyType>(value.index()); }

// The value when it holds exactly the kind T; none for no value or another kind.
template <typename T>
std::optional<T> ValueAs(const std::optional<PropertyValue>& value) {
  if (value)
    if (const T* typed = std::get_if<T>(&*value)) return *typed;
  return std::nullopt;
}

template <typename T>
std::optional<T> ValueAs(const ScalarValue& value) {
  if (const T* typed = std::get_if<T>(&value)) return *typed;
  return std::nullopt;
}

}  // namespace Korvane::Platform::AppModel
