/*
 * Checks the two view models of the tutorial's side menu. The header holds one item with the
 * progress text, whose tap leads through a confirmation dialog to the onboarding handler; the menu
 * swaps its sections between several looks and passes taps on through IOnboardingMenuActions. The
 * recorders for handler and tutorial turn calls into strings, so the tests compare whole
 * sequences. The menu keeps its item objects while the looks change, which lets a test tap items
 * that are not shown at that moment.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AppLogic/Dialogs/ConfirmationDialogViewModel.h"
#include "AppLogic/Overlay/NewSideMenu/OnboardingMenuHeaderViewModel.h"
#include "AppLogic/Overlay/NewSideMenu/OnboardingMenuViewModel.h"
#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "TestSupport/RecordingDialogs.h"
#include "tests/AppLogic/Onboarding/OnboardingTestSupport.h"

namespace Korvane::Overlay::NewSideMenu {
namespace {

using ModelCore::SketchPen;
using Onboarding::Testing::DescribeMenu;

// The tutorial as its menus reach it.
struct RecordingTutorial : IOnboardingMenuActions {
  void OnMainMenuButtonSelected() override { calls.push_back("main"); }
  void OnSketchMenuButtonSelected(std::optional<OnboardingSketchMenuButtons> button) override {
    // A missing button is written as "none", so it can't pass for the enum value 0, which reads
    // "pen 0".
    calls.push_back("pen " + (button ? std::to_string(static_cast<int>(*button)) : std::string("none")));
  }
  void ShowNextStep() override { calls.push_back("next"); }
  void SkipCurrentStep() override { calls.push_back("skip"); }
  void ResetCurrentStep() override { calls.push_back("reset"); }
  std::vector<std::string> calls;
};

class OnboardingMenusTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Installed before a view model is made, so preferences are read from and written to a new
    // mock.
    Preferences::UserPreferences::SetLocalSettings(std::make_shared<Preferences::MockLocalApplicationSettings>());
  }
  std::shared_ptr<Onboarding::Testing::RecordingOnboardingHandler> handler =
      std::make_shared<Onboarding::Testing::RecordingOnboardingHandler>();
  std::shared_ptr<Korvane::Testing::RecordingDialogs> dialogs = std::make_shared<Korvane::Testing::RecordingDialogs>();
};

// The header's item shows the progress text; tapped while enabled it asks whether to quit, and
// only its quit button ends the tutorial.
TEST_F(OnboardingMenusTest, TheHeaderOffersToQuitOnlyWhileEnabled) {
  OnboardingMenuHeaderViewModel header(handler, dialogs);
  ASSERT_EQ(header.Sections().Size(), 1u);
  header.SetLabel("Step 1 of 3");
  EXPECT_EQ(header.Item()->Label(), "Step 1 of 3");
  // A label alone doesn't enable the item: this tap comes before SetIsEnabled and must open no
  // dialog.
  header.Item()->OnClick();
  EXPECT_TRUE(dialogs->Opened.empty());

  header.SetIsEnabled(true);
  header.Item()->OnClick();
  auto dialog = dialogs->Take<Dialogs::ConfirmationDialogViewModel>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->Title(), "Onboarding.General.quitTasks");
  EXPECT_EQ(dialog->Message(), "");
  // Index 0 is the continue entry checked below, so quitting is not the primary action.
  EXPECT_EQ(dialog->PrimaryActionIndex(), 0);
  ASSERT_EQ(dialog->ActionsWithLabels().size(), 2u);
  EXPECT_EQ(dialog->ActionsWithLabels()[0].first, "General.continue");
  // The continue entry carries an empty std::function, which would throw if called; the quit entry
  // has one that can be run.
  EXPECT_FALSE(dialog->ActionsWithLabels()[0].second);
  EXPECT_EQ(dialog->ActionsWithLabels()[1].first, "Onboarding.General.quit");
  // Opening the dialog has ended nothing yet; the handler hears of it only when the quit action
  // runs.
  EXPECT_TRUE(handler->Calls.empty());
  dialog->ActionsWithLabels()[1].second();
  EXPECT_EQ(handler->Calls, std::vector<std::string>{"Finish 2"});
}

// With the onboarding UI hidden for content the header gets no section at all. The preference is
// set before the header is constructed, and the label is read from the header itself, as no
// section shows an item to read it from.
TEST_F(OnboardingMenusTest, ContentModeLeavesTheHeaderEmptyButItsLabelWorks) {
  Preferences::UserPreferences::SetHideOnboardingUIForContent(true);
  OnboardingMenuHeaderViewModel header(handler, dialogs);
  EXPECT_EQ(header.Sections().Size(), 0u);
  header.SetLabel("Step 2 of 3");
  EXPECT_EQ(header.Label(), "Step 2 of 3");
}

// Each look replaces the sections with new ones of the same items, and a tap reaches the tutorial.
TEST_F(OnboardingMenusTest, EachLookShowsItsItemsWhoseTapsReachTheTutorial) {
  auto tutorial = std::make_shared<RecordingTutorial>();
  OnboardingMenuViewModel menu(tutorial);
  EXPECT_EQ(DescribeMenu(menu), "");
  // A copy of the pointer taken before the looks change, so the check after the loop compares with
  // the original object.
  const auto line = menu.MenuItems().line;
  struct Row {
    std::function<void()> show;
    std::string looks;
  };
  for (const Row& row : {
           Row{[&] { menu.ShowSketchButton(); }, "Sketch"},
           Row{[&] { menu.ShowVisualizationButton(); }, "Visualization"},
           Row{[&] { menu.ShowSketchTools(); }, "Line Arc Rectangle Circle | Retry"},
           Row{[&] { menu.ShowSkipButton(); }, "Skip"},
           Row{[&] { menu.ShowRetryButton(); }, "Retry"},
           Row{[&] { menu.ShowCompletedButtons(); }, "Continue | Redo"},
       }) {
    // Each row starts from the sketch tools, so there is something old to replace. In the row that
    // shows the sketch tools again, sections added instead of replaced would read doubled.
    menu.ShowSketchTools();
    row.show();
    EXPECT_EQ(DescribeMenu(menu), row.looks);
  }
  EXPECT_EQ(menu.MenuItems().line, line);

  const auto& items = menu.MenuItems();
  // Tapped regardless of the present look, which after the last row shows only Continue and Redo.
  for (const auto& item : {items.sketch, items.visualization, items.line, items.arc, items.circle, items.rectangle,
                           items.continueStep, items.redo, items.retry, items.skip})
    item->OnClick();
  // One entry per tap in the order above: sketch and visualization both give main, the pens their
  // button numbers, redo and retry both reset. Circle is tapped before rectangle, hence 1 before
  // 3.
  EXPECT_EQ(tutorial->calls, (std::vector<std::string>{"main", "main", "pen 2", "pen 0", "pen 1", "pen 3", "next",
                                                       "reset", "reset", "skip"}));
  EXPECT_EQ(items.visualization->AutomationID(), Foundation::UIAutomationTestId::MainMenu_VisualizationButton);
  EXPECT_EQ(items.continueStep->AutomationID(), Foundation::UIAutomationTestId::Onboarding_ContinueButton);
  EXPECT_EQ(items.continueStep->Role(), SideMenuItemRole::Continue);
  EXPECT_EQ(items.retry->AutomationID(), Foundation::UIAutomationTestId::Onboarding_RetryButton);
  EXPECT_EQ(items.line->ImageConfiguration()->ImageKey(), "sketchMenu_line_mouse");

  // Without the tutorial a tap does nothing.
  tutorial.reset();
  items.sketch->OnClick();
}

// Moves through the pens in one menu, so each row must also clear what the row before toggled. Two
// rectangle pens share one item; a pen without an item here, such as SplineFitPen, leaves none
// toggled, and so does no pen.
TEST_F(OnboardingMenusTest, OnlyThePenItemOfTheActivePenIsToggled) {
  // An empty weak pointer is enough, since toggling doesn't need the tutorial.
  OnboardingMenuViewModel menu(std::weak_ptr<IOnboardingMenuActions>{});
  const auto& items = menu.MenuItems();
  // Joins the names of all toggled items, so one left on by mistake would read as "Line Arc" and
  // fail.
  auto toggled = [&] {
    std::string shown;
    for (const auto& [item, name] : {std::pair{items.line, "Line"}, {items.arc, "Arc"}, {items.circle, "Circle"},
                                     {items.rectangle, "Rectangle"}})
      if (item->IsToggled()) shown += std::string(shown.empty() ? "" : " ") + name;
    return shown;
  };
  const std::vector<std::pair<std::optional<SketchPen>, std::string>> rows = {
      {SketchPen::CurveLinePen, "Line"}, {SketchPen::ArcThreePointsPen, "Arc"}, {SketchPen::CirclePen, "Circle"},
      {SketchPen::RectangleCenterPen, "Rectangle"}, {SketchPen::RectangleThreePointsFittingPen, "Rectangle"},
      {SketchPen::SplineFitPen, ""}, {std::nullopt, ""}};
  for (const auto& [pen, expected] : rows) {
    menu.UpdateToggleState(pen);
    EXPECT_EQ(toggled(), expected) << (pen ? static_cast<int>(*pen) : -1);
  }
}

}  // namespace
}  // namespace Korvane::Overlay::NewSideMenu
