/*
 * Checks the constraints menu from three sides: the command a click sends to the store, the shared
 * table that describes the buttons, and the texts of the two buttons that depend on the selection.
 * The view model is given the applicable actions first and then the click, and the recording store
 * and analytics tool show what came out. Texts are compared as raw localization keys, so no
 * translation is involved.
 */
#include "AppLogic/Overlay/SideMenus/ConstraintsMenuViewModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Overlay/SideMenus/ButtonInfo.h"
#include "AppLogic/Helpers/ConstraintInformation.h"
#include "ModelCore/Localization.h"
#include "TestSupport/RecordingAnalyticsTool.h"
#include "tests/AppLogic/ToolControllers/ToolControllersTestSupport.h"

namespace Korvane::Testing {
namespace {

using Helpers::ConstraintInformation;
using ModelCore::SketchPlaneActionTypeFlags;
using Overlay::SideMenus::ConstraintsMenuButtons;
using Overlay::SideMenus::ConstraintsMenuButtonType;
using Overlay::SideMenus::ConstraintsMenuViewModel;
using B = ConstraintsMenuButtonType;
using F = SketchPlaneActionTypeFlags;

// Localization and the analytics delegate are static state, so SetUp puts both into a known
// condition before a test runs. TearDown resets analytics again, so that this fixture's recorder
// is not left behind for later tests.
class ConstraintsMenuViewModelTest : public ::testing::Test {
protected:
  void SetUp() override {
    // With raw keys a text reads as its own key, such as "Overlay.SketchingSubMenu.lock", which
    // the tests below compare against.
    ModelCore::Localization::LoadLocalizedStrings(ModelCore::LocalizationAdminOption::ShouldUseRawStringKey);
    Analytics::AnalyticsHelper::ResetForTesting();
    Analytics::AnalyticsHelper::SetAnalyticsDelegate(analytics);
  }
  void TearDown() override { Analytics::AnalyticsHelper::ResetForTesting(); }

