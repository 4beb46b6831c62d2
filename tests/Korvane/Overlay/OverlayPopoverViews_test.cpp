/*
 * Passes OverlayPopoverViews::Create a numpad, a command search and an unknown view model, and
 * checks the concrete type of the view held in the returned properties. The null result for an
 * unknown type is part of the contract.
 */
#include "Korvane/Overlay/OverlayPopoverViews.h"

#include <gtest/gtest.h>

#include "AppLogic/Overlay/CommandSearch/CommandSearchViewModel.h"
#include "Korvane/Overlay/CommandSearch/CommandSearchControl.h"
#include "Korvane/Overlay/Numpad/CalculatorNumpad.h"
#include "tests/AppLogic/Overlay/CommandSearch/CommandSearchTestSupport.h"
#include "tests/Korvane/Overlay/Numpad/NumpadTestSupport.h"

namespace Korvane::Overlay::Numpad::Testing {
namespace {

// Derives from NumpadTest for MakeViewModel and for the strings and separator set up before the
// views are built.
class OverlayPopoverViewsTest : public NumpadTest {};

// Each shared popover's view model gets its own view; any other gets none.
TEST_F(OverlayPopoverViewsTest, EachSharedPopoverGetsItsViewAndOthersNone) {
  auto numpad = OverlayPopoverViews::Create(MakeViewModel(ModelCore::NumpadValueType::Normal, 12.5));
  ASSERT_TRUE(numpad);
  EXPECT_TRUE(dynamic_cast<CalculatorNumpad*>(numpad->PopoverView.data()));

  auto store = std::make_shared<CommandSearch::Testing::QueuedCommandStore>();
  auto search = OverlayPopoverViews::Create(
      std::make_shared<CommandSearch::CommandSearchViewModel>(store, nullptr, std::nullopt, std::nullopt));
  ASSERT_TRUE(search);
  EXPECT_TRUE(qobject_cast<CommandSearch::CommandSearchControl*>(search->PopoverView.data()));

  // A local type that Create can't have an entry for.
  class Other : public IPopoverViewModel {};
  EXPECT_FALSE(OverlayPopoverViews::Create(std::make_shared<Other>()));
}

}  // namespace
}  // namespace Korvane::Overlay::Numpad::Testing
