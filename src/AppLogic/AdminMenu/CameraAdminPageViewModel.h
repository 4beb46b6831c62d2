#pragma once

#include <functional>
#include <memory>
#include <string>

#include "AppLogic/Foundation/BindableBase.h"
#include "ModelCore/IKorvaAppInterface.h"
#include "ModelCore/MTCameraController.h"

namespace Korvane::AdminMenu {

// The editor's camera as text, and loading edited text back into it. Outside the editor there
// is no camera: nothing is asked and nothing is loaded.
class CameraAdminPageViewModel : public Foundation::BindableBase {
public:
  // `app` is none outside the editor.
  explicit CameraAdminPageViewModel(std::shared_ptr<ModelCore::IKorvaAppInterface> app);

  bool IsKorvaAppAvailable() const { return _app != nullptr; }

  // Answers the camera's text; not called without a camera.
  void GetCameraSerialization(ModelCore::IMTCameraController::SerializationCallback callback);
  // Answers whether the camera took the text; false at once without a camera.
  void LoadCameraSerialization(const std::string& text, ModelCore::IMTCameraController::LoadSerializationCallback callback);
  // Takes the text and, once the camera has taken it, keeps the editor's state with the design.
  // Answers whether it was taken.
  void SaveCameraGeometry(const std::string& text, std::function<void(bool)> done);
  // The model editor keeps its view state (the camera with the open design).
  void SaveUIState();

  // Whether the view marks the camera's centre during and shortly after a gesture; starts off
  // (the camera's own setting is not read). A change goes to the camera.
  bool ShowCameraTargetPointDuringGestures() const { return _showCameraTargetPointDuringGestures; }
  void SetShowCameraTargetPointDuringGestures(bool value);
  // How long the mark stays once the camera rests, while the switch is on.
  static constexpr double kTargetPointShowSeconds = 1.0;

private:
  std::shared_ptr<ModelCore::IMTCameraController> CameraController() const;
  static void SaveUIStateOf(const std::shared_ptr<ModelCore::IKorvaAppInterface>& app);

  std::shared_ptr<ModelCore::IKorvaAppInterface> _app;
  bool _showCameraTargetPointDuringGestures = false;
};

}  // namespace Korvane::AdminMenu
