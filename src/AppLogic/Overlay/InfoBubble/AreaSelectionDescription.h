#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ModelCore/IMTAreaSelection.h"

namespace Korvane::Overlay::InfoBubble {

// The styled pieces an area-selection description puts in for its "{0}", "{1}", "{2}".
enum class AreaSelectionRun { Included, Crossing, Tab };

struct AreaSelectionDescriptionLine {
  std::string key;  // of the localized template
  std::vector<AreaSelectionRun> runs;
  friend bool operator==(const AreaSelectionDescriptionLine&, const AreaSelectionDescriptionLine&) = default;
};

// What the area-selection bubble says: one line, or two for a pen whose drag has no direction
// yet. The tab hint needs more than one filter (and, with a pen, a keyboard to press it on).
// Throws std::invalid_argument "Unknown enum case" for a device or logic outside the table.
std::vector<AreaSelectionDescriptionLine> DescribeAreaSelection(ModelCore::AreaSelectionInputDevice inputDevice,
                                                                ModelCore::AreaSelectionLogic logic,
                                                                std::size_t filterCount, bool keyboardPresent);

// The filters are listed only for a mouse, and only when there is a choice.
inline bool ListsAreaSelectionFilters(ModelCore::AreaSelectionInputDevice inputDevice, std::size_t filterCount) {
  return filterCount > 1 && inputDevice == ModelCore::AreaSelectionInputDevice::Mouse;
}

}  // namespace Korvane::Overlay::InfoBubble
