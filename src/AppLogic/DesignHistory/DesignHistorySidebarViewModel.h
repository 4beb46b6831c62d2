#pragma once

#include "AppLogic/Layout/SimpleSidebarViewModel.h"

namespace Korvane::DesignHistory {

// The design-history sidebar. This starting form only opens and closes; the steps and their
// editing come with the design history.
class DesignHistorySidebarViewModel : public Layout::SimpleSidebarViewModel {};

}  // namespace Korvane::DesignHistory
