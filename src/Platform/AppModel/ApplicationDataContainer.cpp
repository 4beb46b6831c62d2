#include "Platform/AppModel/ApplicationDataContainer.h"

namespace Korvane::Platform::AppModel {

namespace {
// Separates the names of nested containers in the store; the root container has the empty name.
constexpr char kNestingSeparator = '\\';
}  // namespace

ApplicationDataContainer::ApplicationDataContainer(std::shared_ptr<SettingsStore> store, std::string_view name)
    : _store(std::move(store)), _values(&_store->Container(name)) {}

std::shared_ptr<ApplicationDataContainer> ApplicationDataContainer::CreateContainer(std::string_view name) const {
  std::string path = Name().empty() ? std::string(name) : Name() + kNestingSeparator + std::string(name);
  return std::make_shared<ApplicationDataContainer>(_store, path);
}

void ApplicationDataContainer::Insert(std::string_view key, std::optional<PropertyValue> value) {
  if (value)
    _store->Insert(*_values, key, *value);
  else
    _store->Remove(*_values, key);
}

}  // namespace Korvane::Platform::AppModel
