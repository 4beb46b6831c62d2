#pragma once

#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Preferences/VersionedValue.h"

namespace Korvane::Account {

// The user's cloud-sync opt-in with the version the server gave it.
class SyncData : public Foundation::BindableBase {
public:
  SyncData() = default;
  explicit SyncData(Preferences::VersionedValue<bool> isEnabled) : _isEnabled(isEnabled) {}

  Preferences::VersionedValue<bool> IsEnabled() const { return _isEnabled; }
  void SetIsEnabled(Preferences::VersionedValue<bool> value) { SetProperty(_isEnabled, value, "IsEnabled"); }

private:
  Preferences::VersionedValue<bool> _isEnabled;
};

}  // namespace Korvane::Account
