/*
 * Pins down which text keys and placeholders describe an area selection, and when its filters are
 * listed, for combinations of input device, selection logic, filter count and keyboard. A table
 * covers the valid combinations, and a second loop covers enum values outside the known ones.
 */
#include "AppLogic/Overlay/InfoBubble/AreaSelectionDescription.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Korvane::Overlay::InfoBubble::Testing {
namespace {

using ModelCore::AreaSelectionInputDevice;
using ModelCore::AreaSelectionLogic;
using enum AreaSelectionRun;
using Lines = std::vector<AreaSelectionDescriptionLine>;

TEST(AreaSelectionDescriptionTest, DeviceLogicFiltersAndKeyboardChooseTheText) {
  const std::string pen = "Overlay.AreaSelection.InfoBubbleDescription.Pencil.";
  struct Row {
    const char* name;
    AreaSelectionInputDevice device;
    AreaSelectionLogic logic;
    std::size_t filters;
    bool keyboard;
    // The unqualified Included, Crossing and Tab are AreaSelectionRun values; the qualified ones
    // in the table belong to AreaSelectionLogic.
    Lines lines;
    bool listsFilters;
  };
  // With the mouse, Tab depends on the filter count alone: three filters show it even with no
  // keyboard. With the pen it takes both, so three filters without a keyboard, or one filter with
  // one, fall back to the plain description.
  const Row rows[] = {
      {"mouse, three filters", AreaSelectionInputDevice::Mouse, AreaSelectionLogic::Undecided, 3, false,
       {{"Overlay.AreaSelection.infoBubbleDescription", {Included, Crossing, Tab}}}, true},
      {"mouse, one filter", AreaSelectionInputDevice::Mouse, AreaSelectionLogic::Crossing, 1, true,
       {{"Overlay.AreaSelection.infoBubbleDescriptionNoFilters", {Included, Crossing}}}, false},
      {"pen undecided: two lines", AreaSelectionInputDevice::Pen, AreaSelectionLogic::Undecided, 3, true,
       {{pen + "dragRight", {Included}}, {pen + "dragLeft", {Crossing}}}, false},
      {"pen crossing with filters and a keyboard", AreaSelectionInputDevice::Pen, AreaSelectionLogic::Crossing, 3, true,
       {{pen + "selectionDescriptionWithFilter.Win", {Crossing, Tab}}}, false},
      {"pen included, filters, no keyboard", AreaSelectionInputDevice::Pen, AreaSelectionLogic::Included, 3, false,
       {{pen + "selectionDescription", {Included}}}, false},
      {"pen included, a keyboard, one filter", AreaSelectionInputDevice::Pen, AreaSelectionLogic::Included, 1, true,
       {{pen + "selectionDescription", {Included}}}, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(DescribeAreaSelection(row.device, row.logic, row.filters, row.keyboard), row.lines);
    EXPECT_EQ(ListsAreaSelectionFilters(row.device, row.filters), row.listsFilters);
  }
  // The unknown logic value is paired with the pen, whose text depends on the logic.
  for (auto [device, logic] : {std::pair{static_cast<AreaSelectionInputDevice>(7), AreaSelectionLogic::Crossing},
                               std::pair{AreaSelectionInputDevice::Pen, static_cast<AreaSelectionLogic>(9)}}) {
    // Written as try and catch because EXPECT_THROW would check the type but not the message.
    try {
      DescribeAreaSelection(device, logic, 3, true);
      ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& error) {
      EXPECT_STREQ(error.what(), "Unknown enum case");
    }
  }
}

}  // namespace
}  // namespace Korvane::Overlay::InfoBubble::Testing
