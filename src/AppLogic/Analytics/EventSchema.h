#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "AppLogic/Analytics/Event.h"

// The building blocks of the event catalogue. An event type is declared once as a table entry:
//
//   struct ObjectsTranslated {
//     enum class Mode { Sketching, Modeling };
//     static constexpr EventSchema kSchema{"objects_translated",
//         Optional(Enum<Mode>("mode", {"sketching", "modeling"}))};
//   };
//
// and `EventType<Schema::ObjectsTranslated>` turns it into a type whose one constructor takes one
// argument per key, in table order, and stores the keys in that order.

namespace Korvane::Analytics {

enum class PropertyKind { String, Integer, Double, Boolean, StringList, IntegerList, StringMap, Enum };

struct PropertyDescription {
  std::string_view key;
  PropertyKind kind;
  bool optional = false;
  std::vector<std::string_view> enumStrings;
};

struct EventDescription {
  std::string_view name;
  std::vector<PropertyDescription> properties;
};

namespace Schema {

template <typename T, PropertyKind K>
struct ValueKey {
  using Arg = T;
  std::string_view key;

  void Store(PropertyMap& properties, Arg value) const { properties.Set(std::string(key), std::move(value)); }
  PropertyDescription Describe() const { return {key, K, false, {}}; }
};

// An enumerated property: member i of E is sent as strings[i], never as its number.
template <typename E, std::size_t N>
struct EnumKey {
  static_assert(std::is_enum_v<E>);
  using Arg = E;
  std::string_view key;
  std::array<std::string_view, N> strings;

  std::string_view ToString(E value) const {
    // Negative values wrap to large ones, so one comparison rejects both ends.
    auto index = static_cast<std::make_unsigned_t<std::underlying_type_t<E>>>(value);
    if (index >= N) throw std::invalid_argument("Unknown enum case");
    return strings[index];
  }
  void Store(PropertyMap& properties, E value) const { properties.Set(std::string(key), std::string(ToString(value))); }
  PropertyDescription Describe() const { return {key, PropertyKind::Enum, false, {strings.begin(), strings.end()}}; }
};

// A property that is stored only when its argument has a value.
template <typename Key>
struct OptionalKey {
  using Arg = std::optional<typename Key::Arg>;
  Key inner;

  void Store(PropertyMap& properties, Arg value) const {
    if (value) inner.Store(properties, std::move(*value));
  }
  PropertyDescription Describe() const {
    auto description = inner.Describe();
    description.optional = true;
    return description;
  }
};

constexpr ValueKey<std::string, PropertyKind::String> String(std::string_view key) { return {key}; }
constexpr ValueKey<std::int64_t, PropertyKind::Integer> Integer(std::string_view key) { return {key}; }
constexpr ValueKey<double, PropertyKind::Double> Double(std::string_view key) { return {key}; }
constexpr ValueKey<bool, PropertyKind::Boolean> Boolean(std::string_view key) { return {key}; }
constexpr ValueKey<std::vector<std::string>, PropertyKind::StringList> StringList(std::string_view key) { return {key}; }
constexpr ValueKey<std::vector<std::int64_t>, PropertyKind::IntegerList> IntegerList(std::string_view key) {
  return {key};
}
constexpr ValueKey<std::map<std::string, std::string>, PropertyKind::StringMap> StringMap(std::string_view key) {
  return {key};
}

template <typename E, std::size_t N>
constexpr EnumKey<E, N> Enum(std::string_view key, const char* const (&strings)[N]) {
  EnumKey<E, N> result{key, {}};
  for (std::size_t i = 0; i < N; ++i) result.strings[i] = strings[i];
  return result;
}

template <typename Key>
constexpr OptionalKey<Key> Optional(Key key) {
  return {key};
}

template <typename... Keys>
struct EventSchema {
  constexpr EventSchema(std::string_view eventName, Keys... eventKeys) : name(eventName), keys(eventKeys...) {}

  std::string_view name;
  std::tuple<Keys...> keys;
};
template <typename... Keys>
EventSchema(std::string_view, Keys...) -> EventSchema<Keys...>;

}  // namespace Schema

template <typename Def, typename Schema = std::remove_cvref_t<decltype(Def::kSchema)>>
class EventType;

// An event type of the catalogue: an Event whose constructor follows the table entry `Def`, and
// which carries Def's nested enumerations (`ObjectsTranslated::Mode`).
template <typename Def, typename... Keys>
class EventType<Def, Schema::EventSchema<Keys...>> : public Event, public Def {
public:
  explicit EventType(typename Keys::Arg... args) : Event(std::string(Def::kSchema.name)) {
    MutableProperties().Reserve(sizeof...(Keys));
    StoreAll(std::index_sequence_for<Keys...>{}, std::move(args)...);
  }

  static EventDescription Description() {
    return std::apply([](const auto&... keys) { return EventDescription{Def::kSchema.name, {keys.Describe()...}}; },
                      Def::kSchema.keys);
  }

private:
  template <std::size_t... I>
  void StoreAll(std::index_sequence<I...>, typename Keys::Arg... args) {
    (std::get<I>(Def::kSchema.keys).Store(MutableProperties(), std::move(args)), ...);
  }
};

template <typename... EventTypes>
struct EventList {};

}  // namespace Korvane::Analytics
