#include "AppLogic/Overlay/NewSideMenu/MenuBarFlyoutViewModels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/Preferences/KernelPreferences.h"
#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "ModelCore/KorvaAppInterface.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTCommandStore.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "ModelCore/MTModelEditor.h"
#include "tests/ModelCore/ModelCoreTestEnvironment.h"

namespace Korvane::Testing {
namespace {

using ModelCore::CommandType;
using ModelCore::Preference;
using ModelCore::DegreeFormatType;
using ModelCore::ImperialFormatType;
using ModelCore::Unit;
using Overlay::NewSideMenu::SnappingSideMenuFlyoutViewModel;
using Overlay::NewSideMenu::UnitsSideMenuFlyoutViewModel;
using Preferences::KernelPreferences;

// The flyout over the stand-in's model editor and command store, with the application's copy of
// the kernel preferences following the editor as it does once an editor opens.
class SnappingFlyoutTest : public ModelCoreTest {
protected:
  void SetUp() override {
    ModelCoreTest::SetUp();
    ModelCore::MTAsyncQueue::InitUIDispatcher();
    KernelPreferences::ResetForTesting(std::make_shared<Preferences::MockLocalApplicationSettings>());
    auto app = ModelCore::MTKorvaAppEntryPoint::GetKorvaAppInterface();
    modelEditor = app->GetEditorController()->GetModelEditor();
    store = std::dynamic_pointer_cast<ModelCore::MTCommandStore>(ModelCore::MTKorvaAppConfig::GetInstance()->GetCommandStore());
    KernelPreferences::Init(modelEditor);
    KernelPreferences::Apply();
    flyout = std::make_shared<SnappingSideMenuFlyoutViewModel>(modelEditor, store);
    heardSubscription = flyout->PropertyChanged.Subscribe([this](const std::string& name) { heard.push_back(name); });
  }
  void TearDown() override {
    heardSubscription.Reset();
    flyout.reset();
    KernelPreferences::ResetForTesting(std::make_shared<Preferences::MockLocalApplicationSettings>());
    modelEditor.reset();
    ASSERT_TRUE(ModelCore::MTKorvaAppEntryPoint::Shutdown(std::chrono::seconds(60)));
    ModelCoreTest::TearDown();
  }

  // The commands performed since the last call.
  std::vector<CommandType> Sent() {
    std::vector<CommandType> sent;
    const auto performed = store->PerformedCommands();
    for (auto i = seen; i < performed.size(); ++i) sent.push_back(performed[i].Command);
    seen = performed.size();
    return sent;
  }
  // Sets the preference through the component, as a change made elsewhere would.
  void Make(Preference preference, bool value) {
    if (KernelPreferences::IsPreferenceEnabled(preference) == value) return;
    auto editor = std::dynamic_pointer_cast<ModelCore::MTModelEditor>(modelEditor);
    editor->ToggleKernelPreference(preference);
  }

