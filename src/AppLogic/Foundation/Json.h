#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "AppLogic/Foundation/EnumExtensions.h"
#include "Core/DateTimeOffset.h"

namespace Korvane::Foundation {

using Json = nlohmann::ordered_json;

class JsonException : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Serializer settings. The shared ones come from CommonJsonSerializerOptions; a caller that
// needs the description form of enumerations or the fixed date-time text switches them on.
struct JsonSerializerOptions {
  // camel case for property names and enumeration texts
  bool CamelCase = true;
  // JsonEnumDescriptionAnnotationConverter: enumerations as their description texts
  bool EnumDescriptions = false;
  // JsonDateTimeOffsetCustomValueConverter: date-times written in UTC as "yyyy-MM-ddTHH:mm:ss.fff+00:00"
  bool DateTimeOffsetCustomFormat = false;
};

struct CommonJsonSerializerOptions {
  // A new, independent settings object on every call.
  static Foundation::JsonSerializerOptions JsonSerializerOptions() { return {}; }
};

// The camel-case naming policy: "DateModified" → "dateModified", "URLValue" → "urlValue".
std::string ToCamelCase(std::string_view name);

// One member of a record: its property name (as the record names it; the naming policy applies)
// or, with Exact, its JSON name as it stands.
template <typename Record, typename Field>
struct JsonMember {
  std::string_view Name;
  Field Record::*Pointer;
  bool Exact = false;
};
template <typename Record, typename Field>
JsonMember(std::string_view, Field Record::*) -> JsonMember<Record, Field>;
template <typename Record, typename Field>
JsonMember(std::string_view, Field Record::*, bool) -> JsonMember<Record, Field>;

// A record maps to a JSON object when JsonRecord<T> lists its members in their designed order:
//   template <> struct JsonRecord<LoginUser> {
//     static constexpr auto Members = std::make_tuple(JsonMember{"Id", &LoginUser::Id}, …);
//   };
template <typename T>
struct JsonRecord;

template <typename T>
concept JsonRecordType = requires { JsonRecord<T>::Members; };

// The JSON converters of the shared settings.
struct CustomJsonStringEnumConverter {
  // Lenient read: blanks removed, names case-insensitive, flag lists, decimal numbers.
  template <DescribedEnum E>
  static E Read(const Json& token) {
    using U = std::underlying_type_t<E>;
    if (token.is_string()) {
      std::string text;
      for (char c : token.get<std::string>())
        if (c != ' ') text += c;
      if (auto value = EnumExtensions::TryParseLenient<E>(text)) return *value;
      throw JsonException("The JSON value could not be converted to " + std::string(EnumInfo<E>::TypeName) + ".");
    }
    if (token.is_number_integer() || token.is_number_unsigned()) return static_cast<E>(token.get<U>());
    throw JsonException("The JSON value could not be converted to " + std::string(EnumInfo<E>::TypeName) + ".");
  }
  template <DescribedEnum E>
  static Json Write(E value, bool camelCase) {
    auto name = EnumExtensions::NameOf(value);
    if (name.empty()) return static_cast<std::underlying_type_t<E>>(value);
    return camelCase ? ToCamelCase(name) : std::string(name);
  }
};

struct JsonEnumDescriptionAnnotationConverter {
  // Any token that is not a known description reads as the zero member, without error.
  template <DescribedEnum E>
  static E Read(const Json& token) {
    if (!token.is_string()) return E{};
    auto text = token.get<std::string>();
    if (text.empty()) return E{};
    try {
      return EnumExtensions::GetEnumValueByDescription<E>(text);
    } catch (const std::invalid_argument&) {
      return E{};
    }
  }
  template <DescribedEnum E>
  static Json Write(E value) {
    try {
      return EnumExtensions::GetEnumDescription(value);
    } catch (const std::invalid_argument&) {
      return std::string(EnumExtensions::NameOf(value));
    }
  }
};

struct JsonDateTimeOffsetCustomValueConverter {
  // Parsed as local time unless the text has an offset; the result carries the local offset.
  static DateTimeOffset Read(const Json& token);
  // UTC with three fraction digits and a zero offset.
  static Json Write(const DateTimeOffset& value);
};

namespace detail {
template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <typename T>
struct IsVector : std::false_type {};
template <typename T>
struct IsVector<std::vector<T>> : std::true_type {};
template <typename T>
struct IsStringMap : std::false_type {};
template <typename T>
struct IsStringMap<std::map<std::string, T>> : std::true_type {};

const Json* FindMember(const Json& object, const std::string& name);
}  // namespace detail

template <typename T>
Json ToJson(const T& value, const JsonSerializerOptions& options);
template <typename T>
T FromJson(const Json& token, const JsonSerializerOptions& options);

template <typename T>
Json ToJson(const T& value, const JsonSerializerOptions& options) {
  if constexpr (std::is_same_v<T, Json>) {
    return value;
  } else if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
    return value;
  } else if constexpr (std::is_same_v<T, DateTimeOffset>) {
    return options.DateTimeOffsetCustomFormat ? JsonDateTimeOffsetCustomValueConverter::Write(value)
                                              : Json(value.ToIsoString());
  } else if constexpr (std::is_enum_v<T>) {
    return options.EnumDescriptions ? JsonEnumDescriptionAnnotationConverter::Write(value)
                                    : CustomJsonStringEnumConverter::Write(value, options.CamelCase);
  } else if constexpr (detail::IsOptional<T>::value) {
    return value ? ToJson(*value, options) : Json(nullptr);
  } else if constexpr (detail::IsVector<T>::value) {
    Json array = Json::array();
    for (const auto& item : value) array.push_back(ToJson(item, options));
    return array;
  } else if constexpr (detail::IsStringMap<T>::value) {
    Json object = Json::object();
    for (const auto& [key, item] : value) object[key] = ToJson(item, options);
    return object;
  } else {
    static_assert(JsonRecordType<T>, "declare the record's members in JsonRecord<T>");
    Json object = Json::object();
    std::apply(
        [&](const auto&... member) {
          ((object[member.Exact || !options.CamelCase ? std::string(member.Name) : ToCamelCase(member.Name)] =
                ToJson(value.*(member.Pointer), options)),
           ...);
        },
        JsonRecord<T>::Members);
    return object;
  }
}

