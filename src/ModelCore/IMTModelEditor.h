#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <string>
#include <vector>

#include "Core/Event.h"
#include "ModelCore/AnnotationTypes.h"
#include "ModelCore/Color.h"
#include "ModelCore/IMTAreaSelection.h"
#include "ModelCore/IMTDrawingsEditor.h"
#include "ModelCore/IMTItem.h"
#include "ModelCore/IMTOnboardingHandler.h"
#include "ModelCore/IMTSelectionMeasurementInfo.h"
#include "ModelCore/IMTSketchStateHandler.h"
#include "ModelCore/IMTToolsController.h"
#include "ModelCore/MTCameraController.h"
#include "ModelCore/MTProjectSnapshotConfig.h"
#include "ModelCore/MTViewState.h"
#include "ModelCore/MeasurementState.h"
#include "ModelCore/Preference.h"
#include "ModelCore/Units.h"

namespace ModelCore {

class MTSelection;

// The colours offered for bodies, by slot.
class IMTColorPaletteManager {
public:
  virtual ~IMTColorPaletteManager() = default;
  virtual void SetColorAtIndex(Color color, std::int32_t index) = 0;
  virtual std::optional<Color> GetColorAtIndex(std::int32_t index) const = 0;
};

// The component's model editor: modelling switches, snapshot configuration, colours and camera.
class IMTModelEditor {
public:
  virtual ~IMTModelEditor() = default;

  virtual void SetKernelPreference(Preference preference, bool enabled) = 0;
  virtual void ResetKernelPreferences() = 0;

  virtual std::optional<MTProjectSnapshotConfig> GetDefaultSnapshotConfig() = 0;
  virtual void SetSnapshotConfig(const MTProjectSnapshotConfig& config) = 0;
  virtual void ResetSnapshotConfig() = 0;

  virtual void SetDefaultShapeColor(Color color) = 0;
  virtual std::shared_ptr<IMTColorPaletteManager> GetColorPaletteManager() = 0;

  // The length unit of the open design, offered first when an imported file's unit is asked.
  virtual Unit GetWorkspaceUnit() const = 0;
  // How the open design writes imperial lengths and angles.
  virtual ImperialFormatType GetImperialFormat() const { return ImperialFormatType::Fractional; }
  virtual DegreeFormatType GetDegreeFormat() const { return DegreeFormatType::Decimal; }
  // The design takes the unit or notation and reports it through its event; narrow fakes keep none.
  virtual void SetWorkspaceUnit(Unit) {}
  virtual void SetImperialFormat(ImperialFormatType) {}
  virtual void SetDegreeFormat(DegreeFormatType) {}
  // The grid step in the design's unit ("10 mm", "0.5 in"); empty before the view reported its size.
  virtual std::string GetGridScaleText() const { return {}; }
  // Flips the lock; GridLockChanged reports the new state.
  virtual void ToggleGridLock() {}

  // The editor's handlers; narrow fakes that only keep preferences answer none.
  virtual std::shared_ptr<IMTOnboardingHandler> GetOnboardingHandler() { return nullptr; }
  virtual std::shared_ptr<IMTSketchStateHandler> GetSketchStateHandler() { return nullptr; }
  // Turns the view to look straight at the plane sketched on.
  virtual void NormalToSketch() {}
  virtual std::shared_ptr<IMTToolsController> GetToolsController() { return nullptr; }
  virtual std::shared_ptr<IMTDrawingItemsHandler> GetDrawingItemsHandler() { return nullptr; }
  // The selected parts of the design, and the area selection that adds to them.
  virtual std::shared_ptr<MTSelection> GetSelection() { return nullptr; }
  virtual std::shared_ptr<IMTAreaSelection> GetAreaSelection() { return nullptr; }

  // What the view shows beyond the design; narrow fakes do nothing and answer false.
  virtual void SetGridPlane(BasePlane) {}
  virtual void SetZebraSettings(bool /*showZebra*/, bool /*isZebraDirectionHorizontal*/) {}
  virtual bool GetHiddenEdgesVisibility() const { return false; }
  // Keeps what the view shows beyond the design for the next launch.
  virtual void SaveUIState() {}
  // Whether the overlay's current mode allows the orientation cube.
  virtual void SetOrientationCubeVisibility(bool /*isVisible*/) {}
  // One step about the locked plane's normal.
  virtual void RotateCamera(bool /*clockwise*/) {}
  // Where the selection's measurements show; MeasurementPanelStateChanged follows a change.
  virtual void SetMeasurementState(MeasurementState /*state*/) {}
  // Queries answered once, later, on the UI thread; narrow fakes never answer.
  virtual void GetMeasurementState(std::function<void(MeasurementState)> /*callback*/) {}
  virtual void GetHasSelection(std::function<void(bool)> /*callback*/) {}
  virtual void GetIsIsolating(std::function<void(bool)> /*callback*/) {}
  // Whether the grid is locked to its plane; narrow fakes answer false.
  virtual bool IsGridLocked() const { return false; }

