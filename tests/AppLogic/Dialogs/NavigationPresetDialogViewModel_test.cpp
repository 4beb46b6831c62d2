/*
 * Table-driven checks of the navigation preset dialog, from its static lookups up to a view model
 * running over a fake navigation object. The first two tests compare gestures, names, captions and
 * logos with literal rows. The last two build the view model on FakeViewNavigation, which starts
 * with a given preset and records in sets what ApplyPreset hands on. They rely on the index order
 * of Presets(), where KorvaDefault is 0 and SolidWorks is 11, and on -1 standing for no selection.
 */
#include "AppLogic/Dialogs/NavigationPresetDialogViewModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/FakeViewNavigation.h"

namespace Korvane::Dialogs {
namespace {

using P = ViewNavigationPreset;
using B = NavigationButtonOption;
using M = NavigationModifierOption;
using Gestures = std::vector<NavigationConfiguration>;
using Testing::FakeViewNavigation;

// One preset with its expected mouse gestures. The lists are compared as vectors, so the order
// inside a list counts as well as its content: swapping Wheel and RightVertical in a zoom list
// would fail.
struct GestureRow {
  P preset;
  Gestures pan, orbit, zoom;
};

// Written out from the product's navigation table, not from the implementation's maps.
const std::vector<GestureRow> kGestureTable{
    {P::KorvaDefault, {{B::Right, M::Any}, {B::Middle, M::None}}, {{B::Right, M::None}}, {{B::Wheel, M::None}}},
    {P::KorvaClassic, {{B::Right, M::None}, {B::Middle, M::None}}, {{B::Right, M::Shift}, {B::Middle, M::Shift}},
     {{B::Wheel, M::None}, {B::RightVertical, M::Alt}}},
    {P::ThreeDSMax, {{B::Middle, M::None}}, {{B::Middle, M::Alt}}, {{B::Wheel, M::None}, {B::MiddleVertical, M::CtrlAlt}}},
    {P::AutoCAD, {{B::Middle, M::None}}, {{B::Middle, M::Shift}}, {{B::Wheel, M::None}}},
    {P::Blender, {{B::Middle, M::Shift}}, {{B::Middle, M::None}}, {{B::Wheel, M::None}, {B::MiddleVertical, M::Ctrl}}},
    {P::Cinema4D, {{B::Middle, M::Alt}}, {{B::Left, M::Alt}}, {{B::Wheel, M::None}, {B::RightVertical, M::Alt}}},
    {P::Fusion360, {{B::Middle, M::None}}, {{B::Middle, M::Shift}}, {{B::Wheel, M::None}}},
    {P::LEGOStudio, {{B::Middle, M::None}, {B::Right, M::Shift}}, {{B::Right, M::None}}, {{B::Wheel, M::None}}},
    {P::OnShape, {{B::Middle, M::None}, {B::Right, M::Ctrl}}, {{B::Right, M::None}}, {{B::Wheel, M::None}}},
    {P::Rhino_MouseTrackpad, {{B::Right, M::Shift}}, {{B::Right, M::None}},
     {{B::Wheel, M::None}, {B::RightVertical, M::CtrlOrAlt}}},
    {P::SketchUp, {{B::Middle, M::Shift}}, {{B::Middle, M::None}}, {{B::Wheel, M::None}}},
    {P::SolidWorks, {{B::Middle, M::Ctrl}}, {{B::Middle, M::None}}, {{B::Wheel, M::None}}},
};

// The lookups return an optional that is compared with a plain list, so a lookup that finds no
// entry fails the row instead of passing as an empty list.
TEST(NavigationPresetDialogViewModel, GestureTablesMatchTheProductTable) {
  for (const auto& row : kGestureTable) {
    SCOPED_TRACE(NavigationPresetExtensions::ToStringWithoutPostfix(row.preset));
    EXPECT_EQ(NavigationPresetDialogViewModel::GetPanConfigs(row.preset), row.pan);
    EXPECT_EQ(NavigationPresetDialogViewModel::GetOrbitConfigs(row.preset), row.orbit);
    EXPECT_EQ(NavigationPresetDialogViewModel::GetZoomConfigs(row.preset), row.zoom);
  }
  // Rhino_MagicMouse is a named preset without mouse gestures, and 42 is a raw number cast to the
  // enum. Both have to give an empty optional, so callers must test the result before reading it.
  for (P notInTable : {P::Rhino_MagicMouse, static_cast<P>(42)}) {
    EXPECT_FALSE(NavigationPresetDialogViewModel::GetPanConfigs(notInTable));
    EXPECT_FALSE(NavigationPresetDialogViewModel::GetOrbitConfigs(notInTable));
    EXPECT_FALSE(NavigationPresetDialogViewModel::GetZoomConfigs(notInTable));
  }
  // The trackpad lookups are sampled with one argument apiece. The orbit lookup also has to answer
  // when no preset is given, so nullopt is a valid argument there.
  EXPECT_EQ(NavigationPresetDialogViewModel::GetTrackPadPanConfigs(P::AutoCAD), (Gestures{{B::PanOneFinger, M::CtrlAlt}}));
  EXPECT_EQ(NavigationPresetDialogViewModel::GetTrackPadOrbitConfigs(std::nullopt),
            (Gestures{{B::PanOneFinger, M::CtrlShift}}));
  EXPECT_EQ(NavigationPresetDialogViewModel::GetTrackPadZoomConfigs(P::KorvaDefault), (Gestures{{B::Pinch, M::None}}));
}

TEST(NavigationPresetDialogViewModel, PresentationTable) {
  // The single marks flag is checked against both HasNewBadge and HasRecommendedTag, so a preset
  // that carried one without the other could not be described by a row.
  struct Row {
    P preset;
    NavigationPresetCategory category;
    std::string nameKey, captionKey, logo;
    bool marks;
  };
  const std::string mouse = "ViewNavigation.Presets.Caption.Mouse.Win";
  const std::string trackpad = "ViewNavigation.Presets.Caption.MouseTrackpad.Win";
  const std::string logos = "ms-appx:///Assets/Images/ViewNavigation/Logos/view-navigation-";
  const auto K = NavigationPresetCategory::Korva;
  const auto Pop = NavigationPresetCategory::Popular;
  // The last two rows are the edge cases. Rhino_MagicMouse shares its name key and logo with
  // Rhino_MouseTrackpad but has an empty caption key. The unlisted value 99 falls into Popular
  // with empty texts rather than failing.
  const std::vector<Row> rows{
      {P::KorvaDefault, K, "ViewNavigation.Presets.KorvaDefault.title", trackpad, logos + "Korva.png", true},
      {P::KorvaClassic, K, "ViewNavigation.Presets.KorvaClassic.title", trackpad, logos + "Korva.png", false},
      {P::ThreeDSMax, Pop, "ViewNavigation.Presets.ThreeDSMax.title", mouse, logos + "ThreeDSMax.png", false},
      {P::AutoCAD, Pop, "ViewNavigation.Presets.AutoCAD.title", mouse, logos + "AutoCAD.png", false},
      {P::Blender, Pop, "ViewNavigation.Presets.Blender.title", mouse, logos + "Blender.png", false},
      {P::Cinema4D, Pop, "ViewNavigation.Presets.Cinema4D.title", mouse, logos + "Cinema4D.png", false},
      {P::Fusion360, Pop, "ViewNavigation.Presets.Fusion360.title", mouse, logos + "Fusion360.png", false},
      {P::LEGOStudio, Pop, "ViewNavigation.Presets.LEGOStudio.title", mouse, logos + "LEGOStudio.png", false},
      {P::OnShape, Pop, "ViewNavigation.Presets.OnShape.title", mouse, logos + "OnShape.png", false},
      {P::Rhino_MouseTrackpad, Pop, "ViewNavigation.Presets.Rhino.title", mouse, logos + "Rhino.png", false},
      {P::SketchUp, Pop, "ViewNavigation.Presets.SketchUp.title", mouse, logos + "SketchUp.png", false},
      {P::SolidWorks, Pop, "ViewNavigation.Presets.SolidWorks.title", mouse, logos + "SolidWorks.png", false},
      {P::Rhino_MagicMouse, Pop, "ViewNavigation.Presets.Rhino.title", "", logos + "Rhino.png", false},
      {static_cast<P>(99), Pop, "", "", "", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.nameKey);
    auto presentation = NavigationPresetExtensions::GetPresentation(row.preset);
    EXPECT_EQ(NavigationPresetExtensions::GetCategory(row.preset), row.category);
    EXPECT_EQ(presentation.NameKey, row.nameKey);
    EXPECT_EQ(presentation.CaptionKey, row.captionKey);
    EXPECT_EQ(NavigationPresetExtensions::GetLogoUri(row.preset), row.logo);
    EXPECT_EQ(presentation.HasNewBadge, row.marks);
    EXPECT_EQ(presentation.HasRecommendedTag, row.marks);
  }
  // The part from the underscore on is dropped: Rhino_MouseTrackpad gives Rhino, the form its name
  // key and logo file use, while a name without an underscore comes back whole.
  EXPECT_EQ(NavigationPresetExtensions::ToStringWithoutPostfix(P::Rhino_MouseTrackpad), "Rhino");
  EXPECT_EQ(NavigationPresetExtensions::ToStringWithoutPostfix(P::LEGOStudio), "LEGOStudio");
}

// The starting selection comes from the preset the navigation object reports. A preset in
// Presets() opens at its index there, for example AutoCAD at 3; one that is absent opens at -1
// with the trackpad off.
TEST(NavigationPresetDialogViewModel, OpensOnThePresetInForce) {
  struct Row {
    const char* name;
    P current;
    int index;
    bool trackpad;
  };
  for (const Row& row : std::vector<Row>{{"classic", P::KorvaClassic, 1, true},
                                         {"autocad", P::AutoCAD, 3, false},
                                         {"last", P::SolidWorks, 11, false},
                                         {"not offered", P::Rhino_MagicMouse, -1, false},
                                         {"unknown", static_cast<P>(77), -1, false}}) {
    SCOPED_TRACE(row.name);
    auto navigation = std::make_shared<FakeViewNavigation>(row.current);
    NavigationPresetDialogViewModel viewModel(navigation);
    EXPECT_EQ(viewModel.SelectedPresetIndex(), row.index);
    EXPECT_EQ(viewModel.IsTrackPadAvailable(), row.trackpad);
    auto groups = viewModel.PresetValues();
    // ASSERT rather than EXPECT, because the lines below index groups[0] and groups[1]; a wrong
    // size ends the test before anything is read past the end.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].Category, NavigationPresetCategory::Korva);
    EXPECT_EQ(groups[1].Category, NavigationPresetCategory::Popular);
    ASSERT_EQ(groups[0].PresetValues.size(), 2u);
    ASSERT_EQ(groups[1].PresetValues.size(), 10u);
    // Flattened, the groups are the preset list, so a list index is a preset index.
    int flat = 0, marked = 0;
    // The counter runs on across both groups instead of restarting: the 2 Korva entries take 0 and
    // 1, the 10 popular ones 2 to 11. AutoCAD, second in the popular group, is thus reached at 3.
    for (const auto& group : groups)
      for (const auto& info : group.PresetValues) {
        EXPECT_EQ(info.Preset, NavigationPresetDialogViewModel::Presets()[flat]);
        if (info.IsCurrentlyActive) {
          ++marked;
          EXPECT_EQ(flat, row.index);
        }
        ++flat;
      }
    // Together with the position check inside the loop, this count proves that the right entry and
    // no other is marked. With index -1 a marked entry would fail both checks.
    EXPECT_EQ(marked, row.index >= 0 ? 1 : 0);
    if (row.index < 0) {
      EXPECT_FALSE(viewModel.SelectedPreset());
      EXPECT_FALSE(viewModel.CurrentlyActivePreset());
      viewModel.ApplyPreset();  // nothing chosen: nothing handed on
      EXPECT_TRUE(navigation->sets.empty());
    }
  }
}

TEST(NavigationPresetDialogViewModel, SelectingNotifiesAndApplyHandsThePresetOnOnce) {
  auto navigation = std::make_shared<FakeViewNavigation>(P::KorvaDefault);
  NavigationPresetDialogViewModel viewModel(navigation);
  std::vector<std::string> changes;
  // The handler captures changes by reference, so changes is declared before the subscription and
  // is destroyed after it.
  auto subscription = viewModel.PropertyChanged.Subscribe([&](const std::string& name) { changes.push_back(name); });

  viewModel.SetSelectedPresetIndex(3);
  // One index change announces three names in this fixed order, because the selected preset and
  // the trackpad state both follow from the index.
  EXPECT_EQ(changes, (std::vector<std::string>{"SelectedPresetIndex", "SelectedPreset", "IsTrackPadAvailable"}));
  EXPECT_EQ(viewModel.SelectedPreset(), P::AutoCAD);
  EXPECT_FALSE(viewModel.IsTrackPadAvailable());
  EXPECT_TRUE(navigation->sets.empty());  // selecting alone reaches nothing

  changes.clear();
  // Repeating index 3 must stay silent. Only the move to 12, one past the last index 11, notifies,
  // which is why three names are recorded and not six.
  viewModel.SetSelectedPresetIndex(3);
  viewModel.SetSelectedPresetIndex(12);  // out of range: nothing selected
  EXPECT_EQ(viewModel.SelectedPresetIndex(), -1);
  EXPECT_EQ(changes.size(), 3u);

  // Blender is index 4. The earlier selections of 3 and of nothing were not applied, so sets holds
  // exactly this one entry.
  viewModel.SetSelectedPresetIndex(4);
  viewModel.ApplyPreset();
  ASSERT_EQ(navigation->sets.size(), 1u);
  EXPECT_EQ(navigation->sets[0], std::make_pair(P::Blender, true));
  EXPECT_EQ(viewModel.CurrentlyActivePreset(), P::KorvaDefault);  // fixed while the dialog is open
}

}  // namespace
}  // namespace Korvane::Dialogs
