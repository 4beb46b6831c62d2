#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "ModelCore/Color.h"
#include "ModelCore/MTProjectSnapshotConfig.h"
#include "ModelCore/Preference.h"
#include "ModelCore/Units.h"

namespace ModelCore {

// The colours offered for bodies, by slot.
class IMTColorPaletteManager {
public:
  virtual ~IMTColorPaletteManager() = default;
  virtual void SetColorAtIndex(Color color, std::int32_t index) = 0;
  virtual std::optional<Color> GetColorAtIndex(std::int32_t index) const = 0;
};

// The component's model editor: modelling switches, snapshot configuration and colours.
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
};

}  // namespace ModelCore
