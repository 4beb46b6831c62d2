#pragma once

#include <memory>

#include "AppLogic/AdminMenu/CameraAdminPageViewModel.h"
#include "Platform.UI/Bindings.h"
#include "Platform.UI/Page.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace Korvane::Platform::UI {
class ToggleSwitch;
}

namespace Korvane::AdminMenu::Pages {

// The render panel's camera as editable text; Save moves the view to the edited camera.
class CameraAdminPage : public Platform::UI::Page {
  Q_OBJECT
public:
  static constexpr const char* kPageType = "CameraAdminPage";
  explicit CameraAdminPage(QWidget* parent = nullptr);

  const std::shared_ptr<CameraAdminPageViewModel>& ViewModel() const { return _viewModel; }

  void CameraGeometryEditorLoaded();
  void SaveCameraGeometryButtonClicked();

  QWidget* cameraGeometryEditorHeader;
  QPushButton* saveCameraGeometryButton;
  QPlainTextEdit* cameraGeometryEditor;
  // A refused text stays for mending; this says why beside it.
  QLabel* cameraGeometryError;
  // The view marks the camera's centre during gestures while on; opens off.
  Platform::UI::ToggleSwitch* showTargetPointSwitch;

protected:
  void OnNavigatedTo(const Platform::UI::NavigationEventArgs& args) override;

private:
  std::shared_ptr<CameraAdminPageViewModel> _viewModel;
  Platform::UI::Bindings _bindings;  // last: ends first
};

}  // namespace Korvane::AdminMenu::Pages
