/*
 * Chooses the localized templates for the area-selection bubble, with the styled runs that fill
 * their placeholders, from the device, the drag logic, the filter count and the keyboard.
 */
#include "AppLogic/Overlay/InfoBubble/AreaSelectionDescription.h"

#include <stdexcept>

namespace Korvane::Overlay::InfoBubble {

using ModelCore::AreaSelectionInputDevice;
using ModelCore::AreaSelectionLogic;

std::vector<AreaSelectionDescriptionLine> DescribeAreaSelection(AreaSelectionInputDevice inputDevice,
                                                                AreaSelectionLogic logic, std::size_t filterCount,
                                                                bool keyboardPresent) {
  using enum AreaSelectionRun;
  const bool hasFilters = filterCount > 1;
  switch (inputDevice) {
    case AreaSelectionInputDevice::Mouse:
      // The position of a run is its placeholder number: here Included fills {0}, Crossing {1} and
      // Tab {2}. The logic plays no part for a mouse.
      if (hasFilters) return {{"Overlay.AreaSelection.infoBubbleDescription", {Included, Crossing, Tab}}};
      return {{"Overlay.AreaSelection.infoBubbleDescriptionNoFilters", {Included, Crossing}}};
    case AreaSelectionInputDevice::Pen:
      switch (logic) {
        case AreaSelectionLogic::Undecided:
          return {{"Overlay.AreaSelection.InfoBubbleDescription.Pencil.dragRight", {Included}},
                  {"Overlay.AreaSelection.InfoBubbleDescription.Pencil.dragLeft", {Crossing}}};
        case AreaSelectionLogic::Crossing:
        case AreaSelectionLogic::Included: {
          const AreaSelectionRun chosen = logic == AreaSelectionLogic::Crossing ? Crossing : Included;
          // With the logic settled, only the chosen run is named, so Tab moves up to {1}.
          if (hasFilters && keyboardPresent)
            return {{"Overlay.AreaSelection.InfoBubbleDescription.Pencil.selectionDescriptionWithFilter.Win", {chosen, Tab}}};
          return {{"Overlay.AreaSelection.InfoBubbleDescription.Pencil.selectionDescription", {chosen}}};
        }
      }
      break;
  }
  // Placed after both switches, so an unknown device and an unknown pen logic both end here.
  throw std::invalid_argument("Unknown enum case");
}

}  // namespace Korvane::Overlay::InfoBubble
