#pragma once

#include "AppLogic/Account/VersionedValue.h"
#include "AppLogic/App/BindableBase.h"

namespace Korvane::Account {

// The user's cloud-sync opt-in with the version the server gave it.
class SyncData : public App::BindableBase {
public:
  SyncData() = default;
  explicit SyncData(VersionedValue<bool> isEnabled) : _isEnabled(isEnabled) {}

  VersionedValue<bool> IsEnabled() const { return _isEnabled; }
  void SetIsEnabled(VersionedValue<bool> value) { SetProperty(_isEnabled, value, "IsEnabled"); }

private:
  VersionedValue<bool> _isEnabled;
};

}  // namespace Korvane::Account
