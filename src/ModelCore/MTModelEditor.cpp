/*
 * Holds the editor's state for the user interface and tells listeners when it changes: units,
 * grid, view, preferences, the model tree, selection, measurements and isolation. Settings such as
 * the units and grid are guarded by _mutex; their setters store under the lock, return early when
 * nothing changed, and raise their events later through Post on the UI thread. The tree,
 * selection, measurement and isolation methods work without that lock and raise on the calling
 * thread. A selection change enters through the subscription made in the constructor, which
 * updates the tree and then asks for new measurements.
 */
#include "ModelCore/MTModelEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

#include "ModelCore/MTAsyncQueue.h"
#include "ModelCore/MTDebugLogger.h"
#include "ModelCore/MTToolsController.h"
#include "ModelCore/Preferences.h"
#include "ModelCore/Sketch/MTSketchEditor.h"
#include "ModelCore/UserDefaults.h"

namespace ModelCore {

namespace {
// The grid step as the design's unit writes it.
std::string GridText(double stepMm, Unit unit) {
  // Inches and feet keep three significant digits, as steps in millimetres seldom convert evenly:
  // 5 mm is "0.197 in". Millimetres switch to metres from 1000, so 2000 is "2 m".
  char text[32];
  switch (unit) {
    case Unit::Centimeter: std::snprintf(text, sizeof text, "%g cm", stepMm / 10); break;
    case Unit::Meter: std::snprintf(text, sizeof text, "%g m", stepMm / 1000); break;
    case Unit::Inch: std::snprintf(text, sizeof text, "%.3g in", stepMm / 25.4); break;
    case Unit::Foot: std::snprintf(text, sizeof text, "%.3g ft", stepMm / 304.8); break;
    case Unit::Millimeter:
    default:
      if (stepMm >= 1000)
        std::snprintf(text, sizeof text, "%g m", stepMm / 1000);
      else
        std::snprintf(text, sizeof text, "%g mm", stepMm);
  }
  return text;
}
}  // namespace


void MTDrawingItemsHandler::GetDrawingItems(DrawingItemsDelegate answer) {
  // The list is copied now, so the answer gets the drawings as they were at the call even if
  // SetDrawings runs before the task.
  if (answer) MTAsyncQueue::RunOnUIThread([answer = std::move(answer), items = _items] { answer(items); });
}

void MTDrawingItemsHandler::SetDrawings(DrawingItems items) {
  const auto same = [](const std::shared_ptr<MTDrawingItem>& a, const std::shared_ptr<MTDrawingItem>& b) {
    return a->GetDrawingID() == b->GetDrawingID() && a->Title() == b->Title() &&
           a->LightThumbnailPath() == b->LightThumbnailPath() && a->DarkThumbnailPath() == b->DarkThumbnailPath();
  };
  // Compares content rather than pointers, in order, so entries must not be null. Lists of
  // different lengths count as changed.
  if (std::equal(items.begin(), items.end(), _items.begin(), _items.end(), same)) return;
  _items = std::move(items);
  DrawingItemsChanged.Raise(_items);
}

void MTColorPaletteManager::SetColorAtIndex(Color color, std::int32_t index) {
  if (index >= 0 && index < kSlotCount) _colors[static_cast<std::size_t>(index)] = color;
}

std::optional<Color> MTColorPaletteManager::GetColorAtIndex(std::int32_t index) const {
  if (index < 0 || index >= kSlotCount) return std::nullopt;
  return _colors[static_cast<std::size_t>(index)];
}

MTModelEditor::MTModelEditor() {
  // Values the admin menu's snapshot tuning offers, so that each of its sections shows the default.
  _defaultSnapshotConfig.sqlBackupStepPageCount = 1024;
  _defaultSnapshotConfig.binaryCopyChunkSizeBytes = 1024 * 1024;
  _defaultSnapshotConfig.iterationDurationLimitMs = 100;
  _defaultSnapshotConfig.maxResetCount = 3;
  // Captures this directly because weak_from_this is still empty in a constructor. Listeners hear
  // first whether anything is selected, then of changed tree items, and the measurements are
  // refreshed last.
  _selectionChanged = _selection->Changed.Subscribe([this] {
    HasSelectionChanged.Raise(!_selection->IsEmpty(), true, false);
    if (_designItems.UpdateSelection(*_selection)) ItemsChanged.Raise();
    RefreshSelectionInfo();
  });
  _zebraChanged = _viewState->CurvatureVisualizationChanged.Subscribe(
      [this](bool enabled, bool horizontal) { CurvatureVisualizationChanged.Raise(enabled, horizontal); });
  _hiddenEdgesChanged =
      _viewState->HiddenEdgesVisibilityChanged.Subscribe([this](bool visible) { HiddenEdgesVisibilityChanged.Raise(visible); });
}

namespace {
constexpr std::string_view kFieldOfViewKey = "viewState.fieldOfView";
constexpr std::string_view kTwoFingerRotationKey = "viewState.twoFingerRotation";
}  // namespace

void MTModelEditor::SaveUIState() {
  UserDefaults::SetInt(kFieldOfViewKey, _viewState->FieldOfView());
  UserDefaults::SetBool(kTwoFingerRotationKey, _viewState->IsTwoFingerRotationAllowed());
  // The camera goes to the design's keeper instead of the user defaults, and only when both a
  // camera state and a keeper exist.
  if (const auto camera = _cameraController->CameraState(); camera && _designCameraKeeper) _designCameraKeeper(*camera);
}

// Brings back the field of view and the rotation setting, not the camera. Both reads share one
// try, so a failure in the first skips the second.
void MTModelEditor::RestoreUIState() {
  // Settings that cannot be read leave the view as it starts.
  try {
    if (const auto fov = UserDefaults::GetInt(kFieldOfViewKey)) _viewState->SetFieldOfView(*fov);
    if (const auto allowed = UserDefaults::GetBool(kTwoFingerRotationKey)) _viewState->SetTwoFingerRotation(*allowed);
  } catch (const std::exception& error) {
    MTDebugLogger::Logger()->error("Could not read the saved view: {}", error.what());
  }
}

void MTModelEditor::SetKernelPreference(Preference preference, bool enabled) {
  std::lock_guard lock(_mutex);
  _kernelPreferences[preference] = enabled;
}

void MTModelEditor::ResetKernelPreferences() {
  std::lock_guard lock(_mutex);
  _kernelPreferences.clear();
}

// Flips the effective value, so the first toggle of a preference stores the opposite of its
// default. The helpers lock for themselves, and the event goes out on the caller's thread with no
// lock held here. SetKernelPreference alone raises nothing.
void MTModelEditor::ToggleKernelPreference(Preference preference) {
  const bool enabled = !IsKernelPreferenceEnabled(preference);
  SetKernelPreference(preference, enabled);
  std::string name;
  for (const auto& member : Korvane::EnumTable<Preference>::Members)
    if (member.value == preference) name = member.name;
  KernelPreferenceChanged.Raise(preference, enabled, name);
}

bool MTModelEditor::IsKernelPreferenceEnabled(Preference preference) const {
  std::lock_guard lock(_mutex);
  auto found = _kernelPreferences.find(preference);
  return found != _kernelPreferences.end() ? found->second : Preferences::DefaultValue(preference);
}

std::optional<MTProjectSnapshotConfig> MTModelEditor::GetDefaultSnapshotConfig() {
  std::lock_guard lock(_mutex);
  return _defaultSnapshotConfig;
}

void MTModelEditor::SetDefaultSnapshotConfig(const MTProjectSnapshotConfig& config) {
  std::lock_guard lock(_mutex);
  _defaultSnapshotConfig = config;
}

void MTModelEditor::SetSnapshotConfig(const MTProjectSnapshotConfig& config) {
  std::lock_guard lock(_mutex);
  _snapshotConfig = config;
}

void MTModelEditor::ResetSnapshotConfig() {
  std::lock_guard lock(_mutex);
  _snapshotConfig.reset();
}

MTProjectSnapshotConfig MTModelEditor::SnapshotConfig() const {
  std::lock_guard lock(_mutex);
  // A config that was set wins; after ResetSnapshotConfig the current default applies again.
  return _snapshotConfig.value_or(_defaultSnapshotConfig);
}

void MTModelEditor::SetDefaultShapeColor(Color color) {
  std::lock_guard lock(_mutex);
  _defaultShapeColor = color;
}

Color MTModelEditor::DefaultShapeColor() const {
  std::lock_guard lock(_mutex);
  return _defaultShapeColor;
}

std::shared_ptr<IMTColorPaletteManager> MTModelEditor::GetColorPaletteManager() { return _palette; }

std::shared_ptr<IMTToolsController> MTModelEditor::GetToolsController() {
  std::lock_guard lock(_mutex);
  return _toolsController;
}

void MTModelEditor::UpdateSelectedAnnotation(double newValue) {
  // The cast gives null for a missing controller or another implementation, and the value is then
  // dropped. GetToolsController has released the lock before the tool runs.
  if (const auto tools = std::dynamic_pointer_cast<MTToolsController>(GetToolsController()))
    tools->UpdateSelectedAnnotation(newValue);
}

// Our labels measure straight distances only: the distance picked is the value the tool takes.
void MTModelEditor::UpdateSelectedAnnotation(double newValue, DimensionAnnotationPointDistanceOption) {
  UpdateSelectedAnnotation(newValue);
}

void MTModelEditor::UpdateSelectedMove(double x, double y, double z) {
  if (const auto tools = std::dynamic_pointer_cast<MTToolsController>(GetToolsController()))
    tools->UpdateSelectedMove(x, y, z);
}

void MTModelEditor::SetToolsController(std::shared_ptr<IMTToolsController> toolsController) {
  std::lock_guard lock(_mutex);
  _toolsController = std::move(toolsController);
}

Unit MTModelEditor::GetWorkspaceUnit() const {
  std::lock_guard lock(_mutex);
  return _workspaceUnit;
}

// The range test relies on Millimeter being the lowest and Foot the highest unit; anything outside
// becomes Millimeter. The grid text is made under the same lock as the change, so it fits the
// stored step: a 10 mm step changed to Centimeter gives "1 cm". While no step is known, the grid
// event is left out.
void MTModelEditor::SetWorkspaceUnit(Unit unit) {
  if (unit < Unit::Millimeter || unit > Unit::Foot) unit = Unit::Millimeter;
  std::optional<std::string> gridText;
  {
    std::lock_guard lock(_mutex);
    if (_workspaceUnit == unit) return;
    _workspaceUnit = unit;
    if (_gridStepMm) gridText = GridText(*_gridStepMm, unit);
  }
  Post([unit, gridText](MTModelEditor& self) {
    self.WorkspaceUnitChanged.Raise(unit);
    if (gridText) self.GridScaleChanged.Raise(*gridText);
    self.UIStateChanged.Raise(ProjectChangeFlags::UIState);
  });
}

MTDesignUnits MTModelEditor::DesignUnits() const {
  std::lock_guard lock(_mutex);
  return {_workspaceUnit, _imperialFormat, _degreeFormat, _isGridLocked};
}

// Each setter locks for itself and raises only for a value that differs, so applying the current
// units again raises nothing.
void MTModelEditor::ApplyDesignUnits(const MTDesignUnits& units) {
  SetWorkspaceUnit(units.unit);
  SetImperialFormat(units.imperialFormat);
  SetDegreeFormat(units.degreeFormat);
  SetGridLocked(units.gridLocked);
}

ImperialFormatType MTModelEditor::GetImperialFormat() const {
  std::lock_guard lock(_mutex);
  return _imperialFormat;
}

void MTModelEditor::SetImperialFormat(ImperialFormatType format) {
  {
    std::lock_guard lock(_mutex);
    if (_imperialFormat == format) return;
    _imperialFormat = format;
  }
  Post([format](MTModelEditor& self) {
    self.ImperialFormatChanged.Raise(format);
    self.UIStateChanged.Raise(ProjectChangeFlags::UIState);
  });
}

DegreeFormatType MTModelEditor::GetDegreeFormat() const {
  std::lock_guard lock(_mutex);
  return _degreeFormat;
}

void MTModelEditor::SetDegreeFormat(DegreeFormatType format) {
  {
    std::lock_guard lock(_mutex);
    if (_degreeFormat == format) return;
    _degreeFormat = format;
  }
  Post([format](MTModelEditor& self) {
    self.DegreeFormatChanged.Raise(format);
    self.UIStateChanged.Raise(ProjectChangeFlags::UIState);
  });
}

}  // namespace ModelCore

