#pragma once

#include <array>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ModelCore/IMTModelEditor.h"
#include "ModelCore/MTDesignItems.h"
#include "ModelCore/MTAreaSelection.h"
#include "ModelCore/MTOnboardingHandler.h"
#include "ModelCore/MTSelection.h"
#include "ModelCore/MTSelectionMeasurements.h"
#include "ModelCore/MTViewState.h"
#include "ModelCore/ProjectChangeFlags.h"
#include "ModelCore/ViewOrientation.h"

namespace ModelCore {

class MTColorPaletteManager : public IMTColorPaletteManager {
public:
  static constexpr std::int32_t kSlotCount = 12;

  // A slot outside the palette is ignored.
  void SetColorAtIndex(Color color, std::int32_t index) override;
  std::optional<Color> GetColorAtIndex(std::int32_t index) const override;

private:
  std::array<std::optional<Color>, kSlotCount> _colors{};
};

// Nothing sketches until the editor controller hands its sketching over.
class MTSketchStateHandler : public IMTSketchStateHandler {
public:
  bool IsSketching() const override { return false; }
};

// The open design's drawings, as the design feed last told of them. UI thread.
class MTDrawingItemsHandler : public IMTDrawingItemsHandler {
public:
  void GetDrawingItems(DrawingItemsDelegate answer) override;
  // Raises DrawingItemsChanged when anything the list shows changed.
  void SetDrawings(DrawingItems items);
  const DrawingItems& Items() const { return _items; }

private:
  DrawingItems _items;
};

// The design's unit, notations and grid lock, kept with the design.
// A new design is metric: of the imperial notations it offers the architectural and the decimal
// ones, so the first of them is its default, and looking at the units changes nothing.
struct MTDesignUnits {
  Unit unit = Unit::Millimeter;
  ImperialFormatType imperialFormat = ImperialFormatType::Architectural;
  DegreeFormatType degreeFormat = DegreeFormatType::Decimal;
  bool gridLocked = false;
  friend bool operator==(const MTDesignUnits&, const MTDesignUnits&) = default;
};

// Held by shared_ptr: events it posts to the UI thread check that it still lives. The view
// switches (section view, zebra, grid) are state of the editor, not of the design.
class MTModelEditor : public IMTModelEditor, public std::enable_shared_from_this<MTModelEditor> {
public:
  MTModelEditor();

