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

void CameraAdminPageViewModel::GetCameraSerialization(ModelCore::IMTCameraController::SerializationCallback callback) {
  if (auto camera = CameraController()) camera->Serialization(std::move(callback));
}

void CameraAdminPageViewModel::LoadCameraSerialization(const std::string& text,
                                                       ModelCore::IMTCameraController::LoadSerializationCallback callback) {
  auto camera = CameraController();
  if (!camera) {
    if (callback) callback(false);
    return;
  }
  camera->LoadSerialization(text, std::move(callback));
}

void CameraAdminPageViewModel::SaveCameraGeometry(const std::string& text, std::function<void(bool)> done) {
  LoadCameraSerialization(text, [done = std::move(done)](bool accepted) {
    if (done) done(accepted);
  });
}

}  // namespace Korvane::AdminMenu