  std::shared_ptr<ModelCore::IMTModelEditor> modelEditor;
  std::shared_ptr<ModelCore::MTCommandStore> store;
  std::shared_ptr<SnappingSideMenuFlyoutViewModel> flyout;
  std::vector<std::string> heard;
  Subscription heardSubscription;
  std::size_t seen = 0;
};

// Each setter sends its switch's toggle once on a real difference and nothing on the value it
// reads; the component turns the switch over and the flyout reads the new value back.
TEST_F(SnappingFlyoutTest, ASwitchSendsItsToggleOnlyOnARealChange) {
  Make(Preference::SnappingSnapToSketchGuidepoints, true);  // so that ShowGuidepoints can be set
  struct Row {
    const char* name;
    Preference preference;
    std::function<bool()> get;
    std::function<void(bool)> set;
    CommandType command;
  };
  auto& f = *flyout;
  const std::vector<Row> rows = {
      {"SnapToGrid", Preference::SnappingSnapToGrid, [&] { return f.SnapToGrid(); }, [&](bool v) { f.SetSnapToGrid(v); },
       CommandType::CommandType_ToggleSnappingSnapToGrid},
      {"SnapToSketchGuidelines", Preference::SnappingSnapToSketchGuidelines, [&] { return f.SnapToSketchGuidelines(); },
       [&](bool v) { f.SetSnapToSketchGuidelines(v); }, CommandType::CommandType_ToggleSnappingSnapToSketchGuidelines},
      {"SnapTo3dGuidepoints", Preference::SnappingSnapTo3dGuidepoints, [&] { return f.SnapTo3dGuidepoints(); },
       [&](bool v) { f.SetSnapTo3dGuidepoints(v); }, CommandType::CommandType_ToggleSnappingSnapTo3dGuidepoints},
      {"ShowGuidepoints", Preference::SnappingShowGuidepoints, [&] { return f.ShowGuidepoints(); },
       [&](bool v) { f.SetShowGuidepoints(v); }, CommandType::CommandType_ToggleSnappingShowGuidepoints},
      {"ShowSnappingHints", Preference::SnappingShowSnappingHints, [&] { return f.ShowSnappingHints(); },
       [&](bool v) { f.SetShowSnappingHints(v); }, CommandType::CommandType_ToggleSnappingShowSnappingHints},
      {"SnapToSketchGuidepoints", Preference::SnappingSnapToSketchGuidepoints, [&] { return f.SnapToSketchGuidepoints(); },
       [&](bool v) { f.SetSnapToSketchGuidepoints(v); }, CommandType::CommandType_ToggleSnappingSnapToSketchGuidepoints},
  };
  Sent();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const bool before = row.get();
    row.set(before);
    EXPECT_TRUE(Sent().empty()) << "the value it reads";
    row.set(!before);
    EXPECT_EQ(Sent(), std::vector{row.command});
    EXPECT_EQ(row.get(), !before);
    EXPECT_EQ(KernelPreferences::IsPreferenceEnabled(row.preference), !before) << "the copy follows the component";
    row.set(before);
    EXPECT_EQ(Sent(), std::vector{row.command});
    EXPECT_EQ(row.get(), before);
  }
}

// With both guidepoint snappings off the show switch reads off and is disabled, and setting it off
// sends nothing; the stored show setting is kept and shows again with either snapping on. Only
// the four snap-to settings count as snapping.
TEST_F(SnappingFlyoutTest, ShowGuidepointsFollowsTheGuidepointSnappings) {
  for (Preference p : {Preference::SnappingSnapToGrid, Preference::SnappingSnapToSketchGuidelines,
                       Preference::SnappingSnapToSketchGuidepoints, Preference::SnappingSnapTo3dGuidepoints})
    Make(p, false);
  Make(Preference::SnappingShowGuidepoints, true);
  Make(Preference::SnappingShowSnappingHints, true);
  Sent();
  EXPECT_FALSE(flyout->ShowGuidepoints());
  EXPECT_FALSE(flyout->ShowGuidepointsEnabled());
  EXPECT_FALSE(flyout->IsAnySnappingEnabled()) << "the show settings do not count";
  flyout->SetShowGuidepoints(false);
  EXPECT_TRUE(Sent().empty());

  Make(Preference::SnappingSnapTo3dGuidepoints, true);
  EXPECT_TRUE(flyout->ShowGuidepointsEnabled());
  EXPECT_TRUE(flyout->ShowGuidepoints()) << "the stored setting, unchanged";
  EXPECT_TRUE(flyout->IsAnySnappingEnabled());
}

// Each preference change raises its own names then "IsAnySnappingEnabled", also for a switch
// outside snapping; subscriptions nest, so the owner's lasting one survives a view's unload.
TEST_F(SnappingFlyoutTest, NotificationsPerPreferenceWhileSubscribed) {
  auto editor = std::dynamic_pointer_cast<ModelCore::MTModelEditor>(modelEditor);
  Make(Preference::SnappingSnapToGrid, !KernelPreferences::IsPreferenceEnabled(Preference::SnappingSnapToGrid));
  EXPECT_TRUE(heard.empty()) << "not subscribed";

  flyout->SubscribeToEvents();  // the owner, for its life
  flyout->SubscribeToEvents();  // a view loads
  flyout->UnsubscribeFromEvents();  // and unloads
  using Names = std::vector<std::string>;
  const std::map<Preference, Names> expected = {
      {Preference::SnappingSnapToGrid, {"SnapToGrid", "IsAnySnappingEnabled"}},
      {Preference::SnappingSnapToSketchGuidelines, {"SnapToSketchGuidelines", "IsAnySnappingEnabled"}},
      {Preference::SnappingSnapToSketchGuidepoints,
       {"SnapToSketchGuidepoints", "ShowGuidepoints", "ShowGuidepointsEnabled", "IsAnySnappingEnabled"}},
      {Preference::SnappingSnapTo3dGuidepoints,
       {"SnapTo3dGuidepoints", "ShowGuidepoints", "ShowGuidepointsEnabled", "IsAnySnappingEnabled"}},
      {Preference::SnappingShowGuidepoints, {"ShowGuidepoints", "IsAnySnappingEnabled"}},
      {Preference::SnappingShowSnappingHints, {"ShowSnappingHints", "IsAnySnappingEnabled"}},
      {Preference::AutoConstraints, {"IsAnySnappingEnabled"}},
  };
  for (const auto& [preference, names] : expected) {
    SCOPED_TRACE(static_cast<int>(preference));
    heard.clear();
    editor->ToggleKernelPreference(preference);
    EXPECT_EQ(heard, names);
  }

  flyout->UnsubscribeFromEvents();
  flyout->UnsubscribeFromEvents();  // one too many does not go below none
  flyout->SubscribeToEvents();
  flyout->UnsubscribeFromEvents();
  heard.clear();
  editor->ToggleKernelPreference(Preference::SnappingSnapToGrid);
  EXPECT_TRUE(heard.empty());
}

// The units flyout over the stand-in's model editor, whose changes arrive through the UI
// dispatcher as the component's do.
class UnitsFlyoutTest : public ModelCoreTest {
protected:
  void SetUp() override {
    ModelCoreTest::SetUp();
    ModelCore::MTAsyncQueue::InitUIDispatcher();
    auto app = ModelCore::MTKorvaAppEntryPoint::GetKorvaAppInterface();
    modelEditor = std::dynamic_pointer_cast<ModelCore::MTModelEditor>(app->GetEditorController()->GetModelEditor());
    ASSERT_TRUE(modelEditor);
  }
  void TearDown() override {
    heardSubscription.Reset();
    flyout.reset();
    modelEditor.reset();
    ASSERT_TRUE(ModelCore::MTKorvaAppEntryPoint::Shutdown(std::chrono::seconds(60)));
    ModelCoreTest::TearDown();
  }
  void Make() {
    flyout = std::make_shared<UnitsSideMenuFlyoutViewModel>(modelEditor);
    heardSubscription = flyout->PropertyChanged.Subscribe([this](const std::string& name) { heard.push_back(name); });
  }
  void Deliver() { _dispatcher->RunUntilIdle(); }
  std::vector<std::pair<ImperialFormatType, std::string>> Entries() const {
    std::vector<std::pair<ImperialFormatType, std::string>> entries;
    for (const auto& entry : flyout->ImperialFormatList()) entries.emplace_back(entry->Format(), entry->Name());
    return entries;
  }

