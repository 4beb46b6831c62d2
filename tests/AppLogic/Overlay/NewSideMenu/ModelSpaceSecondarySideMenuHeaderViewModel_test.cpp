/*
 * Drives the header's inputs, which are preference reports, the grid lock, the user settings and
 * the sidebar, and checks the items and icons it shows in return. Preference reports are raised
 * directly on the editor's event and take effect at once, while grid-lock changes are queued and
 * need the dispatcher to run first. The header reads part of its state at construction, so each
 * test prepares that state before calling Make. Editor, sidebar and settings belong to the fixture
 * and can outlive several headers, which is why a header has to be disposed and not merely
 * dropped. Preferences are reached through static calls, so SetUp and TearDown both reset them to
 * keep tests independent.
 */
#include "AppLogic/Overlay/NewSideMenu/ModelSpaceSecondarySideMenuHeaderViewModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AppLogic/Layout/SimpleSidebarViewModel.h"
#include "AppLogic/Preferences/KernelPreferences.h"
#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "ModelCore/MTCommandStore.h"
#include "ModelCore/MTModelEditor.h"
#include "tests/ModelCore/ModelCoreTestEnvironment.h"

namespace Korvane::Testing {
namespace {

using Foundation::EnumImageType;
using Foundation::ThemedImageConfiguration;
using ModelCore::CommandType;
using ModelCore::Preference;
using Overlay::NewSideMenu::ModelSpaceSecondarySideMenuHeaderViewModel;
using Preferences::KernelPreferences;

// The header over the stand-in's model editor, with every snap-to switch off to begin with; the
// component's reports are raised as it raises them.
class SecondaryHeaderTest : public ModelCoreTest {
protected:
  void SetUp() override {
    ModelCoreTest::SetUp();
    ModelCore::MTAsyncQueue::InitUIDispatcher();
    store = std::make_shared<ModelCore::MTCommandStore>();
    // The reset comes before the loop below, so that the switches are cleared in the fresh
    // settings and not in those being replaced. These settings are separate from the settings
    // member, which backs only the user preferences.
    KernelPreferences::ResetForTesting(std::make_shared<Preferences::MockLocalApplicationSettings>());
    Preferences::UserPreferences::SetLocalSettings(settings);
    for (Preference preference : {Preference::SnappingSnapToGrid, Preference::SnappingSnapToSketchGuidelines,
                                  Preference::SnappingSnapToSketchGuidepoints, Preference::SnappingSnapTo3dGuidepoints,
                                  Preference::SnappingShowGuidepoints})
      KernelPreferences::SetPreference(preference, false);
  }
  void TearDown() override {
    // The header is null when a test ends before calling Make. Disposing comes first, while the
    // preferences and settings it was built with are still in place.
    if (header) header->Dispose();
    header.reset();
    Preferences::UserPreferences::SetLocalSettings(nullptr);
    KernelPreferences::ResetForTesting(std::make_shared<Preferences::MockLocalApplicationSettings>());
    ModelCoreTest::TearDown();
  }
  // Only replaces the pointer. A caller that already has a header must dispose it first, or the
  // old one's handlers may stay on the shared editor and sidebar.
  void Make() { header = ModelSpaceSecondarySideMenuHeaderViewModel::Create({}, store, editor, sidebar); }
  // Raises the event without changing the editor's own preference, so a value found in
  // KernelPreferences afterwards was put there by a listener. The last argument is filler.
  void Report(Preference preference, bool value) { editor->KernelPreferenceChanged.Raise(preference, value, "name"); }
  static ThemedImageConfiguration Icon(const char* key) { return ThemedImageConfiguration(key, EnumImageType::AccentBase); }

