#pragma once

#include "AppLogic/Layout/INonModalManager.h"

namespace Korvane::NonModals {

// A floating-panel manager that knows whether a shown panel blocks command search.
class ICommandSearchAwareNonModalManager : public Layout::INonModalManager {
public:
  virtual bool ShouldBlockCommandSearch() const = 0;
};

}  // namespace Korvane::NonModals