namespace ModelCore {

// Runs raise on the UI thread against a living editor. The weak pointer lets the editor go while
// the task waits, and the raise is then skipped; self keeps it alive until raise returns. An
// editor not owned by a shared_ptr raises nothing this way. Setters call it after releasing
// _mutex, so the lock is not held while handlers run and read the getters.
template <typename F>
void MTModelEditor::Post(F raise) {
  MTAsyncQueue::RunOnUIThread([weak = weak_from_this(), raise = std::move(raise)] {
    if (auto self = weak.lock()) raise(*self);
  });
}

bool MTModelEditor::IsSectionViewEnabled() const {
  std::lock_guard lock(_mutex);
  return _isSectionViewEnabled;
}

void MTModelEditor::SetSectionViewEnabled(bool enabled) {
  {
    std::lock_guard lock(_mutex);
    if (_isSectionViewEnabled == enabled) return;
    _isSectionViewEnabled = enabled;
  }
  Post([enabled](MTModelEditor& self) {
    self.IsSectionViewEnabledChanged.Raise(enabled);
    self.UIStateChanged.Raise(ProjectChangeFlags::UIState);
  });
}

std::pair<bool, bool> MTModelEditor::CurvatureVisualization() const {
  return {_viewState->IsCurvatureVisualizationEnabled(), _viewState->IsCurvatureVisualizationHorizontal()};
}

void MTModelEditor::SetCurvatureVisualization(bool enabled, bool horizontal) {
  // The view state is changed on the UI thread, and its event comes back through the constructor's
  // subscription. CurvatureVisualization may therefore still give the old values right after this
  // call.
  Post([enabled, horizontal](MTModelEditor& self) { self._viewState->SetCurvatureVisualization(enabled, horizontal); });
}

bool MTModelEditor::IsGridLocked() const {
  std::lock_guard lock(_mutex);
  return _isGridLocked;
}

void MTModelEditor::SetGridLocked(bool locked) {
  {
    std::lock_guard lock(_mutex);
    if (_isGridLocked == locked) return;
    _isGridLocked = locked;
  }
  // A locked grid is the plane the view turns about.
  Post([locked](MTModelEditor& self) {
    self.GridLockChanged.Raise(locked);
    self.DoesLockedPlaneExistChanged.Raise(locked);
  });
}

void MTModelEditor::ToggleGridLock() { SetGridLocked(!IsGridLocked()); }

void MTModelEditor::RotateCamera(bool clockwise) {
  if (!IsGridLocked()) return;
  Post([clockwise](MTModelEditor& self) { self.CameraRotationRequested.Raise(clockwise); });
}

// Picks the smallest step of 1, 2 or 5 times a power of ten that is at least a tenth of the view,
// so about ten steps at most span it. An extent of 300 mm gives rough 30 and decade 10; 10 and 20
// are too small, so the step is 50. An extent of 700 gives rough 70, beyond 5 times the decade, so
// 100. Zero, negative, infinite or NaN extents give 1.
double MTModelEditor::GridStepForViewExtent(double viewExtentMm) {
  if (!std::isfinite(viewExtentMm) || viewExtentMm <= 0) return 1.0;
  const double rough = viewExtentMm / 10.0;
  const double decade = std::pow(10.0, std::floor(std::log10(rough)));
  for (double factor : {1.0, 2.0, 5.0})
    if (rough <= factor * decade) return factor * decade;
  return 10.0 * decade;
}


void MTModelEditor::OnViewExtentChanged(double viewExtentMm) {
  const double step = GridStepForViewExtent(viewExtentMm);
  {
    std::lock_guard lock(_mutex);
    // Extents of 250 and 400 mm both give a step of 50, so zooming between them raises nothing.
    if (_gridStepMm == step) return;
    _gridStepMm = step;
  }
  Post([text = GridText(step, GetWorkspaceUnit())](MTModelEditor& self) { self.GridScaleChanged.Raise(text); });
}

std::optional<std::string> MTModelEditor::GridScaleText() const {
  std::lock_guard lock(_mutex);
  return _gridStepMm ? std::optional(GridText(*_gridStepMm, _workspaceUnit)) : std::nullopt;
}

void MTModelEditor::ResetToDefaultView() {
  {
    std::lock_guard lock(_mutex);
    // Counted at once, before the posted request reaches its listeners.
    ++_defaultViewCount;
  }
  Post([](MTModelEditor& self) {
    self.DefaultViewRequested.Raise();
    self.UIStateChanged.Raise(ProjectChangeFlags::UIState);
  });
}

void MTModelEditor::ShowView(ViewOrientation view) {
  Post([view](MTModelEditor& self) {
    self.ViewOrientationRequested.Raise(view);
    self.UIStateChanged.Raise(ProjectChangeFlags::UIState);
  });
}

std::int32_t MTModelEditor::DefaultViewCount() const {
  std::lock_guard lock(_mutex);
  return _defaultViewCount;
}

// ---- the model tree ----

void MTModelEditor::GetActiveFolderData(MTItemFilter filter, bool includeFolders, bool recursive, FolderDataCallback callback) {
  GetFolderData(0, filter, includeFolders, recursive, std::move(callback));
}

// Calls back at once on the caller's thread, unlike the posted getters further down. An unknown
// folder gets its ID back with empty names and an empty, non-null list. Folder 0, the root, passes
// that test even without a record and then has an empty name and parent 0.
void MTModelEditor::GetFolderData(std::uint64_t folderID, MTItemFilter filter, bool includeFolders, bool recursive,
                                  FolderDataCallback callback) {
  if (!callback) return;
  const auto folder = _designItems.Folder(folderID);
  if (folderID != 0 && !folder) return callback(folderID, "", 0, "", std::make_shared<MTItems>());
  const std::uint64_t parentID = folder ? folder->ParentFolderID() : 0;
  const auto parent = _designItems.Folder(parentID);
  callback(folderID, folder ? folder->Name() : "", parentID, parent ? parent->Name() : "",
           std::make_shared<MTItems>(_designItems.Items(filter, folderID, includeFolders, recursive)));
}

void MTModelEditor::SelectItems(MTItems items, MTItemFilter filter, bool shouldSelect, bool isAdditive) {
  _designItems.Select(items, *_selection, shouldSelect, isAdditive, filter);
}

void MTModelEditor::SelectedItems(std::function<void(MTItems)> callback) {
  if (callback) callback(_designItems.SelectedItems());
}

// The isolated set is worked out first, because records is moved into SetRecords.
// SetIsolatedBodies comes after that, since it reads the new tree to find items and folders. With
// A and B isolated and only A in the records, A stays isolated; if neither is left, isolation
// ends.
void MTModelEditor::SetDesignItems(std::vector<MTDesignItemRecord> records) {
  // A body that left the design is isolated no more.
  std::set<std::string> isolated;
  if (!_isolatedBodies.empty())
    for (const MTDesignItemRecord& record : records)
      if (_isolatedBodies.contains(record.BodyId)) isolated.insert(record.BodyId);
  if (_designItems.SetRecords(std::move(records), *_selection)) ItemsChanged.Raise();
  SetIsolatedBodies(std::move(isolated));
  // The design changed: the selected parts may measure otherwise.
  RefreshSelectionInfo();
}

// ---- measurements, selection, isolation ----

void MTModelEditor::SetMeasurementState(MeasurementState state) {
  if (state == _measurementState) return;
  _measurementState = state;
  MeasurementPanelStateChanged.Raise(state);
}

void MTModelEditor::GetMeasurementState(std::function<void(MeasurementState)> callback) {
  // The state is read when the posted task runs, not at the call, so it includes changes made in
  // between.
  if (callback) Post([callback = std::move(callback)](MTModelEditor& self) { callback(self._measurementState); });
}

void MTModelEditor::ToggleMeasurementPanel() {
  // Swaps InfoBar and Panel; in another state the call does nothing.
  if (_measurementState == MeasurementState::InfoBar) SetMeasurementState(MeasurementState::Panel);
  else if (_measurementState == MeasurementState::Panel) SetMeasurementState(MeasurementState::InfoBar);
}

void MTModelEditor::GetHasSelection(std::function<void(bool)> callback) {
  if (callback) Post([callback = std::move(callback)](MTModelEditor& self) { callback(!self._selection->IsEmpty()); });
}

void MTModelEditor::GetIsIsolating(std::function<void(bool)> callback) {
  if (callback) Post([callback = std::move(callback)](MTModelEditor& self) { callback(!self._isolatedBodies.empty()); });
}

// The set folds several selected parts of one body into one entry. An empty selection leaves the
// current isolation as it is instead of ending it.
void MTModelEditor::IsolateSelection() {
  std::set<std::string> bodies;
  for (const MTSelectedPart& part : _selection->Parts()) bodies.insert(part.BodyId);
  if (!bodies.empty()) SetIsolatedBodies(std::move(bodies));
}

void MTModelEditor::ExitIsolation() { SetIsolatedBodies({}); }

void MTModelEditor::RefreshSelectionInfo() {
  // The number goes up even for an empty selection, which outdates an answer still under way: once
  // request 5 is issued, the answer to request 4 is dropped.
  const std::uint64_t request = ++_selectionInfoRequest;
  std::vector<MTSelectedPart> parts = _selection->Parts();
  if (parts.empty()) {
    // The exchange reads and clears the flag, so the empty info goes out once, and not at all if
    // nothing was shown.
    if (!std::exchange(_selectionInfoShown, false)) return;
    SelectionInfoUpdated.Raise(MakeSelectionMeasurementInfo({}, {}, nullptr));
    return;
  }
  std::weak_ptr<MTModelEditor> weak = weak_from_this();
  // Passed as a function, not a value, so the unit is looked up when it is called; Millimeter
  // stands in once the editor is gone.
  auto unit = [weak] {
    const auto self = weak.lock();
    return self ? self->GetWorkspaceUnit() : Unit::Millimeter;
  };
  std::string summary = SelectionSummary(parts);
  if (!_selectionMeasurer) {
    _selectionInfoShown = true;
    SelectionInfoUpdated.Raise(MakeSelectionMeasurementInfo(std::move(summary), {}, unit));
    return;
  }
  _selectionMeasurer(std::move(parts), [weak, request, summary = std::move(summary), unit](std::vector<MTMeasuredValue> values) {
    const auto self = weak.lock();
    if (!self || request != self->_selectionInfoRequest) return;
    self->_selectionInfoShown = true;
    self->SelectionInfoUpdated.Raise(MakeSelectionMeasurementInfo(summary, std::move(values), unit));
  });
}

// Stores the set, then reports the position of each tree item whose body is in it and the folders
// above those items. An equal set raises nothing. Emptying the set raises two empty lists, which
// tells listeners that isolation ended. A body without a tree item stays in the set but is not
// reported.
void MTModelEditor::SetIsolatedBodies(std::set<std::string> bodies) {
  if (bodies == _isolatedBodies) return;
  _isolatedBodies = std::move(bodies);
  std::vector<MTFolderItemIndex> isolated;
  std::set<std::uint64_t> holding;
  for (const auto& item : _designItems.Items({})) {
    const auto tree = std::static_pointer_cast<MTTreeItem>(item);
    if (tree->Type() == MTItemType::Folder || !_isolatedBodies.contains(tree->BodyId())) continue;
    isolated.push_back({tree->ParentFolderID(), tree->IndexInParent()});
    // The folders that hold it, up to the root.
    std::uint64_t folder = tree->ParentFolderID();
    // The walk ends at the root or at a folder already in the set, whose parents an earlier walk
    // has added. A body in folder 7 inside folder 3 adds 7, 3 and 0; a second body in 3 then adds
    // nothing. The same test ends a loop of folders, and depth caps the walk.
    for (int depth = 0; depth <= 1000 && holding.insert(folder).second && folder != 0; ++depth) {
      const auto parent = _designItems.Folder(folder);
      folder = parent ? parent->ParentFolderID() : 0;
    }
  }
  if (isolated.empty()) holding.clear();
  IsolationChanged.Raise(isolated, std::vector<std::uint64_t>(holding.begin(), holding.end()));
}

void MTModelEditor::NormalToSketch() {
  // Does nothing unless the handler is an MTSketchEditor.
  if (const auto sketches = std::dynamic_pointer_cast<MTSketchEditor>(_sketchStateHandler)) sketches->NormalToSketch();
}

}  // namespace ModelCore
