#include "ModelCore/MTModelEditor.h"

#include "ModelCore/Preferences.h"

namespace ModelCore {

void MTColorPaletteManager::SetColorAtIndex(Color color, std::int32_t index) {
  if (index >= 0 && index < kSlotCount) _colors[static_cast<std::size_t>(index)] = color;
}

std::optional<Color> MTColorPaletteManager::GetColorAtIndex(std::int32_t index) const {
  if (index < 0 || index >= kSlotCount) return std::nullopt;
  return _colors[static_cast<std::size_t>(index)];
}

MTModelEditor::MTModelEditor() {
  _defaultSnapshotConfig.sqlBackupStepPageCount = 256;
  _defaultSnapshotConfig.binaryCopyChunkSizeBytes = 4 * 1024 * 1024;
  _defaultSnapshotConfig.iterationDurationLimitMs = 200;
  _defaultSnapshotConfig.maxResetCount = 3;
}

void MTModelEditor::SetKernelPreference(Preference preference, bool enabled) {
  std::lock_guard lock(_mutex);
  _kernelPreferences[preference] = enabled;
}

void MTModelEditor::ResetKernelPreferences() {
  std::lock_guard lock(_mutex);
  _kernelPreferences.clear();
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

Unit MTModelEditor::GetWorkspaceUnit() const {
  std::lock_guard lock(_mutex);
  return _workspaceUnit;
}

void MTModelEditor::SetWorkspaceUnit(Unit unit) {
  std::lock_guard lock(_mutex);
  _workspaceUnit = unit;
}

}  // namespace ModelCore
