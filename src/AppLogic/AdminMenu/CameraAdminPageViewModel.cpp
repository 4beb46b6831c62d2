/*
 * Reads, loads and saves the camera state of the open design for an admin page. Each operation
 * walks from the app to the editor controller, the model editor and the camera controller, and any
 * of these may be missing. Loading and saving report back through callbacks, and a successful load
 * can be followed by saving the UI state.
 */
#include "AppLogic/AdminMenu/CameraAdminPageViewModel.h"

#include "ModelCore/IMTEditorController.h"
#include "ModelCore/IMTModelEditor.h"

namespace Korvane::AdminMenu {

CameraAdminPageViewModel::CameraAdminPageViewModel(std::shared_ptr<ModelCore::IKorvaAppInterface> app) : _app(std::move(app)) {}

// Asked anew on each use: the editor may have opened another design meanwhile.
std::shared_ptr<ModelCore::IMTCameraController> CameraAdminPageViewModel::CameraController() const {
  if (!_app) return nullptr;
  auto editor = _app->GetEditorController();
  auto model = editor ? editor->GetModelEditor() : nullptr;
  return model ? model->GetCameraController() : nullptr;
}

// Without a camera controller the callback is dropped uncalled, so a caller must not depend on an
// answer.
void CameraAdminPageViewModel::GetCameraSerialization(ModelCore::IMTCameraController::SerializationCallback callback) {
  if (auto camera = CameraController()) camera->Serialization(std::move(callback));
}

void CameraAdminPageViewModel::LoadCameraSerialization(const std::string& text,
                                                       ModelCore::IMTCameraController::LoadSerializationCallback callback) {
  auto camera = CameraController();
  if (!camera) {
    // Answers at once, before the call returns, so the caller still learns that nothing was
    // loaded.
    if (callback) callback(false);
    return;
  }
  camera->LoadSerialization(text, std::move(callback));
}

void CameraAdminPageViewModel::SaveCameraGeometry(const std::string& text, std::function<void(bool)> done) {
  // The answer may come after the page went: it holds the editor, not the view model.
  LoadCameraSerialization(text, [app = _app, done = std::move(done)](bool accepted) {
    // Runs only after the camera took the text, so a refused text does not trigger a save.
    if (accepted) SaveUIStateOf(app);
    if (done) done(accepted);
  });
}

void CameraAdminPageViewModel::SaveUIState() { SaveUIStateOf(_app); }

// Takes the app as an argument so that the callback above can run without the view model.
void CameraAdminPageViewModel::SaveUIStateOf(const std::shared_ptr<ModelCore::IKorvaAppInterface>& app) {
  auto editor = app ? app->GetEditorController() : nullptr;
  if (auto model = editor ? editor->GetModelEditor() : nullptr) model->SaveUIState();
}

void CameraAdminPageViewModel::SetShowCameraTargetPointDuringGestures(bool value) {
  // When SetProperty reports no change, the camera is left alone.
  if (!SetProperty(_showCameraTargetPointDuringGestures, value, "ShowCameraTargetPointDuringGestures")) return;
  if (auto camera = CameraController()) camera->SetTargetPointShowDuration(value ? kTargetPointShowSeconds : 0);
}

}  // namespace Korvane::AdminMenu
