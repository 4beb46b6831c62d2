#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Korvane::Analytics {

// The value kinds that cross to the telemetry logger. Enumerations are stored as their wire text.
using PropertyValue = std::variant<std::string, std::int64_t, double, bool, std::vector<std::string>,
                                   std::vector<std::int64_t>, std::map<std::string, std::string>>;

// Properties of an event in insertion order. Setting a key that is present replaces its value in place.
class PropertyMap {
public:
  using Entry = std::pair<std::string, PropertyValue>;

  void Set(std::string key, PropertyValue value) {
    for (auto& entry : _entries) {
      if (entry.first == key) {
        entry.second = std::move(value);
        return;
      }
    }
    _entries.emplace_back(std::move(key), std::move(value));
  }

  // The value under `key`, or nullptr.
  const PropertyValue* Find(std::string_view key) const {
    for (const auto& entry : _entries)
      if (entry.first == key) return &entry.second;
    return nullptr;
  }

  void Reserve(std::size_t count) { _entries.reserve(count); }
  std::size_t size() const { return _entries.size(); }
  bool empty() const { return _entries.empty(); }
  auto begin() const { return _entries.begin(); }
  auto end() const { return _entries.end(); }

  friend bool operator==(const PropertyMap&, const PropertyMap&) = default;

private:
  std::vector<Entry> _entries;
};

// One usage event: a fixed snake_case name and its ordered properties. The event types of the
// catalogue (EventCatalogue.h) build these; the record itself is what the analytics tool receives.
class Event {
public:
  explicit Event(std::string name, PropertyMap properties = {})
      : _name(std::move(name)), _properties(std::move(properties)) {}

  const std::string& Name() const { return _name; }
  const PropertyMap& Properties() const { return _properties; }

protected:
  PropertyMap& MutableProperties() { return _properties; }

private:
  std::string _name;
  PropertyMap _properties;
};

}  // namespace Korvane::Analytics
