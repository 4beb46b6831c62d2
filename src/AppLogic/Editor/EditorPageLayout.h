#pragma once

#include <optional>

#include "AppLogic/Layout/ISidebarViewModel.h"
#include "AppLogic/Overlay/OverlayUIConfiguration.h"
#include "ModelCore/EditorType.h"
#include "ModelCore/IMTDrawingsEditor.h"

namespace Korvane::Editor {

// The editor page's layout rules around the viewport and in its title row, apart from the widgets
// that carry them out.

// ---- Title row ----
// The design title, the left and the right command bar share this width at least.
inline constexpr double kTitleRowWidthBudget = 500;

struct TitleRowMeasure {
  double leftDesiredWidth = 0;
  double middleDesiredWidth = 0;
  double rightDesiredWidth = 0;
  double titleMarginLeft = 0;
  double titleMarginRight = 0;
};

struct TitleRowLayout {
  double titleMinWidth = 0;
  bool isMiddleMenuAreaHidden = false;  // the more menu then offers the middle bar's commands
};

// A window exactly as wide as the row needs hides the middle bar.
TitleRowLayout FitTitleRow(double windowWidth, const TitleRowMeasure& measure);

// ---- Enabling of navigation, import and export ----
struct NavigationBarInputs {
  bool uiAvailable = false;
  bool isUserInteracting = false;
  ModelCore::EditorType activeEditor = ModelCore::EditorType::None;
  ModelCore::DrawingProjectionState projectionState = ModelCore::DrawingProjectionState::UpToDate;
  bool isInExportFlow = false;
  Overlay::OverlayUIConfiguration uiConfiguration = Overlay::OverlayUIConfiguration::AllVisible;
};

struct NavigationBarEnabling {
  bool canGoBack = false;
  bool isNavigationBarEnabled = false;
  bool isImportEnabled = false;
  bool isExportEnabled = false;
  friend bool operator==(const NavigationBarEnabling&, const NavigationBarEnabling&) = default;
};

NavigationBarEnabling NavigationBarEnabledState(const NavigationBarInputs& inputs);

// ---- Whether the page's controls take input ----
// Three writers decide: the component's availability reports, the sidebars while they slide and the
// tutorial's fake pointer. Each keeps its own say, so a slide that ends while the component still
// reports the interface unavailable does not make it available.
class UIAvailability {
public:
  enum class Sidebar { Items, Properties };

  void SetReported(bool available) { _reported = available; }
  void SetSliding(Sidebar sidebar, bool sliding) { _sliding[sidebar == Sidebar::Items ? 0 : 1] = sliding; }
  void SetFakePointerShown(bool shown) { _fakePointerShown = shown; }
  void SetTemporaryOverride(bool value) { _temporaryOverride = value; }

  bool IsAvailable() const { return _reported && !_sliding[0] && !_sliding[1] && !_fakePointerShown; }
  bool TemporaryOverride() const { return _temporaryOverride; }
  // Whether the page's content takes input: while an area selection runs (the override decides) it
  // does; otherwise only while available and the user does not drag in the viewport.
  bool IsHitTestVisible(bool overrideDecides, bool isUserInteracting) const {
    return overrideDecides ? _temporaryOverride : IsAvailable() && !isUserInteracting;
  }

private:
  bool _reported = false;  // nothing is available until the first report
  bool _sliding[2] = {false, false};
  bool _fakePointerShown = false;
  bool _temporaryOverride = false;
};

// ---- Viewport centring ----
inline constexpr double kOrientationCubeBaseOffset = 52;
inline constexpr double kItemsSidebarFreeWidth = 220;
inline constexpr double kInfoBubbleMinOverlayWidth = 660;

struct SidebarGeometry {
  bool isOpen = false;
  bool hasContent = false;
  Layout::SidebarContentMode contentMode = Layout::SidebarContentMode::Overlay;
  double actualWidth = 0;         // the sidebar's
  double contentActualWidth = 0;  // its content's
};

// How far the scene moves sideways so that it stays centred on the free part of the viewport.
double CameraShift(const SidebarGeometry& items, const SidebarGeometry& properties);
// The orientation cube's horizontal offset; none while the classic side menu is used.
std::optional<double> OrientationCubeOffsetX(bool newSideMenuEnabled, const SidebarGeometry& properties);
// The widest the user may drag the items sidebar, never below 0.
double ItemsSidebarMaxWidth(double pageWidth, double itemsSidebarMarginRight, const SidebarGeometry& properties);
// The info bubble shows only over an overlay wider than 660.
inline bool IsInfoBubbleVisible(double activeOverlayWidth) { return activeOverlayWidth > kInfoBubbleMinOverlayWidth; }

// ---- What the title bar and the more menu show by editor ----
inline bool IsInModelSpace(ModelCore::EditorType editor) { return editor == ModelCore::EditorType::Model; }
inline bool IsInModelSpaceAndNotInVisualization(ModelCore::EditorType editor, bool isInVisualization) {
  return IsInModelSpace(editor) && !isInVisualization;
}
inline bool IsInModelSpaceMoreMenu(ModelCore::EditorType editor, bool isMiddleMenuAreaHidden) {
  return IsInModelSpace(editor) && isMiddleMenuAreaHidden;
}
inline bool IsInModelSpaceMoreMenuAndNotInVisualization(ModelCore::EditorType editor, bool isMiddleMenuAreaHidden,
                                                        bool isInVisualization) {
  return IsInModelSpaceMoreMenu(editor, isMiddleMenuAreaHidden) && !isInVisualization;
}
inline bool GetDrawingsVisibility(ModelCore::EditorType editor, bool newSideMenuEnabled) {
  return editor == ModelCore::EditorType::Drawings && !newSideMenuEnabled;
}

}  // namespace Korvane::Editor
