// The editor controller's keeping of the open design's camera beside its document.
#include "CadReading/Guarded.h"
#include "ModelCore/MTDesignUIState.h"
#include "ModelCore/MTEditorController.h"
#include "ModelCore/MTEditorSession.h"

namespace ModelCore {

void MTEditorController::KeepDesignCamera(const MTCameraState& camera) {
  _session->worker->Post([this, camera, shown = _designOpeningShown] {
    // A camera asked to be kept while another design opened belongs to the one before.
    if (!_session->design || shown != _designOpenings) return;
    const std::filesystem::path folder = _session->design->projectFolder;
    const bool changed = CadReading::Guarded(false, [&] {
      return MTDesignUIState::ReadCamera(folder) != camera && MTDesignUIState::WriteCamera(folder, camera);
    });
    if (changed) _session->worker->Reply([this] { _modelEditor->UIStateChanged.Raise(ProjectChangeFlags::UIState); });
  });
}

void MTEditorController::DesignCameraOpened(const std::optional<std::filesystem::path>& keptIn) {
  const std::uint64_t opening = ++_designOpenings;
  std::optional<MTCameraState> kept;
  if (keptIn) kept = CadReading::Guarded(std::optional<MTCameraState>(), [&] { return MTDesignUIState::ReadCamera(*keptIn); });
  _session->worker->Reply([this, opening, kept] {
    _designOpeningShown = opening;
    _modelEditor->CameraController()->RestoreCameraState(kept);
  });
}

}  // namespace ModelCore
