#pragma once

#include <cstdint>
#include <optional>

namespace ModelCore {

enum class ProgressIndicatorStatus : std::int32_t {
  Idle = 0,
  Working = 1,
  Completed = 2,
  Failed = 3,
};

// What the component is doing while a design loads; the overlay names the phase.
enum class ProgressIndicatorPhase : std::int32_t {
  Unknown = 0,
  Import_1_ProcessingSourceFile = 1,
  Import_2_TransferringToPK = 2,
  Import_3_RepairingGeometry = 3,
  Load_ConvertingWorkspaceObjects = 4,
  Load_ReadingWorkspaceObjects = 5,
  Sync_Downloading = 6,
  SketchPlaneUpdate = 7,
  TessellatingBodies = 8,
  USDZExport_TessellatingBodies = 9,
  USDZExport_GeneratingObjects = 10,
  USDZExport_WritingToFile = 11,
};

// Why a design's version does not fit this build; given with a Failed state.
enum class CompatibilityError : std::int32_t {
  OlderThanSupported = 0,
  NewerThanSupported = 1,
  UnsupportedBeta = 2,
};

// The component's loading progress, raised on the UI thread. All zero: idle, nothing counted.
struct ProgressIndicatorState {
  ProgressIndicatorStatus status = ProgressIndicatorStatus::Idle;
  ProgressIndicatorPhase phase = ProgressIndicatorPhase::Unknown;
  std::int32_t totalUnitCount = 0;
  std::int32_t currentUnitCount = 0;
  std::optional<CompatibilityError> compatibilityError;

  friend bool operator==(const ProgressIndicatorState&, const ProgressIndicatorState&) = default;
};

}  // namespace ModelCore
