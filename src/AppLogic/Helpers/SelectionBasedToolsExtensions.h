#pragma once

#include "ModelCore/IMTToolControllers.h"

namespace Korvane::Helpers {

// Questions the selection menus ask of the tools a selection offers.
class SelectionBasedToolsExtensions {
public:
  // No tool is offered in any of the three sets.
  static bool IsEmpty(const ModelCore::SelectionBasedTools& tools) {
    using ModelCore::SelectionBasedToolType;
    return tools.PrimaryMainTools == SelectionBasedToolType::None &&
           tools.PrimarySideTools == SelectionBasedToolType::None &&
           tools.SecondaryMainTools == SelectionBasedToolType::None;
  }
  // One of the three sets holds every bit of `type`.
  static bool Contains(const ModelCore::SelectionBasedTools& tools, ModelCore::SelectionBasedToolTypeFlags type) {
    auto holds = [type](ModelCore::SelectionBasedToolTypeFlags flags) { return (flags & type) == type; };
    return holds(tools.PrimaryMainTools) || holds(tools.PrimarySideTools) || holds(tools.SecondaryMainTools);
  }
};

}  // namespace Korvane::Helpers