  std::shared_ptr<ModelCore::MTModelEditor> modelEditor;
  std::shared_ptr<UnitsSideMenuFlyoutViewModel> flyout;
  std::vector<std::string> heard;
  Subscription heardSubscription;
};

// The imperial entries follow the chosen imperial unit and keep the notation valid for it; a
// metric unit leaves them as they were. The editor takes each choice.
TEST_F(UnitsFlyoutTest, ChoosingAUnitKeepsTheImperialNotationValid) {
  auto text = [](const char* key) { return ModelCore::Localization::LocalizedString(key); };
  const std::string e = text("Overlay.OrientationCubeMenu.UnitsMenu.example");
  const std::string decimal = text("Overlay.OrientationCubeMenu.UnitsMenu.Format.decimal");
  const std::pair<ImperialFormatType, std::string> fractional{
      ImperialFormatType::Fractional, text("Overlay.OrientationCubeMenu.UnitsMenu.Format.fractional") + " (" + e + " 16 1/2)"},
      inchDecimal{ImperialFormatType::Decimal, decimal + " (" + e + " 16.5\")"},
      architectural{ImperialFormatType::Architectural,
                    text("Overlay.OrientationCubeMenu.UnitsMenu.Format.architectural") + " (" + e + " 1' \u2013 4 1/2\")"},
      footDecimal{ImperialFormatType::Decimal, decimal + " (" + e + " 1.375')"};
  struct Row {
    const char* name;
    Unit unit;
    std::vector<std::pair<ImperialFormatType, std::string>> entries;
    ImperialFormatType format;
  };
  modelEditor->SetImperialFormat(ImperialFormatType::Fractional);
  Make();
  // As made, in millimetres: the foot's notations, the fractional one replaced by entry 0's.
  EXPECT_EQ(Entries(), (std::vector{architectural, footDecimal}));
  EXPECT_EQ(flyout->ImperialFormat(), ImperialFormatType::Architectural);
  const Row rows[] = {
      {"inch from architectural", Unit::Inch, {fractional, inchDecimal}, ImperialFormatType::Fractional},
      {"metric keeps the inch entries", Unit::Millimeter, {fractional, inchDecimal}, ImperialFormatType::Fractional},
      {"foot from fractional", Unit::Foot, {architectural, footDecimal}, ImperialFormatType::Architectural},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    flyout->SetSelectedUnit(flyout->UnitList()[static_cast<int>(row.unit)]);
    EXPECT_EQ(modelEditor->GetWorkspaceUnit(), row.unit);
    EXPECT_EQ(Entries(), row.entries);
    EXPECT_EQ(flyout->ImperialFormat(), row.format);
    EXPECT_EQ(modelEditor->GetImperialFormat(), row.format);
    EXPECT_EQ(flyout->SelectedUnit()->Format(), row.unit);
  }
  // Decimal survives both imperial units, and the selected entry stays the same object.
  flyout->SetSelectedImperialFormat(flyout->ImperialFormatList()[1]);
  const auto selected = flyout->SelectedImperialFormat();
  for (Unit unit : {Unit::Inch, Unit::Foot}) {
    flyout->SetSelectedUnit(flyout->UnitList()[static_cast<int>(unit)]);
    EXPECT_EQ(flyout->ImperialFormat(), ImperialFormatType::Decimal);
    EXPECT_EQ(flyout->SelectedImperialFormat(), selected);
  }
  EXPECT_TRUE(heard.empty()) << "choices raise nothing of the view model's own";
}

// While subscribed the view model follows the editor's reports without sending them back; a
// notation the entries do not offer is replaced and sent; a unit reported from elsewhere also
// tells the views (so that they show or hide the imperial section).
TEST_F(UnitsFlyoutTest, ReportsOfTheEditorAreFollowedNotEchoed) {
  Make();
  flyout->SubscribeToEvents();
  Deliver();
  heard.clear();
  int unitFormatChanged = 0;
  auto counted = flyout->UnitFormatChanged.Subscribe([&] { ++unitFormatChanged; });

  modelEditor->SetWorkspaceUnit(Unit::Inch);
  Deliver();
  EXPECT_EQ(flyout->CurrentUnit(), Unit::Inch);
  EXPECT_EQ(unitFormatChanged, 1);
  EXPECT_EQ(heard, std::vector<std::string>{"SelectedUnit"});

  // Back to metric, then an architectural notation from elsewhere: the inch entries do not offer
  // it, so entry 0's notation replaces it and goes to the editor.
  modelEditor->SetWorkspaceUnit(Unit::Meter);
  Deliver();
  heard.clear();
  modelEditor->SetImperialFormat(ImperialFormatType::Architectural);
  Deliver();
  EXPECT_EQ(flyout->ImperialFormat(), ImperialFormatType::Fractional);
  EXPECT_EQ(modelEditor->GetImperialFormat(), ImperialFormatType::Fractional);
  Deliver();
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "SelectedImperialFormat"), 1);

  // The lock: one toggle for the user's change; the report moves it without a toggle back.
  heard.clear();
  flyout->SetIsGridLocked(true);
  EXPECT_TRUE(modelEditor->IsGridLocked());
  Deliver();
  EXPECT_TRUE(modelEditor->IsGridLocked()) << "the report sent nothing back";
  modelEditor->SetGridLocked(false);
  Deliver();
  EXPECT_FALSE(flyout->IsGridLocked());
  EXPECT_EQ(heard, (std::vector<std::string>{"IsGridLocked", "IsGridLocked", "IsGridLocked"}));

  modelEditor->OnViewExtentChanged(200);
  Deliver();
  EXPECT_EQ(flyout->GridLockText(), ModelCore::Localization::LocalizedString("Overlay.OrientationCubeMenu.UnitsMenu.GridLock.text.Win") +
                                        " (" + modelEditor->GetGridScaleText() + ")");
  EXPECT_NE(modelEditor->GetGridScaleText().find(" m"), std::string::npos) << modelEditor->GetGridScaleText();
}