  void SetKernelPreference(Preference preference, bool enabled) override;
  void ResetKernelPreferences() override;
  std::optional<MTProjectSnapshotConfig> GetDefaultSnapshotConfig() override;
  void SetSnapshotConfig(const MTProjectSnapshotConfig& config) override;
  void ResetSnapshotConfig() override;
  void SetDefaultShapeColor(Color color) override;
  std::shared_ptr<IMTColorPaletteManager> GetColorPaletteManager() override;
  Unit GetWorkspaceUnit() const override;
  // A unit outside the five is taken as millimetres (a stored value may be anything).
  void SetWorkspaceUnit(Unit unit) override;
  ImperialFormatType GetImperialFormat() const override;
  void SetImperialFormat(ImperialFormatType format) override;
  DegreeFormatType GetDegreeFormat() const override;
  void SetDegreeFormat(DegreeFormatType format) override;
  MTDesignUnits DesignUnits() const;
  // An opened design's: each value that differs is taken and reported as if set.
  void ApplyDesignUnits(const MTDesignUnits& units);
  std::shared_ptr<IMTOnboardingHandler> GetOnboardingHandler() override { return _onboardingHandler; }
  const std::shared_ptr<MTOnboardingHandler>& OnboardingHandler() const { return _onboardingHandler; }
  std::shared_ptr<IMTSketchStateHandler> GetSketchStateHandler() override { return _sketchStateHandler; }
  void SetSketchStateHandler(std::shared_ptr<IMTSketchStateHandler> handler) { _sketchStateHandler = std::move(handler); }
  // The sketch editor turns the view; another handler has no plane to turn to.
  void NormalToSketch() override;
  std::shared_ptr<IMTToolsController> GetToolsController() override;
  // The editor controller hands its tools over; none until then.
  void SetToolsController(std::shared_ptr<IMTToolsController> toolsController);
  void UpdateSelectedAnnotation(double newValue) override;
  void UpdateSelectedAnnotation(double newValue, DimensionAnnotationPointDistanceOption option) override;
  void UpdateSelectedMove(double x, double y, double z) override;
  std::shared_ptr<IMTDrawingItemsHandler> GetDrawingItemsHandler() override { return _drawingItemsHandler; }
  const std::shared_ptr<MTDrawingItemsHandler>& DesignDrawings() const { return _drawingItemsHandler; }
  std::shared_ptr<IMTCameraController> GetCameraController() override { return _cameraController; }
  // The model tree: the open design's items, the root folder 0. Answers at once.
  void GetActiveFolderData(MTItemFilter filter, bool includeFolders, bool recursive, FolderDataCallback callback) override;
  void GetFolderData(std::uint64_t folderID, MTItemFilter filter, bool includeFolders, bool recursive,
                     FolderDataCallback callback) override;
  void SelectItems(MTItems items, MTItemFilter filter, bool shouldSelect, bool isAdditive) override;
  void SelectedItems(std::function<void(MTItems)> callback) override;
  // The editor controller hands over the design's bodies after each change; ItemsChanged follows
  // when the tree would show something new.
  void SetDesignItems(std::vector<MTDesignItemRecord> records);
  const MTDesignItems& DesignItems() const { return _designItems; }
  // Changes of the selection raise HasSelectionChanged, and SelectionInfoUpdated once measured.
  std::shared_ptr<MTSelection> GetSelection() override { return _selection; }
  std::shared_ptr<IMTAreaSelection> GetAreaSelection() override { return _areaSelection; }
  const std::shared_ptr<MTAreaSelection>& AreaSelection() const { return _areaSelection; }
  // What the view shows beyond the design (UI thread): its changes of hidden edges and zebra
  // stripes are raised here too.
  const std::shared_ptr<MTViewState>& ViewState() const { return _viewState; }
  void SetGridPlane(BasePlane plane) override { _viewState->SetGridPlane(plane); }
  // As SetCurvatureVisualization.
  void SetZebraSettings(bool showZebra, bool isZebraDirectionHorizontal) override {
    SetCurvatureVisualization(showZebra, isZebraDirectionHorizontal);
  }
  bool GetHiddenEdgesVisibility() const override { return _viewState->HiddenEdgesVisibility(); }
  // The field of view and two-finger rotation go to the component's user defaults; RestoreUIState
  // (the editor controller's, at start-up) takes them back. The camera, once a view has shown
  // one, goes to the keeper: the editor controller keeps it with the open design.
  void SaveUIState() override;
  void RestoreUIState();
  using DesignCameraKeeper = std::function<void(const MTCameraState&)>;
  void SetDesignCameraKeeper(DesignCameraKeeper keeper) { _designCameraKeeper = std::move(keeper); }
  const std::shared_ptr<MTCameraController>& CameraController() const { return _cameraController; }
  // Raises OrientationCubeVisibilityChanged on a change; the render panel shows or hides its cube.
  void SetOrientationCubeVisibility(bool isVisible) override {
    if (isVisible == _isOrientationCubeVisible) return;
    _isOrientationCubeVisible = isVisible;
    OrientationCubeVisibilityChanged.Raise(isVisible);
  }
  bool IsOrientationCubeVisible() const { return _isOrientationCubeVisible; }

  // Measurements, selection and isolation (UI thread). The queries answer after the call returns.
  void SetMeasurementState(MeasurementState state) override;
  void GetMeasurementState(std::function<void(MeasurementState)> callback) override;
  // What the measurements command does: the panel opens from the info bar and closes back to it.
  void ToggleMeasurementPanel();
  void GetHasSelection(std::function<void(bool)> callback) override;
  void GetIsIsolating(std::function<void(bool)> callback) override;
  // Shows only the bodies the selection touches; nothing when it touches none.
  void IsolateSelection();
  void ExitIsolation();
  const std::set<std::string>& IsolatedBodies() const { return _isolatedBodies; }
  // Measures the selected parts in the open design and answers later, on the UI thread (the
  // editor controller's worker). Without one the selection's info carries its summary only.
  using SelectionMeasurer =
      std::function<void(std::vector<MTSelectedPart>, std::function<void(std::vector<MTMeasuredValue>)>)>;
  void SetSelectionMeasurer(SelectionMeasurer measurer) { _selectionMeasurer = std::move(measurer); }

  // What the editor works with now.
  bool IsKernelPreferenceEnabled(Preference preference) const;
  // What a switch's toggle command does: turns it over and raises KernelPreferenceChanged.
  void ToggleKernelPreference(Preference preference);
  MTProjectSnapshotConfig SnapshotConfig() const;
  Color DefaultShapeColor() const;

  // The component's defaults; changing them stands for a newer component (tests).
  void SetDefaultSnapshotConfig(const MTProjectSnapshotConfig& config);

