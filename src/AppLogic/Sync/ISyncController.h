#pragma once

#include "Core/Event.h"

namespace Korvane::Sync {

// The application's cloud sync as the other areas see it.
class ISyncController {
public:
  virtual ~ISyncController() = default;
  // Whether the user has cloud sync switched on.
  virtual bool IsEnabled() const = 0;
  virtual void SetIsEnabled(bool value) = 0;

  Event<bool> IsEnabledChanged;
};

}  // namespace Korvane::Sync
