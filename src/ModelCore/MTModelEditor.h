#pragma once

#include <array>
#include <map>
#include <mutex>

#include "ModelCore/IMTModelEditor.h"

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

class MTModelEditor : public IMTModelEditor {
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
  void SetWorkspaceUnit(Unit unit);

  // What the editor works with now.
  bool IsKernelPreferenceEnabled(Preference preference) const;
  MTProjectSnapshotConfig SnapshotConfig() const;
  Color DefaultShapeColor() const;

  // The component's defaults; changing them stands for a newer component (tests).
  void SetDefaultSnapshotConfig(const MTProjectSnapshotConfig& config);

private:
  mutable std::mutex _mutex;
  std::map<Preference, bool> _kernelPreferences;
  MTProjectSnapshotConfig _defaultSnapshotConfig;
  std::optional<MTProjectSnapshotConfig> _snapshotConfig;
  Color _defaultShapeColor{0xFF, 0xB4, 0xB4, 0xB4};
  Unit _workspaceUnit = Unit::Millimeter;
  std::shared_ptr<MTColorPaletteManager> _palette = std::make_shared<MTColorPaletteManager>();
};

}  // namespace ModelCore
