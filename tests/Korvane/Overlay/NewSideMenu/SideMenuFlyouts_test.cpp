/*
 * Drives the side-menu flyouts with real widgets and mouse clicks and checks what reaches their
 * view models, the command store, the editor and the preferences. Opening follows one path: the
 * descriptor's ShowFlyout reaches the row, the row's FlyoutRequested event reaches the presenter,
 * and the presenter shows the view that suits the view model's type, which Shown() hands back. The
 * doubles for store, editor and page record what they are asked and let a test raise the
 * component's reports by hand, which separates a user's tap from a change made elsewhere.
 * Preferences are process-wide, so the fixture resets them before and after its tests.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QLabel>
#include <QLayout>
#include <QTest>

#include "AppLogic/Preferences/KernelPreferences.h"
#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "Korvane/Overlay/NewSideMenu/Flyouts/ConstraintSettingsFlyout.h"
#include "Korvane/Overlay/NewSideMenu/Flyouts/FlyoutRow.h"
#include "Korvane/Overlay/NewSideMenu/Flyouts/ModeSelectionSideMenuFlyout.h"
#include "Korvane/Overlay/NewSideMenu/Flyouts/OpacitySliderSideMenuFlyout.h"
#include "Korvane/Overlay/NewSideMenu/Flyouts/SnappingSideMenuFlyout.h"
#include "Korvane/Overlay/NewSideMenu/Flyouts/ToggleSideMenuFlyout.h"
#include "Korvane/Overlay/NewSideMenu/Flyouts/UnitsSideMenuFlyout.h"
#include "Korvane/Overlay/NewSideMenu/Flyouts/ViewsSideMenuFlyout.h"
#include "Korvane/Overlay/TitleBar/AppearanceMenu.h"
#include "Korvane/Overlay/TitleBar/OptionListView.h"
#include "Korvane/Overlay/TitleBar/ViewsDropdown.h"
#include "Korvane/Overlay/TitleBar/ViewsMenu.h"
#include "Korvane/Overlay/NewSideMenu/Helpers/SideMenuFlyoutHelper.h"
#include "Korvane/Overlay/NewSideMenu/MenuFlyoutContentGenerator.h"
#include "Korvane/Overlay/NewSideMenu/SideMenuItemFlyout.h"
#include "Korvane/Overlay/NewSideMenu/SideMenuListItem.h"
#include "ModelCore/IMTToolControllers.h"
#include "Platform.UI/Popup.h"
#include "Platform.UI/ToggleSwitch.h"
#include "Platform.UI/Frame.h"
#include "Platform.UI/Slider.h"
#include "TestSupport/FakeViewNavigation.h"
#include "TestSupport/MockModelEditor.h"
#include "TestSupport/QtTestEnvironment.h"
#include "UI.Controls/KorvaSlider.h"

namespace Korvane::Overlay::NewSideMenu::Testing {
namespace {

using Flyouts::ModeSelectionSideMenuFlyoutViewModel;
using Flyouts::ModeViewModel;
using Helpers::SideMenuFlyoutHelper;
using Overlay::NewSideMenu::UnitsSideMenuFlyoutViewModel;
using ModelCore::CommandType;
using ModelCore::FilletChamferToolSubtype;
using ModelCore::Preference;
using Platform::UI::FlyoutPlacementMode;
using Preferences::KernelPreferences;

TEST(SideMenuFlyoutHelperTest, TheFlyoutOpensAwayFromTheMenusEdge) {
  struct Row {
    VerticalPosition position;
    SideMenuSide side;
    FlyoutPlacementMode expected;
  };
  // Above lines up the tops, Below the bottoms, and Center takes the plain side without an edge.
  // The side only mirrors the result: a left menu opens to the right and a right menu to the left.
  const Row rows[] = {
      {VerticalPosition::Above, SideMenuSide::Left, FlyoutPlacementMode::RightEdgeAlignedTop},
      {VerticalPosition::Below, SideMenuSide::Left, FlyoutPlacementMode::RightEdgeAlignedBottom},
      {VerticalPosition::Center, SideMenuSide::Left, FlyoutPlacementMode::Right},
      {VerticalPosition::Above, SideMenuSide::Right, FlyoutPlacementMode::LeftEdgeAlignedTop},
      {VerticalPosition::Below, SideMenuSide::Right, FlyoutPlacementMode::LeftEdgeAlignedBottom},
      {VerticalPosition::Center, SideMenuSide::Right, FlyoutPlacementMode::Left},
      // Any side but Left counts as Right.
      {VerticalPosition::Center, static_cast<SideMenuSide>(7), FlyoutPlacementMode::Left},
  };
  for (const Row& row : rows)
    EXPECT_EQ(SideMenuFlyoutHelper::GetFlyoutPlacement(row.position, row.side), row.expected)
        << static_cast<int>(row.position) << " on side " << static_cast<int>(row.side);
  // The message is checked as well as the type, hence try and catch instead of EXPECT_THROW. An
  // unknown position is an error that names its number, unlike an unknown side, which falls back
  // to Right.
  try {
    SideMenuFlyoutHelper::GetFlyoutPlacement(static_cast<VerticalPosition>(7), SideMenuSide::Left);
    FAIL() << "no error";
  } catch (const std::out_of_range& error) {
    EXPECT_STREQ(error.what(), "Unknown FlyoutPosition: 7");
  }
}

// Remembers the commands it was asked to perform.
class RecordingCommandStore : public ModelCore::IMTCommandStore {
public:
  void PerformActionOfCommand(CommandType command) override { performed.push_back(command); }
  void SetShouldSingleKeysTriggerHotkeys(bool) override {}
  bool GetShouldSingleKeysTriggerHotkeys() const override { return true; }
  std::vector<CommandType> performed;
};

class SideMenuFlyoutsTest : public ::testing::Test {
protected:
  void SetUp() override {
    KernelPreferences::ResetForTesting(std::make_shared<Preferences::MockLocalApplicationSettings>());
    window.resize(800, 600);
    row = new SideMenuListItem(&window);
    // The popup positions expected later follow from this rectangle: with x 0, y 100 and a width
    // of 200, a flyout to the right with its top lined up opens at (200, 100).
    row->setGeometry(0, 100, 200, 40);
    descriptor->SetLabel("Options");
    row->SetItemDescriptor(descriptor);
    requested = row->FlyoutRequested.Subscribe(
        [this](SideMenuListItem& from, const std::shared_ptr<IPopoverViewModel>& flyout) { presenter->Show(from, flyout); });
    window.show();
  }
  void TearDown() override {
    // The subscription goes first, because its handler uses the fixture through this. The flush
    // comes last and runs pending deleteLater calls while the window and the other members still
    // exist.
    requested = {};
    KernelPreferences::ResetForTesting(std::make_shared<Preferences::MockLocalApplicationSettings>());
    Korvane::Testing::FlushDeferredDeletes();
  }

  std::shared_ptr<ModeSelectionSideMenuFlyoutViewModel> FilletModes() {
    return std::make_shared<ModeSelectionSideMenuFlyoutViewModel>(FilletChamferToolSubtype::Auto, ModeViewModel::ModeType::Tool,
                                                                  std::vector<Foundation::BoxedEnum>{},
                                                                  std::vector<Foundation::BoxedEnum>{}, "Fillet");
  }
  // Returns null both when the flyout is closed and when it shows a view of another type, so one
  // ASSERT_TRUE covers the two. The pointer is borrowed from the presenter and must not be used
  // once the flyout has closed and deferred deletes have run.
  template <typename View>
  View* Shown() {
    return presenter->IsOpen() ? dynamic_cast<View*>(presenter->Content()) : nullptr;
  }

  QWidget window;
  SideMenuListItem* row = nullptr;
  std::shared_ptr<SideMenuItemDescriptor> descriptor = std::make_shared<SideMenuItemDescriptor>(true);
  // The window is the Qt parent and deletes the presenter, so nothing here does. The window has to
  // be declared before it, because this initialiser needs a constructed parent.
  SideMenuItemFlyout* presenter = new SideMenuItemFlyout(&window);
  Subscription requested;
};

TEST_F(SideMenuFlyoutsTest, EachViewModelTypeGetsItsOwnViewAndAnUnknownOneNothing) {
  // Generate returns a widget without a parent, so the caller owns it and the unique_ptr deletes
  // it. The object name tells which view was chosen. The snapping and units views are not in this
  // list; their own tests reach them through Shown().
  auto check = [](std::shared_ptr<IPopoverViewModel> viewModel, const char* name) {
    std::unique_ptr<QWidget> view(MenuFlyoutContentGenerator::Generate(viewModel));
    ASSERT_TRUE(view) << name;
    EXPECT_EQ(view->objectName().toStdString(), name);
    EXPECT_TRUE(dynamic_cast<ISideMenuFlyoutContent*>(view.get())) << name;
  };
  check(FilletModes(), "ModeSelectionSideMenuFlyout");
  check(std::make_shared<Flyouts::ToggleSideMenuFlyoutViewModel>(nullptr), "ToggleSideMenuFlyout");
  check(std::make_shared<Flyouts::ConstraintSettingsFlyoutViewModel>(std::make_shared<RecordingCommandStore>()),
        "ConstraintSettingsFlyout");
  check(std::make_shared<Flyouts::OpacitySliderSideMenuFlyoutViewModel>(), "OpacitySliderSideMenuFlyout");
  check(std::make_shared<ViewsSideMenuFlyoutViewModel>(std::weak_ptr<IOverlayEditorPage>(), nullptr, nullptr, false),
        "ViewsSideMenuFlyout");

  // A type outside the table opens nothing, and the tap that asked goes on.
  class Unknown : public IPopoverViewModel {};
  EXPECT_EQ(MenuFlyoutContentGenerator::Generate(std::make_shared<Unknown>()), nullptr);
  descriptor->ShowFlyout(std::make_shared<Unknown>());
  EXPECT_FALSE(presenter->IsOpen());
}

// The fillet's mode flyout beside its row: a pick reports once and closes it; the mode current on
// opening closes it without a pick.
TEST_F(SideMenuFlyoutsTest, TheModeFlyoutOpensBesideItsRowAndClosesOnAPick) {
  auto modes = FilletModes();
  // Both openings below write to this one list. Its size staying at 1 at the end is what shows
  // that the second click reported nothing.
  std::vector<Foundation::BoxedEnum> picked;
  auto heard = modes->SelectionChanged.Subscribe([&](Foundation::BoxedEnum mode) { picked.push_back(mode); });
  descriptor->ShowFlyout(modes);
  auto* view = Shown<Flyouts::ModeSelectionSideMenuFlyout>();
  ASSERT_TRUE(view);
  // Above, from a left-side menu: to the right of the row, tops lined up.
  EXPECT_EQ(presenter->popup->pos(), QPoint(200, 100));
  EXPECT_EQ(view->width(), 285);
  // The outer index is the group and the inner one the row within it, so [0][0] is the Auto row
  // and [1][0] the chamfer row of the second group.
  ASSERT_EQ(view->modeRows.size(), 2u);
  EXPECT_EQ(view->groupTitles[0]->text().toStdString(), "Fillet");
  auto* autoRow = static_cast<Flyouts::FlyoutRow*>(view->modeRows[0][0]);
  auto* chamferRow = static_cast<Flyouts::FlyoutRow*>(view->modeRows[1][0]);
  EXPECT_TRUE(autoRow->IsSelected());
  EXPECT_FALSE(chamferRow->IsSelected());

  QTest::mouseClick(chamferRow, Qt::LeftButton);
  ASSERT_EQ(picked.size(), 1u);
  EXPECT_EQ(picked[0], Foundation::BoxedEnum(FilletChamferToolSubtype::TwoDistanceChamfer));
  EXPECT_FALSE(presenter->IsOpen());
  // The closed view may be deleted late, so the popup is checked for a child only after the flush.
  // From here on the old view and its two row pointers must not be used.
  Korvane::Testing::FlushDeferredDeletes();
  EXPECT_EQ(presenter->popup->Child(), nullptr);

  // A new flyout for the next opening; its initial mode only closes it.
  auto again = FilletModes();
  auto heardAgain = again->SelectionChanged.Subscribe([&](Foundation::BoxedEnum mode) { picked.push_back(mode); });
  descriptor->ShowFlyout(again);
  view = Shown<Flyouts::ModeSelectionSideMenuFlyout>();
  ASSERT_TRUE(view);
  // Auto is the mode this view model was built with, so the click closes the flyout while the list
  // keeps its single entry from the first opening.
  QTest::mouseClick(view->modeRows[0][0], Qt::LeftButton);
  EXPECT_EQ(picked.size(), 1u);
  EXPECT_FALSE(presenter->IsOpen());
}

// A press elsewhere closes the flyout and ends that opening: its view model's late PopoverDone
// closes nothing that opened since.
TEST_F(SideMenuFlyoutsTest, ALateDoneOfAnEarlierFlyoutClosesNothing) {
  // Side and position are set before opening, so the placement is worked out from them. The row
  // now covers x 600 to 799, against the window's right edge.
  row->SetSide(SideMenuSide::Right);
  row->move(600, 300);
  auto first = FilletModes();
  descriptor->ShowFlyout(first);
  ASSERT_TRUE(presenter->IsOpen());
  // Above, from a right-side menu: to the left of the row.
  EXPECT_EQ(presenter->popup->geometry().right() + 1, 600);
  EXPECT_EQ(presenter->popup->y(), 300);
  // The point lies outside both the row and the popup, so this counts as a press elsewhere. The
  // flyout closes without its view model having asked for it.
  QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_FALSE(presenter->IsOpen());

  auto toggle = std::make_shared<Flyouts::ToggleSideMenuFlyoutViewModel>(nullptr);
  descriptor->ShowFlyout(toggle);
  ASSERT_TRUE(Shown<Flyouts::ToggleSideMenuFlyout>());
  // Centred on the row.
  EXPECT_EQ(presenter->popup->geometry().center().y(), row->geometry().center().y());
  // The first view model reports done only now, while the toggle flyout is open. A presenter still
  // subscribed to the first one would close the wrong flyout.
  first->Close();
  EXPECT_TRUE(presenter->IsOpen());
}

TEST_F(SideMenuFlyoutsTest, TheToggleSwitchCallsBackOnlyForTheUsersFlip) {
  int toggled = 0;
  // The callback only counts, so each later check can tell whether the view model took a change
  // for the user's. The view model starts untoggled, which is why the off text shows first.
  auto vm = std::make_shared<Flyouts::ToggleSideMenuFlyoutViewModel>([&] { ++toggled; });
  vm->SetTextOn("Keep tool on");
  vm->SetTextOff("Keep tool off");
  descriptor->ShowFlyout(vm);
  auto* view = Shown<Flyouts::ToggleSideMenuFlyout>();
  ASSERT_TRUE(view);
  EXPECT_EQ(view->caption->text().toStdString(), "Keep tool off");

  QTest::mouseClick(view->toggleSwitch, Qt::LeftButton);
  EXPECT_TRUE(vm->IsToggled());
  EXPECT_EQ(toggled, 1);
  EXPECT_EQ(view->caption->text().toStdString(), "Keep tool on");

  // Setting the value from code moves the switch, yet the count stays at 1. If the switch's own
  // change were taken for a tap, the callback would run a second time.
  vm->SetIsToggled(false);
  EXPECT_FALSE(view->toggleSwitch->IsOn());
  EXPECT_EQ(toggled, 1);
  // The switch is off at this point, so a new off text has to reach the caption at once, without a
  // flip.
  vm->SetTextOff("Off now");
  EXPECT_EQ(view->caption->text().toStdString(), "Off now");
}

// The switch and the options ask the component only for a real change; the switch follows the
// preference's announcement, the options only the user's taps.
TEST_F(SideMenuFlyoutsTest, ConstraintSettingsSendCommandsOnlyForRealChanges) {
  // Both preferences are set before the view model exists, so the flyout opens on them: the switch
  // on and option 1, showing all constraints, selected. Option 0 stands for the selection-based
  // choice.
  KernelPreferences::SetPreference(Preference::AutoConstraints, true);
  KernelPreferences::SetPreference(Preference::ShowAllConstraints, true);
  auto store = std::make_shared<RecordingCommandStore>();
  auto vm = std::make_shared<Flyouts::ConstraintSettingsFlyoutViewModel>(store);
  descriptor->ShowFlyout(vm);
  auto* view = Shown<Flyouts::ConstraintSettingsFlyout>();
  ASSERT_TRUE(view);
  EXPECT_TRUE(view->autoConstraintsSwitch->IsOn());
  EXPECT_FALSE(view->visibilityOptions[0]->IsSelected());
  EXPECT_TRUE(view->visibilityOptions[1]->IsSelected());

  // Option 1 is selected already, so this tap must send nothing. The next tap, on option 0, is a
  // real change and sends one command.
  QTest::mouseClick(view->visibilityOptions[1], Qt::LeftButton);
  EXPECT_TRUE(store->performed.empty());
  QTest::mouseClick(view->visibilityOptions[0], Qt::LeftButton);
  EXPECT_EQ(store->performed, std::vector<CommandType>{CommandType::CommandType_ShowSelectionBasedConstraints});
  EXPECT_TRUE(view->visibilityOptions[0]->IsSelected());

  // This is the second command, after the one from option 0. The recording store changes no
  // preference, so the component's answer has to be given by hand below.
  QTest::mouseClick(view->autoConstraintsSwitch, Qt::LeftButton);
  EXPECT_EQ(store->performed.back(), CommandType::CommandType_ToggleAutoConstraints);
  EXPECT_EQ(store->performed.size(), 2u);
  // The component turned it off and says so: the switch stays, nothing more is sent.
  vm->OnAutoConstraintsChanged(false);
  EXPECT_FALSE(view->autoConstraintsSwitch->IsOn());
  EXPECT_EQ(store->performed.size(), 2u);
  // Here the report differs from what the switch shows, so the switch has to move. That movement
  // must not count as a tap: the store still holds two commands.
  vm->OnAutoConstraintsChanged(true);
  EXPECT_TRUE(view->autoConstraintsSwitch->IsOn());
  EXPECT_EQ(store->performed.size(), 2u);
}

// A drag from 100 to 35 reaches the image with each whole percent, and once more at release.
TEST_F(SideMenuFlyoutsTest, TheOpacityDragSendsEachPercentAndOneFinalValue) {
  auto vm = std::make_shared<Flyouts::OpacitySliderSideMenuFlyoutViewModel>();
  std::vector<double> alphas, finals;
  vm->SetImageAlpha = [&](double alpha) { alphas.push_back(alpha); };
  vm->SetFinalImageAlpha = [&](double alpha) { finals.push_back(alpha); };
  descriptor->ShowFlyout(vm);
  auto* view = Shown<Flyouts::OpacitySliderSideMenuFlyout>();
  ASSERT_TRUE(view);
  EXPECT_EQ(view->percentageText->text().toStdString(), "100%");
  using UI::Controls::ChangeState;
  using UI::Controls::ContinuousValueChangedArgs;
  auto* slider = view->slider;
  // The slider's event is raised directly instead of dragging with the mouse, which gives exact
  // values. Begin carries the starting value, 100, and sends no alpha.
  slider->ContinuousValueChanged(slider, ContinuousValueChangedArgs(ChangeState::Begin, 100));
  // Values are cut to whole percents, not rounded. 100.0 is the starting percent and sends
  // nothing; 70.4 becomes 70 and sends 0.70; 70.9 is 70 again and sends nothing; 35.9 becomes 35
  // and sends 0.35. End repeats 35.9 and reaches only the final callback.
  for (double value : {100.0, 70.4, 70.9, 35.9})
    slider->ContinuousValueChanged(slider, ContinuousValueChangedArgs(ChangeState::Update, value));
  slider->ContinuousValueChanged(slider, ContinuousValueChangedArgs(ChangeState::End, 35.9));
  // The doubles are compared exactly. This holds as long as the alpha is the double nearest to the
  // percent over 100, as 35 / 100.0 is for 0.35.
  EXPECT_EQ(alphas, (std::vector<double>{0.70, 0.35}));
  EXPECT_EQ(finals, std::vector<double>{0.35});
  EXPECT_EQ(vm->Percentage(), 35);
  EXPECT_EQ(view->percentageText->text().toStdString(), "35%");
  EXPECT_EQ(static_cast<int>(slider->Value()), 35);
}

// A command store that, like the component, turns the snapping preference over and reports it.
class SnappingCommandStore : public RecordingCommandStore {
public:
  explicit SnappingCommandStore(ModelCore::IMTModelEditor& editor) : _editor(editor) {}
  // The base class records the command first, so performed also lists commands that are not in the
  // table; those flip nothing.
  void PerformActionOfCommand(CommandType command) override {
    RecordingCommandStore::PerformActionOfCommand(command);
    for (const auto& [toggle, preference] : kToggles)
      if (toggle == command) Flip(preference);
  }
  // The preference is stored before the event is raised, so a handler that reads the preferences
  // finds the value it was told. Calling Flip directly plays a change made elsewhere: it is
  // reported but leaves no entry in performed.
  void Flip(Preference preference) {
    const bool value = !KernelPreferences::IsPreferenceEnabled(preference);
    KernelPreferences::SetPreference(preference, value);
    _editor.KernelPreferenceChanged.Raise(preference, value, "");
  }

private:
  static constexpr std::pair<CommandType, Preference> kToggles[] = {
      {CommandType::CommandType_ToggleSnappingSnapToGrid, Preference::SnappingSnapToGrid},
      {CommandType::CommandType_ToggleSnappingSnapToSketchGuidelines, Preference::SnappingSnapToSketchGuidelines},
      {CommandType::CommandType_ToggleSnappingSnapToSketchGuidepoints, Preference::SnappingSnapToSketchGuidepoints},
      {CommandType::CommandType_ToggleSnappingSnapTo3dGuidepoints, Preference::SnappingSnapTo3dGuidepoints},
      {CommandType::CommandType_ToggleSnappingShowGuidepoints, Preference::SnappingShowGuidepoints},
      {CommandType::CommandType_ToggleSnappingShowSnappingHints, Preference::SnappingShowSnappingHints},
  };
  // Only a reference, so the editor has to outlive each use of the store.
  ModelCore::IMTModelEditor& _editor;
};

// A switch sends its toggle once; the component's report moves the row without a command back;
// the show-guidepoints row is off and disabled while neither guidepoint snapping is on, and shows
// the stored setting again when one comes back. The view model hears the component only while
// the flyout is open.
TEST_F(SideMenuFlyoutsTest, SnappingSwitchesSendOneToggleAndFollowTheComponent) {
  auto editor = std::make_shared<::testing::NiceMock<Korvane::Testing::MockModelEditor>>();
  auto store = std::make_shared<SnappingCommandStore>(*editor);
  // One of the two guidepoint snappings is on, which is enough for the show-guidepoints row to be
  // usable. The grid starts off, so its first click is a switch to on.
  KernelPreferences::SetPreference(Preference::SnappingSnapToSketchGuidepoints, true);
  KernelPreferences::SetPreference(Preference::SnappingSnapTo3dGuidepoints, false);
  KernelPreferences::SetPreference(Preference::SnappingShowGuidepoints, true);
  KernelPreferences::SetPreference(Preference::SnappingSnapToGrid, false);
  auto vm = std::make_shared<SnappingSideMenuFlyoutViewModel>(editor, store);
  descriptor->ShowFlyout(vm);
  auto* view = Shown<Flyouts::SnappingSideMenuFlyout>();
  ASSERT_TRUE(view);
  EXPECT_EQ(view->FlyoutPosition(), VerticalPosition::Above);
  // A reference into the view, valid only while the flyout's view exists.
  const auto& grid = view->snapToGridRow;
  EXPECT_FALSE(grid.toggleSwitch->IsOn());
  EXPECT_TRUE(grid.offIcon->isVisible());
  EXPECT_FALSE(grid.onImage->isVisible());
  EXPECT_TRUE(view->ShowGuidepointsTextButton->isEnabled());
  EXPECT_TRUE(view->ShowGuidepointsTextButton->IsOn());

  // The click goes through the view model to the store, which records the command, flips the
  // preference and raises the editor's report, and that report comes back to the open view. One
  // entry in performed shows that the report did not set off a second toggle.
  QTest::mouseClick(grid.toggleSwitch, Qt::LeftButton);
  EXPECT_EQ(store->performed, std::vector<CommandType>{CommandType::CommandType_ToggleSnappingSnapToGrid});
  EXPECT_TRUE(grid.onImage->isVisible());
  EXPECT_FALSE(grid.offIcon->isVisible());

  // Elsewhere: the sketch guidepoints go off, so guidepoints cannot show.
  store->Flip(Preference::SnappingSnapToSketchGuidepoints);
  EXPECT_FALSE(view->snapToSketchGuidepointsRow.toggleSwitch->IsOn());
  EXPECT_FALSE(view->ShowGuidepointsTextButton->isEnabled());
  EXPECT_FALSE(view->ShowGuidepointsTextButton->IsOn());
  EXPECT_EQ(store->performed.size(), 1u);
  EXPECT_TRUE(KernelPreferences::IsPreferenceEnabled(Preference::SnappingShowGuidepoints));
  QTest::mouseClick(view->snapTo3dGuidepointsRow.toggleSwitch, Qt::LeftButton);
  EXPECT_EQ(store->performed.back(), CommandType::CommandType_ToggleSnappingSnapTo3dGuidepoints);
  EXPECT_TRUE(view->ShowGuidepointsTextButton->isEnabled());
  EXPECT_TRUE(view->ShowGuidepointsTextButton->IsOn());
  EXPECT_EQ(store->performed.size(), 2u);

  // Closed: no longer subscribed, so a report changes nothing it shows.
  std::vector<std::string> heard;
  // Subscribed before closing, so the empty list also shows that closing by itself announces no
  // property change. The test keeps the view model alive, so silence after the flip means that it
  // no longer listens to the editor.
  auto heardSubscription = vm->PropertyChanged.Subscribe([&](const std::string& name) { heard.push_back(name); });
  presenter->Close();
  store->Flip(Preference::SnappingSnapToGrid);
  EXPECT_TRUE(heard.empty());
}

// A model editor that keeps the unit and the lock and reports them as the component does.
class UnitsEditor : public ::testing::NiceMock<Korvane::Testing::MockModelEditor> {
public:
  ModelCore::Unit GetWorkspaceUnit() const override { return unit; }
  // Stores the unit without raising WorkspaceUnitChanged. After a tap on a unit the flyout
  // therefore has to update itself without waiting for a report.
  void SetWorkspaceUnit(ModelCore::Unit value) override { unit = value; }
  ModelCore::ImperialFormatType GetImperialFormat() const override { return imperial; }
  void SetImperialFormat(ModelCore::ImperialFormatType value) override { imperial = value; }
  ModelCore::DegreeFormatType GetDegreeFormat() const override { return ModelCore::DegreeFormatType::Decimal; }
  std::string GetGridScaleText() const override { return "10 mm"; }
  bool IsGridLocked() const override { return locked; }
  // The new state is stored before the report goes out, so a handler that asks IsGridLocked gets
  // the same answer. The counter tells a toggle sent by the view from a change that a test makes
  // by hand.
  void ToggleGridLock() override {
    ++toggles;
    locked = !locked;
    GridLockChanged.Raise(locked);
  }
  ModelCore::Unit unit = ModelCore::Unit::Millimeter;
  ModelCore::ImperialFormatType imperial = ModelCore::ImperialFormatType::Decimal;
  bool locked = false;
  int toggles = 0;
};

// From a metric unit the imperial section fades in with the angle section sliding down; between
// inches and feet nothing moves and the entries are renamed in place; back to metric it fades
// out and collapses. A unit reported by the editor while open moves the section too. The lock
// switch sends one toggle; the editor's report moves it without a toggle back.
TEST_F(SideMenuFlyoutsTest, TheUnitsFlyoutShowsImperialNotationsOnlyForImperialUnits) {
  auto editor = std::make_shared<UnitsEditor>();
  auto vm = std::make_shared<UnitsSideMenuFlyoutViewModel>(editor);
  descriptor->ShowFlyout(vm);
  auto* view = Shown<Flyouts::UnitsSideMenuFlyout>();
  ASSERT_TRUE(view);
  // isHidden is true only for a widget hidden itself, so the check does not depend on whether the
  // window is on screen.
  EXPECT_TRUE(view->ImperialFormat->isHidden());
  EXPECT_TRUE(view->unitRows[0]->IsSelected());
  EXPECT_EQ(view->gridLockHeader->text().toStdString(), vm->GridLockText().value_or("?"));
  // Layout passes, posted.
  auto laidOut = [] {
    // One layout change can post another for the parent, so a single pass may leave the popup at
    // its old size. Several passes let the sizes settle before they are measured.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  };
  laidOut();
  // Measured with the imperial section hidden. These two numbers are the base for the shift
  // expected once the section appears and for the return to metric.
  const int metricHeight = presenter->popup->height();
  const int degreeY = view->DegreeFormat->y();

  // Waits up to ten seconds for the animation and then lets the layouts catch up. It returns false
  // when the animation has not ended, so that ASSERT_TRUE stops the test before it measures a
  // moving view.
  auto settled = [&] {
    const bool done = Korvane::Testing::ProcessEventsUntil([&] { return !view->IsAnimating(); }, 10000);
    laidOut();
    return done;
  };
  QTest::mouseClick(view->unitRows[3], Qt::LeftButton);  // inches
  EXPECT_EQ(editor->unit, ModelCore::Unit::Inch);
  // Checked straight after the click, before more events run, so the animation has to start within
  // the click itself.
  EXPECT_TRUE(view->IsAnimating());
  EXPECT_TRUE(view->UnitsList->testAttribute(Qt::WA_TransparentForMouseEvents)) << "no taps while it moves";
  ASSERT_TRUE(settled());
  EXPECT_FALSE(view->UnitsList->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_EQ(view->ImperialFormat->height(), Flyouts::UnitsMenuContent::kImperialFormatHeight);
  // The section's height and the spacing before it.
  const int shown = Flyouts::UnitsMenuContent::kImperialFormatHeight + view->DegreeFormat->parentWidget()->layout()->spacing();
  EXPECT_EQ(view->DegreeFormat->y(), degreeY + shown);
  EXPECT_EQ(presenter->popup->height(), metricHeight + shown);
  const QString inchDecimal = view->imperialFormatRows[1]->label->text();
  // The editor double starts with the decimal notation, which is entry 1. The text is kept to
  // compare it with the name the same entry gets for feet.
  EXPECT_TRUE(view->imperialFormatRows[1]->IsSelected());

  QTest::mouseClick(view->unitRows[4], Qt::LeftButton);  // feet
  EXPECT_FALSE(view->IsAnimating());
  EXPECT_NE(view->imperialFormatRows[1]->label->text(), inchDecimal) << "renamed in place";
  EXPECT_TRUE(view->imperialFormatRows[1]->IsSelected()) << "the same position";

  // The editor goes metric by itself while the flyout is open.
  editor->unit = ModelCore::Unit::Centimeter;
  editor->WorkspaceUnitChanged.Raise(ModelCore::Unit::Centimeter);
  EXPECT_TRUE(view->unitRows[1]->IsSelected());
  ASSERT_TRUE(settled());
  EXPECT_TRUE(view->ImperialFormat->isHidden());
  EXPECT_EQ(view->DegreeFormat->y(), degreeY);

  QTest::mouseClick(view->gridLockSwitch, Qt::LeftButton);
  EXPECT_EQ(editor->toggles, 1);
  EXPECT_TRUE(view->gridLockSwitch->IsOn());
  // Changes the lock without ToggleGridLock, so the counter stays at 1 unless the view answers the
  // report with a toggle of its own.
  editor->locked = false;
  editor->GridLockChanged.Raise(false);
  EXPECT_FALSE(view->gridLockSwitch->IsOn());
  EXPECT_EQ(editor->toggles, 1);
}

// The editor page as the views flyout reads it: its 3D mouse, reported with both names at once.
class SpaceMousePage : public IOverlayEditorPage {
public:
  ModelCore::EditorType ActiveEditor() const override { return ModelCore::EditorType::Model; }
  std::shared_ptr<InfoBubble::InfoBubbleViewModel> InfoBubbleVM() const override { return nullptr; }
  std::shared_ptr<ModelCore::IMTEditorSettings> EditorSettings() const override { return nullptr; }
  std::shared_ptr<SideMenus::SideMenuViewModel> OnboardingSideMenuVM() const override { return nullptr; }
  bool IsZebraTurnedOn() const override { return false; }
  bool IsZebraDirectionHorizontal() const override { return false; }
  void SetUIAvailabilityForAreaSelection(bool) override {}
  void CloseCurrentPopover() override {}
  bool IsSpaceMouseConnected() const override { return connected; }
  bool IsSpaceMouseDriverDetected() const override { return detected; }
  // Hands out the address of a member, so the page has to outlive those who use the event.
  Event<const std::string&>* PagePropertyChanged() override { return &changed; }
  // Both fields are set before either name is raised, so a handler called for the first name
  // already sees the final pair. A listener is called twice for one report and has to cope with a
  // second call that brings nothing new.
  void Report(bool isDetected, bool isConnected) {
    detected = isDetected;
    connected = isConnected;
    changed.Raise("IsSpaceMouseConnected");
    changed.Raise("IsSpaceMouseDriverDetected");
  }

  bool detected = false, connected = false;
  Event<const std::string&> changed;
};

// The views flyout over a real camera and view state, a recording command store and a page.
class ViewsFlyoutViewTest : public SideMenuFlyoutsTest {
protected:
  void SetUp() override {
    SideMenuFlyoutsTest::SetUp();
    // The editor hands out the same camera controller that Make passes to the view model, so both
    // ways lead to one camera.
    ON_CALL(*editor, GetCameraController()).WillByDefault(::testing::Return(camera));
  }
  // The page's configuration and the last argument both depend on the flag. Visualization passes
  // false for that argument and is the case in which the tab strip does not show.
  std::shared_ptr<ViewsSideMenuFlyoutViewModel> Make(bool isInVisualization) {
    using VM = ViewsSideMenuFlyoutViewModel;
    return std::make_shared<VM>(page, editor, camera, store, VM::Tab::Views,
                                isInVisualization ? VM::ViewsTabConfiguration::MakeForVisualization()
                                                  : VM::ViewsTabConfiguration::MakeForModeling(),
                                navigation, !isInVisualization);
  }
  Flyouts::ViewsSideMenuFlyout* Open(const std::shared_ptr<ViewsSideMenuFlyoutViewModel>& vm) {
    descriptor->ShowFlyout(vm);
    return Shown<Flyouts::ViewsSideMenuFlyout>();
  }
  // The animation pointer can still be null before the first animation, so it is tested before its
  // state is read.
  static bool Animating(const Flyouts::ViewsSideMenuFlyout& view) {
    return view.MenuNavigationAnimation() && view.MenuNavigationAnimation()->state() == QAbstractAnimation::Running;
  }

  // The camera is built from this view state, so it has to be declared first. Tests change the
  // field of view here and read it back from the view model, which gets it through the camera.
  std::shared_ptr<ModelCore::MTViewState> viewState = std::make_shared<ModelCore::MTViewState>();
  std::shared_ptr<ModelCore::MTCameraController> camera = std::make_shared<ModelCore::MTCameraController>(viewState);
  std::shared_ptr<::testing::NiceMock<Korvane::Testing::MockModelEditor>> editor =
      std::make_shared<::testing::NiceMock<Korvane::Testing::MockModelEditor>>();
  std::shared_ptr<RecordingCommandStore> store = std::make_shared<RecordingCommandStore>();
  std::shared_ptr<Korvane::Testing::FakeViewNavigation> navigation =
      std::make_shared<Korvane::Testing::FakeViewNavigation>(ModelCore::ViewNavigationPreset::KorvaDefault);
  std::shared_ptr<SpaceMousePage> page = std::make_shared<SpaceMousePage>();
};

// It opens on the default tab at its page's full height at once; each switch of tab animates the
// frame to the new page's height, a tab already shown does nothing. While open, the view model
// follows the camera; closed, it does not.
TEST_F(ViewsFlyoutViewTest, OpensAtFullHeightAndOnlyATabSwitchAnimates) {
  auto vm = Make(false);
  auto* view = Open(vm);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->FlyoutPosition(), VerticalPosition::Above);
  auto* views = dynamic_cast<TitleBar::ViewsMenu*>(view->ContentFrame->Content());
  ASSERT_TRUE(views);
  EXPECT_EQ(views->ViewModel(), vm);
  EXPECT_TRUE(view->NavMenu->isVisible());
  EXPECT_FALSE(Animating(*view));
  EXPECT_GT(view->GetContentDesiredHeight(), 200);
  // The desired height may have a fraction while widget heights are whole pixels, so it is cut:
  // 412.6 would give 412.
  EXPECT_EQ(view->ContentFrame->height(), int(view->GetContentDesiredHeight()));
  EXPECT_GE(presenter->popup->height(), view->ContentFrame->height()) << "the popup follows";

  // Kept before the click, because the animation has to start from the old page's height and the
  // frame's height changes while it runs.
  const int viewsHeight = view->ContentFrame->height();
  QTest::mouseClick(view->AppearanceMenuItem, Qt::LeftButton);
  auto* appearance = dynamic_cast<TitleBar::AppearanceMenu*>(view->ContentFrame->Content());
  ASSERT_TRUE(appearance);
  EXPECT_EQ(appearance->ViewModel(), vm);
  EXPECT_TRUE(Animating(*view));
  EXPECT_EQ(view->MenuNavigationAnimation()->startValue().toDouble(), viewsHeight);
  EXPECT_EQ(view->MenuNavigationAnimation()->duration(), 500);
  Korvane::Testing::FinishAnimations(view);
  EXPECT_EQ(view->ContentFrame->height(), int(view->GetContentDesiredHeight()));
  // The second click on the same tab must keep the very same page object, not build an equal one,
  // so the pointers are compared.
  QTest::mouseClick(view->AppearanceMenuItem, Qt::LeftButton);
  EXPECT_FALSE(Animating(*view)) << "already shown";
  EXPECT_EQ(view->ContentFrame->Content(), appearance);

  // The change is made on the view state, not in the page. It has to pass through the view model
  // before the label and the slider show 70.
  viewState->SetFieldOfView(70);
  EXPECT_EQ(vm->Fov(), 70);
  EXPECT_EQ(appearance->fieldOfViewValue->text(), "70");
  EXPECT_EQ(appearance->fieldOfViewSlider->Value(), 70);

  QTest::mouseClick(view->ViewsMenuItem, Qt::LeftButton);
  EXPECT_TRUE(Animating(*view));
  EXPECT_TRUE(dynamic_cast<TitleBar::ViewsMenu*>(view->ContentFrame->Content()));
  Korvane::Testing::FinishAnimations(view);

  // The test still holds the view model, but its view is gone after the flush. The camera moves on
  // to 80 and the view model stays at 70, its last value from while it was open.
  presenter->Close();
  Korvane::Testing::FlushDeferredDeletes();
  viewState->SetFieldOfView(80);
  EXPECT_EQ(vm->Fov(), 70) << "no view, no subscription left";
}

// In visualization there is no tab strip and the Views page has no grid section.
TEST_F(ViewsFlyoutViewTest, InVisualizationOnlyTheViewsPageShows) {
  auto* view = Open(Make(true));
  ASSERT_TRUE(view);
  EXPECT_FALSE(view->NavMenu->isVisible());
  auto* views = dynamic_cast<TitleBar::ViewsMenu*>(view->ContentFrame->Content());
  ASSERT_TRUE(views);
  EXPECT_TRUE(views->DefaultViewSection);
  ASSERT_TRUE(views->ViewsSection);
  EXPECT_EQ(views->ViewsSection->Count(), 6);
  // The pointers are null because the grid section and its separator do not exist in this
  // configuration; they are not merely hidden.
  EXPECT_FALSE(views->GridsSection);
  EXPECT_FALSE(views->GridsSectionSeparator);
}

// The Views page sends its choices; the 3D-mouse group is there only with a driver, usable only
// with a device, and comes when the driver is reported while the page is open.
TEST_F(ViewsFlyoutViewTest, TheViewsPageSendsItsChoicesAndFollowsTheDriver) {
  auto vm = Make(false);
  auto* view = Open(vm);
  ASSERT_TRUE(view);
  auto* views = dynamic_cast<TitleBar::ViewsMenu*>(view->ContentFrame->Content());
  ASSERT_TRUE(views);
  QTest::mouseClick(views->DefaultViewSection, Qt::LeftButton);
  EXPECT_EQ(store->performed, std::vector{CommandType::CommandType_DefaultView});
  // EXPECT_CALL without a count means exactly one call, so a second SetGridPlane from the repeated
  // click would fail the test. The expectation is verified and cleared right after the clicks,
  // which keeps it away from the steps below.
  EXPECT_CALL(*editor, SetGridPlane(ModelCore::BasePlane::ZX));
  QTest::mouseClick(views->gridList->Entry(2), Qt::LeftButton);
  QTest::mouseClick(views->gridList->Entry(2), Qt::LeftButton);  // no change of selection, nothing sent
  ::testing::Mock::VerifyAndClearExpectations(editor.get());

  EXPECT_FALSE(views->SpaceMouseGroup);
  // Driver without device: the group appears but its controls stay disabled. With both reported
  // they become usable, and once both are gone the group's pointer is null again, so it is read
  // from the page afresh each time.
  page->Report(true, false);
  ASSERT_TRUE(views->SpaceMouseGroup);
  EXPECT_FALSE(views->spaceMouseNavigationModeList->isEnabled());
  EXPECT_FALSE(views->keepHorizonLevelSwitch->isEnabled());
  EXPECT_EQ(views->spaceMouseNavigationModeList->SelectedIndex(), 0) << "the stored mode";
  page->Report(true, true);
  EXPECT_TRUE(views->spaceMouseNavigationModeList->isEnabled());
  page->Report(false, false);
  EXPECT_FALSE(views->SpaceMouseGroup);
}

// The Appearance page's switches send one toggle each; the stripe list is usable only with the
// stripes on; the circular-annotation list opens on the stored preference and writes it.
TEST_F(ViewsFlyoutViewTest, TheAppearancePageSwitchesAndLists) {
  // Set before the page is built, since the list takes its selection from it. Radius only is entry
  // 0 and entry 1 clears the preference.
  KernelPreferences::SetPreference(Preference::ShowRadiusOnly, true);
  auto vm = Make(false);
  auto* view = Open(vm);
  ASSERT_TRUE(view);
  QTest::mouseClick(view->AppearanceMenuItem, Qt::LeftButton);
  auto* appearance = dynamic_cast<TitleBar::AppearanceMenu*>(view->ContentFrame->Content());
  ASSERT_TRUE(appearance);
  Korvane::Testing::FinishAnimations(view);
  EXPECT_EQ(appearance->AnnotationModeIndex(), 0);
  EXPECT_EQ(appearance->CircularAnnotationModeListView->SelectedIndex(), 0);

  QTest::mouseClick(appearance->hiddenEdgesSwitch, Qt::LeftButton);
  EXPECT_EQ(store->performed, std::vector{CommandType::CommandType_ToggleShowHiddenEdges});
  EXPECT_FALSE(appearance->stripeDirectionList->isEnabled());
  // The recording store changes nothing and the page double keeps answering that the zebra is off.
  // The stripe list is therefore enabled by the flip itself, not by a report from the component.
  QTest::mouseClick(appearance->zebraSwitch, Qt::LeftButton);
  EXPECT_EQ(store->performed.back(), CommandType::CommandType_ToggleShowZebra);
  EXPECT_TRUE(appearance->stripeDirectionList->isEnabled());
  // This switch writes to the camera's view state and sends no command, so the count stays at 2
  // from the two switches before it.
  QTest::mouseClick(appearance->twoFingerRotationSwitch, Qt::LeftButton);
  EXPECT_TRUE(viewState->IsTwoFingerRotationAllowed());
  EXPECT_EQ(store->performed.size(), 2u);

  QTest::mouseClick(appearance->CircularAnnotationModeListView->Entry(1), Qt::LeftButton);
  EXPECT_FALSE(KernelPreferences::IsPreferenceEnabled(Preference::ShowRadiusOnly));
  QTest::mouseClick(appearance->RadiusOnly, Qt::LeftButton);
  EXPECT_TRUE(KernelPreferences::IsPreferenceEnabled(Preference::ShowRadiusOnly));
}


// The menu bar's drop-down is the same tab host, made by its generator for the views view model
// only; it grows to its first page's height.
TEST_F(ViewsFlyoutViewTest, TheMenuBarDropDownGrowsToItsFirstPage) {
  TitleBar::ViewsDropdownGenerator generator;
  // The generator accepts one view model type. For another it throws std::bad_cast, unlike the
  // side menu's generator, which returns null for a type it does not know.
  EXPECT_THROW(generator.CreateContent(std::make_shared<Flyouts::OpacitySliderSideMenuFlyoutViewModel>()), std::bad_cast);
  auto vm = Make(false);
  std::unique_ptr<QWidget> content(generator.CreateContent(vm));
  auto* dropdown = dynamic_cast<TitleBar::ViewsDropdown*>(content.get());
  ASSERT_TRUE(dropdown);
  EXPECT_TRUE(dynamic_cast<IPopoverUI*>(dropdown));
  EXPECT_EQ(dropdown->objectName(), "MenuPopover");
  // The unique_ptr keeps owning the widget although it now has a parent. It is destroyed at the
  // end of the test, before the window, and a QWidget takes itself out of its parent when
  // destroyed, so it is not deleted twice.
  dropdown->setParent(&window);
  dropdown->show();
  ASSERT_TRUE(dynamic_cast<TitleBar::ViewsMenu*>(dropdown->ContentFrame->Content()));
  ASSERT_TRUE(dropdown->MenuNavigationAnimation());
  // The drop-down grows from 0 when it is shown, whereas the side-menu flyout opens at full height
  // without an animation.
  EXPECT_EQ(dropdown->MenuNavigationAnimation()->state(), QAbstractAnimation::Running);
  EXPECT_EQ(dropdown->MenuNavigationAnimation()->startValue().toDouble(), 0);
  Korvane::Testing::FinishAnimations(dropdown);
  EXPECT_EQ(dropdown->ContentFrame->height(), int(dropdown->GetContentDesiredHeight()));
  viewState->SetFieldOfView(50);
  EXPECT_EQ(vm->Fov(), 50) << "subscribed while shown";
  // Hiding is enough to end the subscription, without destroying the widget: the view model keeps
  // 50 when the camera goes to 55.
  dropdown->hide();
  viewState->SetFieldOfView(55);
  EXPECT_EQ(vm->Fov(), 50);
}

}  // namespace
}  // namespace Korvane::Overlay::NewSideMenu::Testing