template <typename T>
T FromJson(const Json& token, const JsonSerializerOptions& options) {
  try {
    if constexpr (std::is_same_v<T, Json>) {
      return token;
    } else if constexpr (std::is_same_v<T, bool>) {
      if (!token.is_boolean()) throw JsonException("Expected a JSON boolean.");
      return token.get<bool>();
    } else if constexpr (std::is_arithmetic_v<T>) {
      if (!token.is_number()) throw JsonException("Expected a JSON number.");
      if constexpr (std::is_integral_v<T>)
        if (!token.is_number_integer() && !token.is_number_unsigned()) throw JsonException("Expected a JSON integer.");
      return token.get<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!token.is_string()) throw JsonException("Expected a JSON string.");
      return token.get<std::string>();
    } else if constexpr (std::is_same_v<T, DateTimeOffset>) {
      if (options.DateTimeOffsetCustomFormat) return JsonDateTimeOffsetCustomValueConverter::Read(token);
      if (!token.is_string()) throw JsonException("Expected a date-time text.");
      auto parsed = DateTimeOffset::Parse(token.get<std::string>());
      if (!parsed) throw JsonException("The JSON value is not a valid date-time.");
      return *parsed;
    } else if constexpr (std::is_enum_v<T>) {
      return options.EnumDescriptions ? JsonEnumDescriptionAnnotationConverter::Read<T>(token)
                                      : CustomJsonStringEnumConverter::Read<T>(token);
    } else if constexpr (detail::IsOptional<T>::value) {
      if (token.is_null()) return std::nullopt;
      return FromJson<typename T::value_type>(token, options);
    } else if constexpr (detail::IsVector<T>::value) {
      if (!token.is_array()) throw JsonException("Expected a JSON array.");
      T result;
      for (const auto& item : token) result.push_back(FromJson<typename T::value_type>(item, options));
      return result;
    } else if constexpr (detail::IsStringMap<T>::value) {
      if (!token.is_object()) throw JsonException("Expected a JSON object.");
      T result;
      for (const auto& [key, item] : token.items()) result.emplace(key, FromJson<typename T::mapped_type>(item, options));
      return result;
    } else {
      static_assert(JsonRecordType<T>, "declare the record's members in JsonRecord<T>");
      if (!token.is_object()) throw JsonException("Expected a JSON object.");
      T record{};
      std::apply(
          [&](const auto&... member) {
            (
                [&] {
                  auto name = member.Exact || !options.CamelCase ? std::string(member.Name) : ToCamelCase(member.Name);
                  if (const Json* found = detail::FindMember(token, name)) {
                    using Field = std::remove_reference_t<decltype(record.*(member.Pointer))>;
                    record.*(member.Pointer) = FromJson<Field>(*found, options);
                  }
                }(),
                ...);
          },
          JsonRecord<T>::Members);
      return record;
    }
  } catch (const nlohmann::json::exception& e) {
    throw JsonException(e.what());
  }
}

struct JsonSerializer {
  template <typename T>
  static std::string Serialize(const T& value, const JsonSerializerOptions& options = {}) {
    return ToJson(value, options).dump();
  }
  // Throws JsonException for text that is not JSON or does not fit T.
  template <typename T>
  static T Deserialize(std::string_view text, const JsonSerializerOptions& options = {}) {
    Json token;
    try {
      token = Json::parse(text);
    } catch (const nlohmann::json::exception& e) {
      throw JsonException(e.what());
    }
    return FromJson<T>(token, options);
  }
};

}  // namespace Korvane::Foundation
