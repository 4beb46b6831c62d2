#pragma once

#include "AppLogic/Layout/SimpleSidebarViewModel.h"

namespace Korvane::Overlay::Items {

// The model-tree sidebar. This starting form only opens and closes; the tree, its filter and
// its actions come with the model tree.
class ModelingSidebarViewModel : public Layout::SimpleSidebarViewModel {};

}  // namespace Korvane::Overlay::Items
