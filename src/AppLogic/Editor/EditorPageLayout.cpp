/*
 * Turns measured widths and interaction flags into layout numbers and enabled states for the
 * editor page. The functions read their arguments, keep nothing between calls and may be called in
 * any order. A sidebar that is closed or has no content counts as width 0.
 */
#include "AppLogic/Editor/EditorPageLayout.h"

#include <algorithm>

namespace Korvane::Editor {

using ModelCore::EditorType;

TitleRowLayout FitTitleRow(double windowWidth, const TitleRowMeasure& m) {
  TitleRowLayout layout;
  // With left 120, right 150 and margins of 10 each, the title gets 500 - 290 = 210; a middle bar
  // of 300 is then hidden up to a window width of 780.
  layout.titleMinWidth = std::max(
      0.0, kTitleRowWidthBudget - (m.leftDesiredWidth + m.rightDesiredWidth + m.titleMarginLeft + m.titleMarginRight));
  layout.isMiddleMenuAreaHidden =
      windowWidth <= m.leftDesiredWidth + layout.titleMinWidth + m.middleDesiredWidth + m.rightDesiredWidth;
  return layout;
}

NavigationBarEnabling NavigationBarEnabledState(const NavigationBarInputs& in) {
  const bool base = in.uiAvailable && !in.isUserInteracting;
  NavigationBarEnabling out{.canGoBack = base, .isNavigationBarEnabled = base};
  switch (in.activeEditor) {
    case EditorType::Drawings:
      out.isImportEnabled = base && in.projectionState == ModelCore::DrawingProjectionState::UpToDate;
      out.isExportEnabled = base;
      break;
    case EditorType::Model: {
      const bool v = base && !in.isInExportFlow && Overlay::HasFlag(in.uiConfiguration, Overlay::OverlayUIConfiguration::AppBarMenu);
      out.isImportEnabled = v;
      out.isExportEnabled = v;
      break;
    }
    // Import and export keep their default of false.
    case EditorType::None: break;
  }
  return out;
}

namespace {
double CameraShiftSize(const SidebarGeometry& s) {
  return s.isOpen && s.hasContent && s.contentMode == Layout::SidebarContentMode::Fit ? s.actualWidth : 0;
}
}  // namespace

double CameraShift(const SidebarGeometry& items, const SidebarGeometry& properties) {
  // Half, because covering a strip moves the free area's centre by half its width: items 300 and
  // properties 200, both in Fit mode, give 50.
  return (CameraShiftSize(items) - CameraShiftSize(properties)) * 0.5;
}

std::optional<double> OrientationCubeOffsetX(bool newSideMenuEnabled, const SidebarGeometry& properties) {
  if (!newSideMenuEnabled) return std::nullopt;
  const double width = properties.isOpen && properties.hasContent ? properties.actualWidth : 0;
  return -(width + kOrientationCubeBaseOffset);
}

double ItemsSidebarMaxWidth(double pageWidth, double itemsSidebarMarginRight, const SidebarGeometry& properties) {
  const double propertiesWidth = properties.isOpen && properties.hasContent ? properties.contentActualWidth : 0;
  return std::max(pageWidth - kItemsSidebarFreeWidth - itemsSidebarMarginRight - propertiesWidth, 0.0);
}

}  // namespace Korvane::Editor
