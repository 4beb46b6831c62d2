/*
 * Gives loading, import and download progress a common form: a status, a phase, unit counts and an
 * optional compatibility error. The record is plain data, and its defaults read as idle, with an
 * unknown phase and no units.
 */
#pragma once

#include <cstdint>
#include <optional>

#include "ModelCore/ProjectCompatibility.h"

namespace Korvane::Workspace {

enum class ProgressIndicatorStatus : std::int32_t { Idle = 0, Working = 1, Completed = 2, Failed = 3 };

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

// The native component's record of a loading, import or download in progress.
struct ProgressIndicatorState {
  ProgressIndicatorStatus status = ProgressIndicatorStatus::Idle;
  ProgressIndicatorPhase phase = ProgressIndicatorPhase::Unknown;
  std::int32_t totalUnitCount = 0;
  std::int32_t currentUnitCount = 0;
  std::optional<ModelCore::ProjectCompatibility> compatibilityError;

  // Compares member by member, so two reports with the same status, phase, counts and error are
  // equal.
  bool operator==(const ProgressIndicatorState&) const = default;
};

}  // namespace Korvane::Workspace
