/*
 * Turns a progress record into a ring value and a label, keeping no state between calls. Both read
 * the status and the counts by rules of their own, so ring and label can differ for the same
 * record. Outside percentage mode the label looks up a text key for the phase and passes it to the
 * caller's localize function.
 */
#include "AppLogic/UI.Controls/LoadingProgressText.h"

#include <algorithm>
#include <cmath>

namespace Korvane::UI::Controls {

using ModelCore::ProgressIndicatorPhase;
using ModelCore::ProgressIndicatorStatus;

// 30 of 120 units while working gives 25. A total below 1 gives 0, which avoids a division by
// zero.
LoadingRing LoadingProgressText::Ring(const ModelCore::ProgressIndicatorState& state) {
  switch (state.status) {
    case ProgressIndicatorStatus::Working: {
      double value = state.totalUnitCount >= 1
                         ? static_cast<double>(state.currentUnitCount) / state.totalUnitCount * 100.0
                         : 0.0;
      return {true, std::clamp(value, 0.0, 100.0)};
    }
    case ProgressIndicatorStatus::Completed:
    case ProgressIndicatorStatus::Failed:
      // Failure ends the ring just as completion does, so a caller must read the status to tell
      // them apart.
      return {false, 100};
    default:
      return {true, 0};
  }
}

std::string_view LoadingProgressText::PhaseKey(ProgressIndicatorPhase phase) {
  switch (phase) {
    case ProgressIndicatorPhase::Unknown: return "WorkspaceLoader.Phase.Unknown.processing";
    case ProgressIndicatorPhase::Import_1_ProcessingSourceFile: return "WorkspaceLoader.Phase.Import.processingSourceFile";
    case ProgressIndicatorPhase::Import_2_TransferringToPK: return "WorkspaceLoader.Phase.Import.transferringToPK";
    case ProgressIndicatorPhase::Import_3_RepairingGeometry: return "WorkspaceLoader.Phase.Import.repairingGeometry";
    case ProgressIndicatorPhase::Load_ConvertingWorkspaceObjects: return "WorkspaceLoader.Phase.Load.convertingObjects";
    case ProgressIndicatorPhase::Load_ReadingWorkspaceObjects: return "WorkspaceLoader.Phase.Load.readingObjects";
    case ProgressIndicatorPhase::SketchPlaneUpdate: return "WorkspaceLoader.Phase.Load.updatingSketchPlanes";
    case ProgressIndicatorPhase::TessellatingBodies: return "WorkspaceLoader.Phase.Load.tessellatingBodies";
    default: return {};
  }
}

// In percentage mode 1 of 8 is 12.5 and shows "12%", while 3 of 8 is 37.5 and shows "38%". Without
// a total, the current count is itself taken as the percentage. Nothing is clamped here, unlike in
// the ring: 150 of 100 shows "150%".
std::string LoadingProgressText::Label(const ModelCore::ProgressIndicatorState& state, bool isPercentage,
                                       const std::function<std::string(std::string_view)>& localize) {
  if (isPercentage) {
    if (state.status != ProgressIndicatorStatus::Working) return {};
    double percent = state.totalUnitCount > 0
                         ? std::nearbyint(static_cast<double>(state.currentUnitCount) * 100.0 / state.totalUnitCount)
                         : static_cast<double>(state.currentUnitCount);
    // Halves go to the even neighbour, as the platform rounds.
    return std::to_string(static_cast<long long>(percent)) + "%";
  }
  auto key = PhaseKey(state.phase);
  // A phase without a key never reaches localize.
  std::string phaseText = key.empty() ? std::string() : localize(key);
  if (state.totalUnitCount > 0) {
    return phaseText + " " + std::to_string(state.currentUnitCount) + "/" + std::to_string(state.totalUnitCount);
  }
  return phaseText;
}

}  // namespace Korvane::UI::Controls
