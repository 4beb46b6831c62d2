#pragma once

#include <vector>

#include "AppLogic/Sync/ISyncController.h"

namespace Korvane::Testing {

// Cloud sync as a switch; every set is kept in order.
class FakeSyncController : public Sync::ISyncController {
public:
  explicit FakeSyncController(bool initiallyEnabled = true) : enabled(initiallyEnabled) {}
  bool IsEnabled() const override { return enabled; }
  void SetIsEnabled(bool value) override {
    sets.push_back(value);
    enabled = value;
    IsEnabledChanged.Raise(value);
  }
  bool enabled;
  std::vector<bool> sets;
};

}  // namespace Korvane::Testing