  // View switches; each change is raised through the UI dispatcher after the call returns. Zebra
  // stripes are the view state's, set there once on the UI thread.
  bool IsSectionViewEnabled() const;
  void SetSectionViewEnabled(bool enabled);
  void SetCurvatureVisualization(bool enabled, bool horizontal);
  // Zebra stripes: shown, and horizontal (UI thread: the view state's).
  std::pair<bool, bool> CurvatureVisualization() const;
  bool IsGridLocked() const override;
  void SetGridLocked(bool locked);
  void ToggleGridLock() override;
  // Turns the view a quarter turn about the locked grid (CameraRotationRequested); nothing unlocked.
  void RotateCamera(bool clockwise) override;
  // The render panel reports how many millimetres its view spans; the grid step follows in a
  // 1-2-5 series so that about ten lines cross the view.
  void OnViewExtentChanged(double viewExtentMm);
  std::optional<std::string> GridScaleText() const;
  std::string GetGridScaleText() const override { return GridScaleText().value_or(""); }
  // The camera went back to its default view.
  void ResetToDefaultView();
  // The camera looks at the design from a standard direction (the render panel turns it).
  void ShowView(ViewOrientation view);
  std::int32_t DefaultViewCount() const;

  // The design's UI state (camera, section view) changed; the editor controller listens.
  Korvane::Event<ProjectChangeFlags> UIStateChanged;
  // The camera is to go back to its default view (the render panel moves it).
  Korvane::Event<> DefaultViewRequested;
  Korvane::Event<ViewOrientation> ViewOrientationRequested;
  // A quarter turn of the view about the locked plane's normal: clockwise or not.
  Korvane::Event<bool> CameraRotationRequested;

  // The grid step in millimetres for a view of `viewExtentMm`.
  static double GridStepForViewExtent(double viewExtentMm);

private:
  template <typename F>
  void Post(F raise);
  void SetIsolatedBodies(std::set<std::string> bodies);
  // Raises SelectionInfoUpdated for the selection as it is now, once measured; an answer for an
  // older selection is dropped. An empty selection is told once.
  void RefreshSelectionInfo();

  mutable std::mutex _mutex;
  std::map<Preference, bool> _kernelPreferences;
  MTProjectSnapshotConfig _defaultSnapshotConfig;
  std::optional<MTProjectSnapshotConfig> _snapshotConfig;
  Color _defaultShapeColor{0xFF, 0xB4, 0xB4, 0xB4};
  Unit _workspaceUnit = Unit::Millimeter;
  ImperialFormatType _imperialFormat = MTDesignUnits{}.imperialFormat;
  DegreeFormatType _degreeFormat = DegreeFormatType::Decimal;
  std::shared_ptr<MTColorPaletteManager> _palette = std::make_shared<MTColorPaletteManager>();
  std::shared_ptr<MTOnboardingHandler> _onboardingHandler =
      std::make_shared<MTOnboardingHandler>([this] { return _sketchStateHandler; }, [this] { return GetToolsController(); });
  std::shared_ptr<IMTSketchStateHandler> _sketchStateHandler = std::make_shared<MTSketchStateHandler>();
  std::shared_ptr<IMTToolsController> _toolsController;
  std::shared_ptr<MTDrawingItemsHandler> _drawingItemsHandler = std::make_shared<MTDrawingItemsHandler>();
  bool _isSectionViewEnabled = false;
  bool _isGridLocked = false;
  bool _isOrientationCubeVisible = true;  // UI thread
  std::optional<double> _gridStepMm;
  std::int32_t _defaultViewCount = 0;
  std::shared_ptr<MTViewState> _viewState = std::make_shared<MTViewState>();
  std::shared_ptr<MTCameraController> _cameraController = std::make_shared<MTCameraController>(_viewState);
  std::shared_ptr<MTSelection> _selection = std::make_shared<MTSelection>();
  std::shared_ptr<MTAreaSelection> _areaSelection = std::make_shared<MTAreaSelection>();
  MTDesignItems _designItems;
  MeasurementState _measurementState = MeasurementState::InfoBar;  // UI thread
  std::set<std::string> _isolatedBodies;                            // UI thread
  SelectionMeasurer _selectionMeasurer;                             // UI thread
  DesignCameraKeeper _designCameraKeeper;                           // UI thread
  std::uint64_t _selectionInfoRequest = 0;                          // UI thread
  bool _selectionInfoShown = false;                                 // UI thread: the last info had a summary
  Korvane::Subscription _selectionChanged;
  Korvane::Subscription _zebraChanged;
  Korvane::Subscription _hiddenEdgesChanged;
};

}  // namespace ModelCore
