/*
 * Checks the constraints side menu against a command store that records what it is asked to
 * perform. The menu has four sections: settings, the constraints, disconnect, and the lock and
 * construction pair. Applicable flags decide which items are enabled and which half of a pair is
 * shown. Taps travel to the store as commands and to the breadcrumb collector as names, and the
 * settings flyout compares a request with the stored preference before sending a command. The last
 * test covers the opacity slider flyout, which reports through plain callbacks and needs none of
 * this setup.
 */
#include "AppLogic/Overlay/NewSideMenu/ConstraintsSideMenuViewModel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "AppLogic/Diagnostics/BreadCrumbCollector.h"
#include "AppLogic/Input/KeyboardAndPointerInputDetector.h"
#include "AppLogic/Overlay/NewSideMenu/Flyouts/OpacitySliderSideMenuFlyoutViewModel.h"
#include "AppLogic/Preferences/KernelPreferences.h"
#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTAsyncQueue.h"
#include "ModelCore/MTCommandStore.h"
#include "TestSupport/RecordingAnalyticsTool.h"
#include "TestSupport/TemporaryHome.h"

namespace Korvane::Testing {
namespace {

using ModelCore::CommandType;
using ModelCore::ConstraintTypeFlags;
using ModelCore::Preference;
using ModelCore::SketchPlaneActionTypeFlags;
using Overlay::NewSideMenu::ConstraintsSideMenuViewModel;
using Overlay::NewSideMenu::SideMenuItemDescriptor;
using Preferences::KernelPreferences;
using A = SketchPlaneActionTypeFlags;
using C = ConstraintTypeFlags;

// Keeps the click names in the order they arrive, so a test can compare the whole trail at once.
class RecordingCollector : public Diagnostics::NullBreadCrumbCollector {
public:
  void AddClickBreadCrumb(const std::string& name) override { clicks.push_back(name); }
  std::vector<std::string> clicks;
};

// The stand-in's command store over the shipped table.
class ConstraintsSideMenuTest : public Analytics::Testing::AnalyticsTest {
protected:
  // The shared singletons are reset before a test builds its menu, so no preference, text or input
  // state carries over from an earlier test. The assets path is set before Localization is reset
  // and before the store is created.
  void SetUp() override {
    AnalyticsTest::SetUp();
    setenv("KORVANE_ASSETS", KORVANE_SOURCE_ASSETS_DIR, 1);
    ModelCore::MTAsyncQueue::Reset();
    ModelCore::Localization::Reset();
    Input::KeyboardAndPointerInputDetector::ResetForTesting();
    KernelPreferences::ResetForTesting(std::make_shared<Preferences::MockLocalApplicationSettings>());
    Diagnostics::BreadCrumbCollector::SetInstance(crumbs);
    store = std::make_shared<ModelCore::MTCommandStore>();
  }
  // Undoes the setup with the base class last. Fresh mock settings replace the ones a test may
  // have written to, such as ShowAllConstraints being turned on.
  void TearDown() override {
    Diagnostics::BreadCrumbCollector::SetInstance(nullptr);
    KernelPreferences::ResetForTesting(std::make_shared<Preferences::MockLocalApplicationSettings>());
    Input::KeyboardAndPointerInputDetector::ResetForTesting();
    ModelCore::Localization::Reset();
    unsetenv("KORVANE_ASSETS");
    AnalyticsTest::TearDown();
  }

  // Each section's items by their tags' names, disabled ones marked.
  static std::vector<std::vector<std::string>> Layout(ConstraintsSideMenuViewModel& menu) {
    std::vector<std::vector<std::string>> sections;
    for (const auto& section : menu.Sections()) {
      std::vector<std::string> items;
      for (const auto& item : *section->Items()) {
        // The settings item carries no tag, so it gets a fixed name here instead of a null
        // dereference.
        std::string name = item->Tag() ? std::string(item->Tag()->Name()) : "settings";
        items.push_back(name + (item->IsEnabled() ? "" : " -"));
      }
      sections.push_back(items);
    }
    return sections;
  }
  // Reduces the recorded calls to their commands, for tests that do not care about the context.
  std::vector<CommandType> Performed() const {
    std::vector<CommandType> commands;
    for (const auto& p : store->PerformedCommands()) commands.push_back(p.Command);
    return commands;
  }

