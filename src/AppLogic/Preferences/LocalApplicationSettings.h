#pragma once

#include <memory>
#include <string_view>

#include "AppLogic/Preferences/ILocalApplicationSettings.h"
#include "Platform/AppModel/ApplicationDataContainer.h"

namespace Korvane::Preferences {

// One child container of the application's local settings store.
class LocalApplicationSettings : public ILocalApplicationSettings {
public:
  // Opens the child container `name` of the current application data, creating it when missing.
  explicit LocalApplicationSettings(std::string_view name);
  explicit LocalApplicationSettings(std::shared_ptr<Platform::AppModel::ApplicationDataContainer> container);

  std::optional<PropertyValue> Item(std::string_view key) const override { return _container->Lookup(key); }
  void SetItem(std::string_view key, std::optional<PropertyValue> value) override {
    _container->Insert(key, std::move(value));
  }

  // Removes every value of this container; other containers are untouched.
  void Clear() { _container->Clear(); }

private:
  std::shared_ptr<Platform::AppModel::ApplicationDataContainer> _container;
};

}  // namespace Korvane::Preferences
