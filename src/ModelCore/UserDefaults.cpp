/*
 * Keeps small typed settings in the application's local settings. A name gets the prefix, the
 * container is looked up, and the value is converted to the type asked for; an empty optional
 * leaves the default to the caller. Writes go through Store, where a failure is logged and does
 * not reach the caller.
 */
#include "ModelCore/UserDefaults.h"

#include <exception>

#include "ModelCore/MTDebugLogger.h"
#include "Platform/AppModel/ApplicationData.h"

namespace ModelCore {

namespace {

using Korvane::Platform::AppModel::ApplicationData;
using Korvane::Platform::AppModel::PropertyValue;
using Korvane::Platform::AppModel::ValueAs;

// "viewNavigation.preset" becomes "app.userDefaults.viewNavigation.preset", which keeps these
// names apart from others in the shared container.
std::string KeyOf(std::string_view name) { return std::string(UserDefaults::kKeyPrefix) + std::string(name); }

std::shared_ptr<Korvane::Platform::AppModel::ApplicationDataContainer> Container() {
  return ApplicationData::Current()->LocalSettings()->CreateContainer(UserDefaults::kContainerName);
}

// A refused write keeps the old value; the component reports it and carries on.
void Store(std::string_view name, PropertyValue value) {
  // Opening the container is inside the try as well, so its failure is reported the same way as a
  // refused insert.
  try {
    Container()->Insert(KeyOf(name), std::move(value));
  } catch (const std::exception& error) {
    MTDebugLogger::Logger()->error("Could not store {}: {}", KeyOf(name), error.what());
  }
}

}  // namespace

std::optional<bool> UserDefaults::GetBool(std::string_view name) { return ValueAs<bool>(Container()->Lookup(KeyOf(name))); }

void UserDefaults::SetBool(std::string_view name, bool value) { Store(name, value); }

std::optional<std::int32_t> UserDefaults::GetInt(std::string_view name) {
  return ValueAs<std::int32_t>(Container()->Lookup(KeyOf(name)));
}

void UserDefaults::SetInt(std::string_view name, std::int32_t value) { Store(name, value); }

std::optional<std::string> UserDefaults::GetString(std::string_view name) {
  return ValueAs<std::string>(Container()->Lookup(KeyOf(name)));
}

void UserDefaults::SetString(std::string_view name, const std::string& value) { Store(name, value); }

// Handles failure as Store does: the error is logged and the caller is not told.
void UserDefaults::Remove(std::string_view name) {
  try {
    Container()->Remove(KeyOf(name));
  } catch (const std::exception& error) {
    MTDebugLogger::Logger()->error("Could not remove {}: {}", KeyOf(name), error.what());
  }
}

}  // namespace ModelCore