  // As a fixture member it is created before SetUp and goes away after TearDown, so the temporary
  // home covers the whole test.
  TemporaryHome home{"korvane-constraints-menu"};
  std::shared_ptr<RecordingCollector> crumbs = std::make_shared<RecordingCollector>();
  std::shared_ptr<ModelCore::MTCommandStore> store;
};

TEST_F(ConstraintsSideMenuTest, StartsWithEverythingDisabledAndTheActionPairsFollowTheDefaultTool) {
  ConstraintsSideMenuViewModel menu(store);
  // The positions matter below: Parallel is at 0, Tangent at 2 and Equal at 7.
  const std::vector<std::string> allConstraintsOff{
      "Parallel -", "Perpendicular -", "Tangent -", "Coincident -", "Midpoint -",
      "Concentric -", "HorizontalVertical -", "Equal -", "Symmetry -"};
  EXPECT_EQ(Layout(menu), (std::vector<std::vector<std::string>>{{"settings"},
                                                                 allConstraintsOff,
                                                                 {"CommandType_ConstraintDisconnect -"},
                                                                 {"CommandType_ConstraintLock -", "CommandType_MakeConstructionSketch -"}}));
  struct Row {
    const char* name;
    A actions;
    std::vector<std::string> pairs;
    bool disconnect;
  };
  // The rows run on one menu, so each also has to undo the one before. After MakeRegular has shown
  // the regular command, the next row must bring the construction command back.
  for (const auto& row : {
           // When both lock and unlock apply, the pair shows unlock. When neither does, it falls
           // back to a disabled lock, its default half.
           Row{"lock and unlock", A::Lock | A::Unlock, {"CommandType_ConstraintUnlock", "CommandType_MakeConstructionSketch -"}, false},
           Row{"neither", A::None, {"CommandType_ConstraintLock -", "CommandType_MakeConstructionSketch -"}, false},
           Row{"make regular only", A::MakeRegular, {"CommandType_ConstraintLock -", "CommandType_MakeRegularSketch"}, false},
           Row{"lock, construction, disconnect", A::Lock | A::MakeConstruction | A::Disconnect,
               {"CommandType_ConstraintLock", "CommandType_MakeConstructionSketch"}, true},
       }) {
    menu.UpdateApplicableActions(row.actions);
    EXPECT_EQ(Layout(menu)[3], row.pairs) << row.name;
    EXPECT_EQ(menu.Sections()[2]->Items()->GetAt(0)->IsEnabled(), row.disconnect) << row.name;
  }

  // Two flags enable exactly their own two items; the other seven keep their disabled mark.
  menu.UpdateApplicableConstraints(C::Parallel | C::Equal);
  auto constraints = allConstraintsOff;
  constraints[0] = "Parallel";
  constraints[7] = "Equal";
  EXPECT_EQ(Layout(menu)[1], constraints);
  EXPECT_TRUE(menu.Sections()[1]->AllowsMoreMenu());
}

TEST_F(ConstraintsSideMenuTest, AConstraintTapPerformsItsCommandWithoutContextAndTheActionsFromTheSideMenu) {
  ConstraintsSideMenuViewModel menu(store);
  // Nothing has been made applicable on this new menu, so the item is disabled, yet OnClick still
  // performs its command. The enabled flag does not stop a direct call.
  menu.Sections()[1]->Items()->GetAt(2)->OnClick();  // Tangent
  ASSERT_EQ(store->PerformedCommands().size(), 1u);
  EXPECT_EQ(store->PerformedCommands()[0].Command, CommandType::CommandType_ConstraintTangent);
  EXPECT_EQ(store->PerformedCommands()[0].Context, std::nullopt);
  EXPECT_EQ(crumbs->clicks, (std::vector<std::string>{"ModelCore.ConstraintTypeFlags.Tangent"}));

  auto lock = menu.Sections()[3]->Items()->GetAt(0);
  lock->OnClick();
  ASSERT_EQ(store->PerformedCommands().size(), 2u);
  EXPECT_EQ(store->PerformedCommands()[1].Command, CommandType::CommandType_ConstraintLock);
  EXPECT_EQ(store->PerformedCommands()[1].Context->OpenFrom, ModelCore::CommandOpenFrom::SideMenu);
  // The shortcut shown belongs to the toggle command, not to the lock command that the tap
  // performs.
  EXPECT_EQ(lock->Shortcut(), store->GetShortcutForCommand(CommandType::CommandType_ConstraintToggleLock));
  EXPECT_EQ(lock->AutomationID(), Foundation::UIAutomationTestId::ConstraintsMenu_LockUnlock);

  // The settings item opens the same flyout each time.
  auto settings = menu.Sections()[0]->Items()->GetAt(0);
  std::vector<std::shared_ptr<Overlay::IPopoverViewModel>> opened;
  auto s = settings->FlyoutRequested.Subscribe([&](const auto& flyout) { opened.push_back(flyout); });
  settings->OnClick();
  settings->OnClick();
  ASSERT_EQ(opened.size(), 2u);
  // Pointer equality: the second tap must reopen the same flyout object.
  EXPECT_EQ(opened[0], opened[1]);
  EXPECT_EQ(opened[0], std::static_pointer_cast<Overlay::IPopoverViewModel>(menu.ConstraintSettingsFlyout()));

  EXPECT_EQ(ConstraintsSideMenuViewModel::ToCommand(C::Symmetry), CommandType::CommandType_ConstraintSymmetry);
  // ToCommand accepts a single flag that has a command. No flag, a combination, and Pattern are
  // each refused with out_of_range.
  for (auto wrong : {C::None, C::Pattern, C::Parallel | C::Equal})
    EXPECT_THROW(ConstraintsSideMenuViewModel::ToCommand(wrong), std::out_of_range);
}

TEST_F(ConstraintsSideMenuTest, ConstraintSettingsSendOnlyAChangeFromWhatThePreferencesHold) {
  ConstraintsSideMenuViewModel menu(store);
  auto& settings = *menu.ConstraintSettingsFlyout();
  // The starting value is read, not assumed, so the test holds whichever way the preference
  // defaults.
  const bool autoOn = KernelPreferences::IsPreferenceEnabled(Preference::AutoConstraints);
  settings.SetIsAutoConstraintsOn(autoOn);
  EXPECT_TRUE(Performed().empty());
  EXPECT_TRUE(tool->events.empty());

  settings.SetIsAutoConstraintsOn(!autoOn);
  EXPECT_EQ(Performed(), (std::vector<CommandType>{CommandType::CommandType_ToggleAutoConstraints}));
  ASSERT_EQ(tool->events.size(), 1u);
  EXPECT_EQ(tool->events[0].Name(), "auto_constraint_toggled");
  // Until the component reports, the preference holds the old value: asking again sends again.
  settings.OnAutoConstraintsChanged(!autoOn);
  settings.SetIsAutoConstraintsOn(!autoOn);
  EXPECT_EQ(Performed().size(), 1u);
  // With autoOn false, for example, the first request for on sends one command, the repeat after
  // the report sends none, and this request for off differs again and sends the second.
  settings.SetIsAutoConstraintsOn(autoOn);
  EXPECT_EQ(Performed().size(), 2u);

  KernelPreferences::SetPreference(Preference::ShowAllConstraints, true);
  EXPECT_EQ(settings.VisibilityModeIndex(), 1);
  settings.SetIsShowAllConstraintsOn(true);
  // The preference is already true, so asking for true sends nothing. This request for false is
  // the third command after the two toggles.
  settings.SetIsShowAllConstraintsOn(false);
  EXPECT_EQ(Performed().back(), CommandType::CommandType_ShowSelectionBasedConstraints);
  EXPECT_EQ(Performed().size(), 3u);
}

TEST(OpacitySliderFlyoutTest, DraggingReportsEachNewPercentageAndTheReleaseOnce) {
  Overlay::NewSideMenu::Flyouts::OpacitySliderSideMenuFlyoutViewModel opacity;
  std::vector<double> live, final;
  opacity.SetImageAlpha = [&](double alpha) { live.push_back(alpha); };
  opacity.SetFinalImageAlpha = [&](double alpha) { final.push_back(alpha); };
  EXPECT_EQ(opacity.Percentage(), 100);
  // The slider value is cut down to a whole percentage: 80.4 gives 80, and 35.9 gives 35, not 36.
  // The first value equals the initial 100 and the last is again 35, so neither is reported,
  // leaving two live values.
  for (double slider : {100.0, 80.4, 35.9, 35.2}) opacity.SetSliderValue(slider);
  opacity.OnManipulationComplete();
  EXPECT_EQ(live, (std::vector<double>{0.80, 0.35}));
  EXPECT_EQ(final, (std::vector<double>{0.35}));
}

}  // namespace
}  // namespace Korvane::Testing
