#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/AppModel/PropertyValue.h"
#include "Platform/AppModel/SettingsStore.h"

namespace Korvane::Platform::AppModel {

// A named settings container: a map from text keys to typed values that survives restarts.
// Two containers with the same name see the same values. Safe to use from any thread.
class ApplicationDataContainer {
public:
  ApplicationDataContainer(std::shared_ptr<SettingsStore> store, std::string_view name);

  const std::string& Name() const { return _values->name; }

  // Opens the child container `name`, creating it when it does not exist.
  std::shared_ptr<ApplicationDataContainer> CreateContainer(std::string_view name) const;

  // The value under `key`; none when the key has no value.
  std::optional<PropertyValue> Lookup(std::string_view key) const { return _store->Lookup(*_values, key); }
  bool HasKey(std::string_view key) const { return _store->HasKey(*_values, key); }
  std::size_t Size() const { return _store->Size(*_values); }
  // Stores `value` under `key`, replacing any previous value; none removes the key. The value is
  // on disk when this returns, unless the store keeps its settings for this run only (reported).
  void Insert(std::string_view key, std::optional<PropertyValue> value);
  bool Remove(std::string_view key) { return _store->Remove(*_values, key); }
  // Removes every value of this container; other containers are untouched.
  void Clear() { _store->Clear(*_values); }

private:
  std::shared_ptr<SettingsStore> _store;
  SettingsStore::ContainerValues* _values;
};

}  // namespace Korvane::Platform::AppModel