// A long-lived view model catches up on what changed while no view was shown.
TEST_F(UnitsFlyoutTest, SubscribingCatchesUpWithChangesMadeMeanwhile) {
  Make();
  flyout->SubscribeToEvents();
  Deliver();
  flyout->UnsubscribeFromEvents();
  modelEditor->SetWorkspaceUnit(Unit::Foot);
  modelEditor->SetDegreeFormat(DegreeFormatType::Fractional);
  modelEditor->SetGridLocked(true);
  Deliver();
  EXPECT_EQ(flyout->CurrentUnit(), Unit::Millimeter) << "not subscribed";
  heard.clear();
  flyout->SubscribeToEvents();
  EXPECT_EQ(flyout->CurrentUnit(), Unit::Foot);
  EXPECT_EQ(flyout->SelectedDegreeFormat()->Format(), DegreeFormatType::Fractional);
  EXPECT_TRUE(flyout->IsGridLocked());
  EXPECT_EQ(flyout->ImperialFormatList()[0]->Format(), ImperialFormatType::Architectural);
  // The grid text read again is the same: no notification for it.
  EXPECT_EQ(heard, (std::vector<std::string>{"SelectedUnit", "SelectedDegreeFormat", "IsGridLocked"}));
  flyout->UnsubscribeFromEvents();
}

// Only the five units exist in the editor: another stored value opens in millimetres.
TEST_F(UnitsFlyoutTest, AnUnknownUnitIsTakenAsMillimetres) {
  modelEditor->SetWorkspaceUnit(Unit::Inch);
  modelEditor->SetWorkspaceUnit(static_cast<Unit>(42));
  EXPECT_EQ(modelEditor->GetWorkspaceUnit(), Unit::Millimeter);
  Make();
  EXPECT_FALSE(flyout->IsImperialUnit());
}

}  // namespace
}  // namespace Korvane::Testing
