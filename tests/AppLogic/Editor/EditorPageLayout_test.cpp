/*
 * Exercises the editor page's layout rules as plain calculations: numbers, flags and small structs
 * go in, and widths, offsets or enabled states come out. UIAvailability is the exception, since it
 * keeps state: its setters record separate reasons for the interface to be unavailable, and its
 * queries read them together, so the order of calls in those tests matters. Where a width limit
 * decides a flag, the exact limit and the value just past it are both tried.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppLogic/Editor/EditorPageLayout.h"

namespace Korvane::Editor {
namespace {

using Layout::SidebarContentMode;
using ModelCore::DrawingProjectionState;
using ModelCore::EditorType;
using Overlay::OverlayUIConfiguration;

TEST(EditorPageLayoutTest, TitleRowHidesTheMiddleBarAtEqualWidth) {
  // 100 + 60 + 10 + 10 = 180, so the title needs 320; the row needs 100 + 320 + 200 + 60 = 680.
  const TitleRowMeasure measure{.leftDesiredWidth = 100, .middleDesiredWidth = 200, .rightDesiredWidth = 60,
                                .titleMarginLeft = 10, .titleMarginRight = 10};
  struct Row {
    std::string name;
    double windowWidth;
    bool hidden;
  };
  // At 680 the parts would just fit, yet the bar is still hidden; it appears from 681. The title's
  // minimum is 320 in all three rows, so it does not depend on the window width.
  for (const Row& r : std::vector<Row>{{"narrower", 500, true}, {"equal", 680, true}, {"oneWider", 681, false}}) {
    const TitleRowLayout layout = FitTitleRow(r.windowWidth, measure);
    EXPECT_DOUBLE_EQ(layout.titleMinWidth, 320) << r.name;
    EXPECT_EQ(layout.isMiddleMenuAreaHidden, r.hidden) << r.name;
  }
}

TEST(EditorPageLayoutTest, TitleMinWidthNeverGoesBelowZero) {
  // Sides and margins add up to 300 + 250 + 8 + 8 = 566. In the test above that sum and the
  // title's minimum came to 180 + 320 = 500; here the same rule would give -66, which is raised to
  // 0.
  const TitleRowMeasure wide{.leftDesiredWidth = 300, .middleDesiredWidth = 50, .rightDesiredWidth = 250,
                             .titleMarginLeft = 8, .titleMarginRight = 8};
  EXPECT_DOUBLE_EQ(FitTitleRow(1000, wide).titleMinWidth, 0);
  // With the title at 0 the row needs 300 + 0 + 50 + 250 = 600, so 600 still hides the bar and 601
  // shows it. The margins are not part of this sum.
  EXPECT_TRUE(FitTitleRow(600, wide).isMiddleMenuAreaHidden);
  EXPECT_FALSE(FitTitleRow(601, wide).isMiddleMenuAreaHidden);
}

TEST(EditorPageLayoutTest, NavigationImportAndExportEnablingByEditor) {
  struct Row {
    std::string name;
    NavigationBarInputs in;
    NavigationBarEnabling expected;
  };
  // Builds inputs that differ from the defaults only in availability and editor. The variants
  // below change one more field apiece, so a different result can be put down to that field.
  const auto available = [](EditorType editor) { return NavigationBarInputs{.uiAvailable = true, .activeEditor = editor}; };
  auto outdated = available(EditorType::Drawings);
  outdated.projectionState = DrawingProjectionState::Outdated;
  auto detached = available(EditorType::Drawings);
  detached.projectionState = DrawingProjectionState::Detached;
  auto onboarding = available(EditorType::Model);
  onboarding.uiConfiguration = OverlayUIConfiguration::None;
  auto exporting = available(EditorType::Model);
  exporting.isInExportFlow = true;
  auto interacting = available(EditorType::Model);
  interacting.isUserInteracting = true;
  auto noAppBar = available(EditorType::Model);
  noAppBar.uiConfiguration = OverlayUIConfiguration::UndoRedoButtons;
  auto drawingsExporting = available(EditorType::Drawings);
  drawingsExporting.isInExportFlow = true;

  // In these rows the first two flags depend only on availability and interaction, while the last
  // two also need a suitable editor and state. In Model, an export flow or a reduced configuration
  // turns off both of those. In Drawings, an outdated or detached projection turns off just the
  // third, and an export flow changes nothing.
  const std::vector<Row> rows = {
      {"modelAvailable", available(EditorType::Model), {true, true, true, true}},
      {"modelUnavailable", {.activeEditor = EditorType::Model}, {false, false, false, false}},
      {"modelInteracting", interacting, {false, false, false, false}},
      {"modelOnboarding", onboarding, {true, true, false, false}},
      {"modelNoAppBarMenu", noAppBar, {true, true, false, false}},
      {"modelExporting", exporting, {true, true, false, false}},
      {"drawingsUpToDate", available(EditorType::Drawings), {true, true, true, true}},
      {"drawingsOutdated", outdated, {true, true, false, true}},
      {"drawingsDetached", detached, {true, true, false, true}},
      {"drawingsIgnoreExportFlow", drawingsExporting, {true, true, true, true}},
      {"noEditor", available(EditorType::None), {true, true, false, false}},
  };
  for (const Row& r : rows) EXPECT_EQ(NavigationBarEnabledState(r.in), r.expected) << r.name;
}

TEST(EditorPageLayoutTest, AvailabilityNeedsTheReportNoSlideAndNoFakePointer) {
  UIAvailability a;
  EXPECT_FALSE(a.IsAvailable()) << "nothing before the first report";
  a.SetReported(true);
  EXPECT_TRUE(a.IsAvailable());

  // The two sidebars are tracked apart, so ending the Items slide does not clear the Properties
  // one. A single shared flag would report the interface available too early here.
  a.SetSliding(UIAvailability::Sidebar::Items, true);
  a.SetSliding(UIAvailability::Sidebar::Properties, true);
  a.SetSliding(UIAvailability::Sidebar::Items, false);
  EXPECT_FALSE(a.IsAvailable()) << "the properties sidebar still slides";
  a.SetSliding(UIAvailability::Sidebar::Properties, false);
  EXPECT_TRUE(a.IsAvailable());

  // A slide that ends while the component reports the interface busy leaves it unavailable.
  a.SetReported(false);
  a.SetSliding(UIAvailability::Sidebar::Items, true);
  a.SetSliding(UIAvailability::Sidebar::Items, false);
  EXPECT_FALSE(a.IsAvailable());
  a.SetReported(true);

  // Hiding the fake pointer does not override an unavailable report either.
  a.SetFakePointerShown(true);
  EXPECT_FALSE(a.IsAvailable());
  a.SetReported(false);
  a.SetFakePointerShown(false);
  EXPECT_FALSE(a.IsAvailable());
  a.SetReported(true);
  EXPECT_TRUE(a.IsAvailable());
}

TEST(EditorPageLayoutTest, HitTestingFollowsTheAreaSelectionOverrideWhenItDecides) {
  UIAvailability a;
  // The first argument tells whether the override decides, the second whether a drag is going on.
  // When the first is true, the stored override is the answer; when it is false, the interface
  // must be available and no drag under way.
  a.SetTemporaryOverride(true);
  EXPECT_TRUE(a.IsHitTestVisible(true, true)) << "the override wins over everything";
  EXPECT_FALSE(a.IsHitTestVisible(false, false)) << "otherwise availability decides";
  a.SetReported(true);
  EXPECT_TRUE(a.IsHitTestVisible(false, false));
  EXPECT_FALSE(a.IsHitTestVisible(false, true)) << "a drag in the viewport";
  a.SetTemporaryOverride(false);
  EXPECT_FALSE(a.IsHitTestVisible(true, false));
}

TEST(EditorPageLayoutTest, CameraShiftCountsOpenFitSidebarsWithContent) {
  const SidebarGeometry closed{};
  const SidebarGeometry fit300{.isOpen = true, .hasContent = true, .contentMode = SidebarContentMode::Fit, .actualWidth = 300};
  const SidebarGeometry fit200{.isOpen = true, .hasContent = true, .contentMode = SidebarContentMode::Fit, .actualWidth = 200};
  const SidebarGeometry over300{.isOpen = true, .hasContent = true, .contentMode = SidebarContentMode::Overlay, .actualWidth = 300};
  const SidebarGeometry empty300{.isOpen = true, .hasContent = false, .contentMode = SidebarContentMode::Fit, .actualWidth = 300};
  struct Row {
    std::string name;
    SidebarGeometry items, properties;
    double shift;
  };
  // The shift is half the difference of the counted widths, items minus properties: 300 and 200
  // give (300 - 200) / 2 = 50, and properties alone give -200 / 2 = -100. A sidebar in Overlay
  // mode or without content counts as 0.
  for (const Row& r : std::vector<Row>{{"none", closed, closed, 0},
                                       {"itemsOnly", fit300, closed, 150},
                                       {"propertiesOnly", closed, fit200, -100},
                                       {"equal", fit300, fit300, 0},
                                       {"both", fit300, fit200, 50},
                                       {"overlayModeCountsNothing", over300, closed, 0},
                                       {"noContentCountsNothing", closed, empty300, 0}})
    EXPECT_DOUBLE_EQ(CameraShift(r.items, r.properties), r.shift) << r.name;
}

TEST(EditorPageLayoutTest, OrientationCubeCountsAnOpenPropertiesSidebarInAnyMode) {
  const SidebarGeometry over300{.isOpen = true, .hasContent = true, .contentMode = SidebarContentMode::Overlay, .actualWidth = 300};
  // The result is the fixed 52 plus the sidebar's 300, negated. Overlay mode counts here, unlike
  // in the camera shift. When the first argument is false there is no offset at all, which is not
  // the same as an offset of 0.
  EXPECT_EQ(OrientationCubeOffsetX(true, over300), -352);
  EXPECT_EQ(OrientationCubeOffsetX(true, SidebarGeometry{}), -52);
  EXPECT_EQ(OrientationCubeOffsetX(false, over300), std::nullopt);
}

TEST(EditorPageLayoutTest, ItemsSidebarMaxWidthLeavesRoomAndNeverGoesNegative) {
  // The two widths differ, which shows which one is used. Without properties, 1200 - 8 - 220 = 972
  // remains; taking off contentActualWidth 300, not actualWidth 320, gives 672. A window of 400
  // would leave 400 - 8 - 220 - 300 = -128, which becomes 0.
  const SidebarGeometry properties{.isOpen = true, .hasContent = true, .actualWidth = 320, .contentActualWidth = 300};
  EXPECT_DOUBLE_EQ(ItemsSidebarMaxWidth(1200, 8, SidebarGeometry{}), 972);
  EXPECT_DOUBLE_EQ(ItemsSidebarMaxWidth(1200, 8, properties), 672);
  EXPECT_DOUBLE_EQ(ItemsSidebarMaxWidth(400, 8, properties), 0);
}

TEST(EditorPageLayoutTest, InfoBubbleShowsOnlyOverAnOverlayWiderThan660) {
  // The limit itself is excluded, so a width of exactly 660 keeps the bubble hidden.
  EXPECT_FALSE(IsInfoBubbleVisible(660));
  EXPECT_TRUE(IsInfoBubbleVisible(661));
}

TEST(EditorPageLayoutTest, TitleBarVisibilityByEditor) {
  EXPECT_TRUE(IsInModelSpace(EditorType::Model));
  EXPECT_FALSE(IsInModelSpace(EditorType::Drawings));
  // Visualization is the last argument of the functions that exclude it, and true there gives
  // false even in Model. The More menu variants also need their second argument to be true.
  EXPECT_FALSE(IsInModelSpaceAndNotInVisualization(EditorType::Model, true));
  EXPECT_TRUE(IsInModelSpaceMoreMenu(EditorType::Model, true));
  EXPECT_FALSE(IsInModelSpaceMoreMenu(EditorType::Model, false));
  EXPECT_FALSE(IsInModelSpaceMoreMenuAndNotInVisualization(EditorType::Model, true, true));
  EXPECT_TRUE(IsInModelSpaceMoreMenuAndNotInVisualization(EditorType::Model, true, false));
  // Needs the Drawings editor together with a false flag; having no editor does not count as
  // Drawings.
  EXPECT_TRUE(GetDrawingsVisibility(EditorType::Drawings, false));
  EXPECT_FALSE(GetDrawingsVisibility(EditorType::Drawings, true));
  EXPECT_FALSE(GetDrawingsVisibility(EditorType::None, false));
}

}  // namespace
}  // namespace Korvane::Editor
