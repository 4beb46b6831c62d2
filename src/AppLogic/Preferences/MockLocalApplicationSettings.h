#pragma once

#include <map>
#include <string>

#include "AppLogic/Preferences/ILocalApplicationSettings.h"

namespace Korvane::Preferences {

// Settings held in memory only; stands in for the platform store where nothing may persist.
class MockLocalApplicationSettings : public ILocalApplicationSettings {
public:
  std::optional<PropertyValue> Item(std::string_view key) const override {
    auto found = _store.find(key);
    if (found == _store.end()) return std::nullopt;
    return found->second;
  }
  void SetItem(std::string_view key, std::optional<PropertyValue> value) override {
    if (value)
      _store.insert_or_assign(std::string(key), std::move(*value));
    else if (auto found = _store.find(key); found != _store.end())
      _store.erase(found);
  }

private:
  std::map<std::string, PropertyValue, std::less<>> _store;
};

}  // namespace Korvane::Preferences