  std::shared_ptr<Preferences::MockLocalApplicationSettings> settings = std::make_shared<Preferences::MockLocalApplicationSettings>();
  std::shared_ptr<ModelCore::MTCommandStore> store;
  std::shared_ptr<ModelCore::MTModelEditor> editor = std::make_shared<ModelCore::MTModelEditor>();
  std::shared_ptr<Layout::SimpleSidebarViewModel> sidebar = std::make_shared<Layout::SimpleSidebarViewModel>();
  std::shared_ptr<ModelSpaceSecondarySideMenuHeaderViewModel> header;
};

// The snapping icon is on while one of the four snap-to switches is; the six snapping switches the
// component reports are stored, the hover and radius ones only recompute, others are ignored.
TEST_F(SecondaryHeaderTest, TheSnappingIconShowsWhetherAnythingSnaps) {
  Make();
  EXPECT_EQ(header->SnappingItem()->ImageConfiguration(), Icon("new_secondaryFooterMenu_snap_off"));
  struct Row {
    const char* name;
    Preference preference;
    bool value;
    // True when the header must write the reported value to KernelPreferences, false when the
    // stored value must stay as it was.
    bool stored;
    const char* icon;
  };
  // The rows build on each other and cannot be reordered freely. After both guidepoint snappings
  // are on, turning the sketch one off leaves the icon on because the 3d one still snaps, and
  // turning that off too gives the off icon. Guidelines then stays on, which is why the last two
  // rows expect the on icon.
  const std::vector<Row> rows = {
      {"Grid", Preference::SnappingSnapToGrid, true, true, "new_secondaryFooterMenu_snap_on"},
      {"GridOff", Preference::SnappingSnapToGrid, false, true, "new_secondaryFooterMenu_snap_off"},
      {"ShowGuidepointsAlone", Preference::SnappingShowGuidepoints, true, true, "new_secondaryFooterMenu_snap_off"},
      {"ShowHints", Preference::SnappingShowSnappingHints, true, true, "new_secondaryFooterMenu_snap_off"},
      {"SketchGuidepoints", Preference::SnappingSnapToSketchGuidepoints, true, true, "new_secondaryFooterMenu_snap_on"},
      {"3dGuidepoints", Preference::SnappingSnapTo3dGuidepoints, true, true, "new_secondaryFooterMenu_snap_on"},
      {"SketchGuidepointsOff", Preference::SnappingSnapToSketchGuidepoints, false, true, "new_secondaryFooterMenu_snap_on"},
      {"3dGuidepointsOff", Preference::SnappingSnapTo3dGuidepoints, false, true, "new_secondaryFooterMenu_snap_off"},
      {"Guidelines", Preference::SnappingSnapToSketchGuidelines, true, true, "new_secondaryFooterMenu_snap_on"},
      {"HoverFeedback", Preference::DisableHoverVisualFeedback, true, false, "new_secondaryFooterMenu_snap_on"},
      {"AutoConstraintsIgnored", Preference::AutoConstraints, false, false, "new_secondaryFooterMenu_snap_on"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Taken before the report, since it is the expected value for the rows that must not be
    // stored.
    const bool before = KernelPreferences::IsPreferenceEnabled(row.preference);
    Report(row.preference, row.value);
    EXPECT_EQ(KernelPreferences::IsPreferenceEnabled(row.preference), row.stored ? row.value : before);
    EXPECT_EQ(header->SnappingItem()->ImageConfiguration(), Icon(row.icon));
  }
}

// The flyout the snapping item opens hears the same report after the header and reads the value
// already stored.
TEST_F(SecondaryHeaderTest, TheSnappingFlyoutReadsTheValueTheHeaderStored) {
  Make();
  const auto& flyout = header->SnappingFlyout();
  // Subscribing after Make places the flyout's handler behind the header's, and this order is what
  // the test relies on.
  flyout->SubscribeToEvents();
  std::vector<bool> read;
  auto heard = flyout->PropertyChanged.Subscribe([&](const std::string& name) {
    // Reads inside the handler, because only there does the order show. If the header stored its
    // value after the flyout was told, the two reads would give false and then true instead of
    // true and then false.
    if (name == "SnapToGrid") read.push_back(flyout->SnapToGrid());
  });
  Report(Preference::SnappingSnapToGrid, true);
  Report(Preference::SnappingSnapToGrid, false);
  EXPECT_EQ(read, (std::vector<bool>{true, false}));
  flyout->UnsubscribeFromEvents();
}

// Each flyout item opens its own flyout; the units icon follows the grid lock.
TEST_F(SecondaryHeaderTest, ItemsOpenTheirFlyoutsAndTheUnitsIconFollowsTheGridLock) {
  // Locked before the header exists, so that the first units icon has to come from the state read
  // at construction.
  editor->SetGridLocked(true);
  Make();
  ASSERT_GE(header->Sections().Count(), 1u);
  const auto& items = *header->Sections().GetAt(0)->Items();
  ASSERT_EQ(items.Count(), 3u);
  EXPECT_EQ(items.GetAt(0), header->SnappingItem());
  EXPECT_EQ(items.GetAt(1), header->UnitsItem());
  EXPECT_EQ(items.GetAt(2), header->ViewsItem());
  EXPECT_EQ(header->ViewsItem()->ImageConfiguration(),
            ThemedImageConfiguration("new_secondaryFooterMenu_views", EnumImageType::DarkLight));
  for (const auto& item : items) EXPECT_FALSE(item->Label());

  std::vector<std::shared_ptr<Overlay::IPopoverViewModel>> opened;
  // Keeps the handlers subscribed through the clicks. It is declared after opened, which the
  // handlers capture by reference, and so is destroyed before it.
  std::vector<Subscription> heard;
  for (const auto& item : items)
    heard.push_back(item->FlyoutRequested.Subscribe([&](const std::shared_ptr<Overlay::IPopoverViewModel>& flyout) {
      opened.push_back(flyout);
    }));
  // Clicking in item order makes the comparison below cover the order as well: a wrong flyout, a
  // missing one or one opened twice all fail it.
  for (const auto& item : items) item->OnClick();
  EXPECT_EQ(opened, (std::vector<std::shared_ptr<Overlay::IPopoverViewModel>>{
                        header->SnappingFlyout(), header->UnitsFlyout(), header->ViewsFlyout()}));

  EXPECT_EQ(header->UnitsItem()->ImageConfiguration(), Icon("new_secondaryFooterMenu_units_locked"));
  editor->SetGridLocked(false);
  // The lock report waits in the dispatcher's queue; without this run the icon would still be the
  // locked one.
  _dispatcher->RunUntilIdle();
  EXPECT_EQ(header->UnitsItem()->ImageConfiguration(), Icon("new_secondaryFooterMenu_units"));
  editor->SetGridLocked(true);
  _dispatcher->RunUntilIdle();
  EXPECT_EQ(header->UnitsItem()->ImageConfiguration(), Icon("new_secondaryFooterMenu_units_locked"));
}

// The design-history toggle exists only when design history and the new side menu are both on at
// construction, and then follows the sidebar it is given.
TEST_F(SecondaryHeaderTest, DesignHistoryOnlyWithBothPreferences) {
  struct Row {
    bool designHistory, newSideMenu;
    unsigned sections;
  };
  // The row with both preferences on comes last because the checks after the loop use the header
  // it leaves behind.
  for (const Row& row : {Row{false, true, 1}, Row{true, false, 1}, Row{false, false, 1}, Row{true, true, 2}}) {
    SCOPED_TRACE(std::to_string(row.designHistory) + std::to_string(row.newSideMenu));
    settings->SetItem("adminSettings.enableDesignHistory", Preferences::PropertyValue(row.designHistory));
    settings->SetItem("adminSettings.isNewSideMenuEnabled", Preferences::PropertyValue(row.newSideMenu));
    // Null on the first pass; later passes release the previous header's subscriptions before Make
    // replaces it.
    if (header) header->Dispose();
    Make();
    EXPECT_EQ(header->Sections().Count(), row.sections);
    EXPECT_EQ(static_cast<bool>(header->DesignHistoryItem()), row.sections == 2);
  }
  const auto& item = header->DesignHistoryItem();
  EXPECT_EQ(header->Sections().GetAt(1)->Items()->GetAt(0), item);
  // The item is identified by its command tag and is never clicked here; its toggled state is
  // moved by the sidebar alone.
  EXPECT_EQ(item->Tag(), Foundation::BoxedEnum(CommandType::CommandType_ToggleDesignHistorySidebar));
  EXPECT_FALSE(item->IsToggled());
  sidebar->SetIsOpen(true);
  EXPECT_TRUE(item->IsToggled());
  sidebar->SetIsOpen(false);
  EXPECT_FALSE(item->IsToggled());
  settings->SetItem("adminSettings.enableDesignHistory", Preferences::PropertyValue(false));
  EXPECT_EQ(header->Sections().Count(), 2u) << "decided at construction";
}

// Dispose leaves the component's events and the sidebar's as they were.
TEST_F(SecondaryHeaderTest, DisposeDropsEverySubscription) {
  settings->SetItem("adminSettings.enableDesignHistory", Preferences::PropertyValue(true));
  auto counts = [&] {
    // Listed in a fixed order, so two snapshots can be compared as whole vectors.
    return std::vector<std::size_t>{editor->KernelPreferenceChanged.HandlerCount(), editor->GridLockChanged.HandlerCount(),
                                    sidebar->PropertyChanged.HandlerCount()};
  };
  // The baseline is measured and not assumed to be zero, so handlers that were there before the
  // header do not matter.
  const auto before = counts();
  Make();
  // Guards against an empty pass: if the header subscribed to nothing, the comparison after
  // Dispose would hold without proving anything.
  EXPECT_NE(counts(), before);
  // The header stays set, so TearDown disposes it a second time; Dispose has to tolerate being
  // called twice.
  header->Dispose();
  EXPECT_EQ(counts(), before);
}

}  // namespace
}  // namespace Korvane::Testing
