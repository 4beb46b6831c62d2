/*
 * Binds a settings object to its platform container, opened by name or handed in.
 */
#include "AppLogic/Preferences/LocalApplicationSettings.h"

#include "Platform/AppModel/ApplicationData.h"

namespace Korvane::Preferences {

LocalApplicationSettings::LocalApplicationSettings(std::string_view name)
    : _container(Platform::AppModel::ApplicationData::Current()->LocalSettings()->CreateContainer(name)) {}

// The container must not be null, since the accessors dereference it unchecked.
LocalApplicationSettings::LocalApplicationSettings(std::shared_ptr<Platform::AppModel::ApplicationDataContainer> container)
    : _container(std::move(container)) {}

}  // namespace Korvane::Preferences