  Korvane::Event<bool> IsSectionViewEnabledChanged;
  Korvane::Event<bool> OrientationCubeVisibilityChanged;
  Korvane::Event<bool> DoesLockedPlaneExistChanged;
  Korvane::Event<bool, bool> CurvatureVisualizationChanged;  // enabled, horizontal
  Korvane::Event<bool> HiddenEdgesVisibilityChanged;
  Korvane::Event<const std::string&> GridScaleChanged;        // the grid step as text, "10 mm"
  Korvane::Event<bool> GridLockChanged;
  Korvane::Event<Unit> WorkspaceUnitChanged;
  Korvane::Event<ImperialFormatType> ImperialFormatChanged;
  Korvane::Event<DegreeFormatType> DegreeFormatChanged;
  Korvane::Event<> ToggleItemsMenuCommandReceived;
  Korvane::Event<bool> ScreenCaptureRequested;  // transparent
  Korvane::Event<> ToggleDesignHistorySidebarCommandReceived;
  Korvane::Event<bool> ImportRequested;  // images only
  // The export command: the application's export dialog for the open design.
  Korvane::Event<> ExportRequested;
  // The value of the running tool's selected label (a numpad's or a drag's); the tool takes it
  // when its operation can.
  virtual void UpdateSelectedAnnotation(double) {}
  // The same for a point-to-point dimension, with the distance it now shows.
  virtual void UpdateSelectedAnnotation(double, DimensionAnnotationPointDistanceOption) {}
  // A drag moved the running tool's body by (x, y, z) millimetres: a moving tool goes that way, its
  // label taking the length.
  virtual void UpdateSelectedMove(double /*x*/, double /*y*/, double /*z*/) {}
  // The running tool's value label was picked, at (centerX, centerY) in the render panel: a
  // numpad offered for it hands its value to UpdateSelectedAnnotation. Lengths are given and taken
  // in millimetres, shown in the workspace unit.
  Korvane::Event<DimensionAnnotationName, double, NumpadValueType, DimensionAnnotationSign, double, double, Unit,
                 ImperialFormatType, DegreeFormatType>
      DimensionAnnotationValueTapped;
  // A point-to-point dimension's distance kind was tapped at (centerX, centerY): its three
  // distances and the one shown.
  Korvane::Event<DimensionAnnotationDistanceOptions, DimensionAnnotationPointDistanceOption, double, double>
      DimensionAnnotationDistanceTypeTapped;
  // An actionable (tap-to-edit) value of the selection was tapped at (centerX, centerY): its kind,
  // value, unit text and how it is typed, as a dimension's value is.
  Korvane::Event<UIActionableAnnotationValueType, double, std::string, NumpadValueType, DimensionAnnotationSign, double,
                 double, Unit, ImperialFormatType, DegreeFormatType>
      ActionableAnnotationTapped;
  // The running tool's copy badge was clicked; whether copies are made now.
  Korvane::Event<bool> CopyBadgeTapped;
  // The running tool's Boolean or fillet option annotation was tapped at (centerX, centerY), with
  // its current options; the delegate (may be empty) takes the option picked.
  Korvane::Event<double, double, AnnotationBooleanOption, BooleanOptionSelectedDelegate> BooleanOptionAnnotationTapped;
  Korvane::Event<double, double, AnnotationFilletContinuityOption, AnnotationFilletCornerOption,
                 FilletOptionSelectedDelegate>
      FilletOptionAnnotationTapped;
  // The running pattern's measure (total or neighbour) or orientation annotation was tapped.
  Korvane::Event<double, double, AnnotationPatternTypeOption, AnnotationPatternMeasureOption,
                 PatternMeasureOptionSelectedDelegate>
      PatternMeasureOptionAnnotationTapped;
  Korvane::Event<double, double, AnnotationPatternOrientationOption, PatternOrientationOptionSelectedDelegate>
      PatternOrientationOptionAnnotationTapped;
  // The current view was kept as a named view.
  Korvane::Event<> ViewSaved;

  // A modelling switch changed in the component (preference, new value, its name).
  Korvane::Event<Preference, bool, const std::string&> KernelPreferenceChanged;
  // hasSelection, hasBodyPartSelectionChanged, hasAnnotationSelectionChanged
  Korvane::Event<bool, bool, bool> HasSelectionChanged;
  // After each change of the open design, and when it opens or closes.
  Korvane::Event<bool, bool> UndoRedoStateChanged;  // can undo, can redo
  // ---- the model tree ----
  // Folder data answers (folderID, folderName, parentFolderID, parentFolderName, items); each item
  // knows its folder and its place among everything in it. Narrow fakes never answer.
  using FolderDataCallback =
      std::function<void(std::uint64_t, std::string, std::uint64_t, std::string, std::shared_ptr<MTItems>)>;
  // The active folder and, recursive, everything below it; a filter keeps the matches and the
  // folders that hold them.
  virtual void GetActiveFolderData(MTItemFilter /*filter*/, bool /*includeFolders*/, bool /*recursive*/,
                                   FolderDataCallback /*callback*/) {}
  virtual void GetFolderData(std::uint64_t /*folderID*/, MTItemFilter /*filter*/, bool /*includeFolders*/,
                             bool /*recursive*/, FolderDataCallback /*callback*/) {}
  // A folder selects what it holds.
  virtual void SelectItems(MTItems /*items*/, MTItemFilter /*filter*/, bool /*shouldSelect*/, bool /*isAdditive*/) {}
  virtual void SelectedItems(std::function<void(MTItems)> /*callback*/) {}
  // After any change of the items: names, visibility, folders, order, selection.
  Korvane::Event<> ItemsChanged;
  // The items isolated now (none: nothing is) and the folders that hold them.
  Korvane::Event<const std::vector<MTFolderItemIndex>&, const std::vector<std::uint64_t>&> IsolationChanged;
  Korvane::Event<MeasurementState> MeasurementPanelStateChanged;
  // After each change of the selection, and of the selected parts by a change of the design.
  Korvane::Event<std::shared_ptr<IMTSelectionMeasurementInfo>> SelectionInfoUpdated;

  // The camera as the application moves it; the render panel follows it.
  virtual std::shared_ptr<IMTCameraController> GetCameraController() { return nullptr; }
};

}  // namespace ModelCore
