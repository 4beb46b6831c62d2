#pragma once

#include <optional>
#include <string_view>

#include "Platform/AppModel/PropertyValue.h"

namespace Korvane::Preferences {

using Platform::AppModel::ApplicationDataCompositeValue;
using Platform::AppModel::PropertyValue;

// A named local-settings container as the preference stores see it. A missing key and a key
// whose value was set to none both read as none.
class ILocalApplicationSettings {
public:
  virtual ~ILocalApplicationSettings() = default;

  virtual std::optional<PropertyValue> Item(std::string_view key) const = 0;
  virtual void SetItem(std::string_view key, std::optional<PropertyValue> value) = 0;
};

}  // namespace Korvane::Preferences