  std::shared_ptr<ToolControllers::Testing::RecordingCommandStore> store =
      std::make_shared<ToolControllers::Testing::RecordingCommandStore>();
  std::shared_ptr<Analytics::Testing::RecordingAnalyticsTool> analytics =
      std::make_shared<Analytics::Testing::RecordingAnalyticsTool>();
};

// Every button performs its constraint; lock and construction follow what the selection allows,
// lock and construction first, and nothing when it allows neither.
TEST_F(ConstraintsMenuViewModelTest, ButtonsPerformWhatTheSelectionAllows) {
  ConstraintsMenuViewModel menu(store);
  struct Row {
    B button;
    F actions;
    std::optional<int> performed;
  };
  // The first ten rows offer no action and still perform, so those buttons do not depend on the
  // selection. Where both actions of a pair are offered the first wins: Lock with Unlock performs
  // 5, Unlock alone 13. An action of the other pair does not count, so Lock gives the construction
  // button nothing to do.
  const std::vector<Row> rows = {
      {B::Parallel, F::None, 6},         {B::Perpendicular, F::None, 7},       {B::Tangent, F::None, 11},
      {B::Coincident, F::None, 8},       {B::Midpoint, F::None, 9},            {B::Concentric, F::None, 1},
      {B::HorizontalVertical, F::None, 4}, {B::Equal, F::None, 3},             {B::Symmetry, F::None, 10},
      {B::Disconnect, F::None, 2},
      {B::LockUnlock, F::Lock | F::Unlock, 5},
      {B::LockUnlock, F::Unlock, 13},
      {B::LockUnlock, F::None, std::nullopt},
      {B::MakeConstructionOrRegular, F::MakeConstruction | F::MakeRegular, 69},
      {B::MakeConstructionOrRegular, F::MakeRegular, 70},
      {B::MakeConstructionOrRegular, F::Lock, std::nullopt},
  };
  for (const Row& row : rows) {
    // The store is shared by all rows, so it is emptied first; otherwise a row that performs
    // nothing would still show the number of the row before.
    store->Performed.clear();
    menu.SetApplicableActions(row.actions);
    menu.ConstraintsButtonClicked(row.button);
    EXPECT_EQ(store->Performed, row.performed ? std::vector<int>{*row.performed} : std::vector<int>{})
        << Foundation::EnumExtensions::GetFullName(row.button) << " " << static_cast<int>(row.actions);
  }

  // The settings button raises an event for the owner to open the settings and sends no command.
  // The single analytics event also proves that none of the clicks in the loop above recorded one.
  int opened = 0;
  const auto settings = menu.ShowConstraintSettings.Subscribe([&] { ++opened; });
  store->Performed.clear();
  menu.ConstraintsButtonClicked(B::ConstraintSettings);
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(store->Performed.empty());
  ASSERT_EQ(analytics->events.size(), 1u);
  EXPECT_EQ(analytics->events[0].Name(), "sketch_constraint_settings_opened");
}

TEST_F(ConstraintsMenuViewModelTest, TheSharedTableHoldsThirteenRightToLeftConstraintButtons) {
  const auto& buttons = ConstraintsMenuButtons::ConstraintsMenuButtonInfos();
  // The size is asserted, not merely expected, because the loop below indexes the order list with
  // the same counter.
  ASSERT_EQ(buttons.size(), 13u);
  EXPECT_EQ(&buttons, &ConstraintsMenuButtons::ConstraintsMenuButtonInfos()) << "built once";
  const std::vector<B> order = {B::ConstraintSettings, B::Parallel, B::Perpendicular, B::Tangent, B::Coincident,
                                B::Midpoint, B::Concentric, B::HorizontalVertical, B::Equal, B::Symmetry,
                                B::Disconnect, B::LockUnlock, B::MakeConstructionOrRegular};
  // Position in the table matters: the automation id is 88 plus the index, so the settings button
  // at 0 has 88 and the construction button at 12 has 100. Inserting or moving a button shifts the
  // ids of those after it.
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const auto& button = *buttons[i];
    EXPECT_EQ(button.Tag().As<B>(), order[i]) << i;
    EXPECT_EQ(button.Group(), Overlay::SideMenus::MoreFlyoutGroup::Constraints);
    EXPECT_TRUE(button.IsRightToLeft());
    EXPECT_EQ(button.ButtonLayout(), Overlay::SideMenus::EnumButtonLayout::ButtonRightTextLeft);
    ASSERT_TRUE(button.AutomationPropertiesAutomationId);
    EXPECT_EQ(static_cast<int>(*button.AutomationPropertiesAutomationId), 88 + static_cast<int>(i));
  }
  const auto& parallel = *buttons[1]->GetToolInformation();
  EXPECT_EQ(parallel.Text(), "Overlay.SketchingSubMenu.parallel");
  EXPECT_EQ(parallel.ImageKey(), "constraintsMenu_parallel");
  EXPECT_EQ(parallel.CommandType(), ModelCore::CommandType::CommandType_ConstraintParallel);
  // The table is built without a selection, so the lock button carries the plain lock text, and
  // the construction button has no command of its own.
  EXPECT_EQ(buttons[11]->GetToolInformation()->Text(), "Overlay.SketchingSubMenu.lock");
  EXPECT_EQ(buttons[12]->GetToolInformation()->CommandType(), std::nullopt);
}

// Unlike a click, which settles Lock with Unlock in favour of Lock, the text lookup returns no
// information when both flags are set. A null expectation in a row means that no text is
// available.
TEST_F(ConstraintsMenuViewModelTest, LockAndConstructionTextsTakeExactlyOneAction) {
  struct Row {
    F flags;
    const char* lock;
    const char* construction;
  };
  for (const Row& row : {Row{F::Lock, "Overlay.SketchingSubMenu.lock", nullptr},
                         Row{F::Unlock, "Overlay.SketchingSubMenu.unlock", nullptr},
                         Row{F::Lock | F::Unlock, nullptr, nullptr},
                         Row{F::MakeConstruction, nullptr, "Overlay.SketchingSubMenu.makeConstruction"},
                         Row{F::MakeRegular, nullptr, "Overlay.SketchingSubMenu.makeRegular"},
                         Row{F::None, nullptr, nullptr}}) {
    const auto lock = ConstraintInformation::GetConstrainsLockUnlockButtonInfo(row.flags);
    const auto construction = ConstraintInformation::GetMakeConstructionOrRegularButtonInfo(row.flags);
    EXPECT_EQ(lock ? lock->Text() : std::nullopt, row.lock ? std::optional<std::string>(row.lock) : std::nullopt)
        << static_cast<int>(row.flags);
    EXPECT_EQ(construction ? construction->Text() : std::nullopt,
              row.construction ? std::optional<std::string>(row.construction) : std::nullopt);
  }
  EXPECT_EQ(ConstraintInformation::GetConstrainsLockUnlockButtonInfo(F::Unlock)->CommandType(),
            ModelCore::CommandType::CommandType_ConstraintToggleLock);
  // A button value that has no constraint information throws instead of returning an empty result.
  EXPECT_THROW(ConstraintInformation::GetConstraintInfo(static_cast<B>(15)), std::out_of_range);
}

}  // namespace
}  // namespace Korvane::Testing
