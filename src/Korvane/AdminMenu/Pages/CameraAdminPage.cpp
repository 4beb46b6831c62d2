/*
 * Lets the camera be read, edited and written back as text. The constructor builds the widgets
 * once; each navigation then takes the view model from its argument, binds the switch again,
 * empties the editor and asks for the camera's text, which comes back through a callback. Saving
 * hands over the whole text, and the answer decides whether the refusal label shows.
 */
#include "Korvane/AdminMenu/Pages/CameraAdminPage.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPointer>

#include "Korvane/AdminMenu/Pages/AdminPageParts.h"
#include "Platform.UI/Bindings.h"

namespace Korvane::AdminMenu::Pages {

using Platform::UI::Tr;

CameraAdminPage::CameraAdminPage(QWidget* parent) : Page(parent) {
  setObjectName("CameraAdminPage");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  cameraGeometryEditorHeader = new QWidget(this);
  cameraGeometryEditorHeader->setObjectName("cameraGeometryEditorHeader");
  auto* header = new QHBoxLayout(cameraGeometryEditorHeader);
  header->setContentsMargins(0, 0, 0, 0);
  auto* caption = new QLabel(Tr("AdminMenu.Camera.geometry"), cameraGeometryEditorHeader);
  caption->setProperty("textRole", "caption");
  header->addWidget(caption, 1);
  saveCameraGeometryButton = new QPushButton(Tr("AdminMenu.Camera.save"), cameraGeometryEditorHeader);
  saveCameraGeometryButton->setObjectName("saveCameraGeometryButton");
  header->addWidget(saveCameraGeometryButton);
  layout->addWidget(cameraGeometryEditorHeader);
  cameraGeometryEditor = new QPlainTextEdit(this);
  cameraGeometryEditor->setObjectName("cameraGeometryEditor");
  cameraGeometryEditor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  cameraGeometryEditor->setMinimumHeight(260);
  layout->addWidget(cameraGeometryEditor, 1);
  cameraGeometryError = new QLabel(Tr("AdminMenu.Camera.refused"), this);
  cameraGeometryError->setObjectName("cameraGeometryError");
  cameraGeometryError->setWordWrap(true);
  cameraGeometryError->hide();
  layout->addWidget(cameraGeometryError);
  showTargetPointSwitch = AddSwitchRow(layout, this, "AdminMenu.Camera.showTargetPoint", "showTargetPointSwitch");

  connect(saveCameraGeometryButton, &QPushButton::clicked, this, [this] { SaveCameraGeometryButtonClicked(); });
}

void CameraAdminPage::OnNavigatedTo(const Platform::UI::NavigationEventArgs& args) {
  _bindings.Reset();
  // The pointer form of any_cast gives null for a parameter of another type, so the page then
  // keeps the view model it already had. The held type must be exactly this shared_ptr.
  if (auto* viewModel = std::any_cast<std::shared_ptr<CameraAdminPageViewModel>>(&args.Parameter)) _viewModel = *viewModel;
  const bool available = _viewModel && _viewModel->IsKorvaAppAvailable();
  saveCameraGeometryButton->setEnabled(available);
  showTargetPointSwitch->setEnabled(available);
  if (_viewModel)
    _bindings.BindTwoWay(_viewModel, "ShowCameraTargetPointDuringGestures", static_cast<QAbstractButton*>(showTargetPointSwitch),
                         &CameraAdminPageViewModel::ShowCameraTargetPointDuringGestures,
                         &CameraAdminPageViewModel::SetShowCameraTargetPointDuringGestures);
  // The refusal and the text of an earlier visit go first: with no application the load below
  // returns early and the editor stays empty.
  cameraGeometryError->hide();
  cameraGeometryEditor->clear();
  CameraGeometryEditorLoaded();
}

void CameraAdminPage::CameraGeometryEditorLoaded() {
  cameraGeometryEditor->setFocus(Qt::OtherFocusReason);
  if (!_viewModel || !_viewModel->IsKorvaAppAvailable()) return;
  QPointer<CameraAdminPage> self = this;
  // The QPointer turns null once the page is destroyed, so an answer that comes later is dropped.
  _viewModel->GetCameraSerialization([self](std::string text) {
    if (self) self->cameraGeometryEditor->setPlainText(QString::fromStdString(text));
  });
}

void CameraAdminPage::SaveCameraGeometryButtonClicked() {
  if (!_viewModel || !_viewModel->IsKorvaAppAvailable()) return;
  QPointer<CameraAdminPage> self = this;
  // Nothing here reloads the editor after a save; an accepted text only hides an earlier refusal.
  _viewModel->SaveCameraGeometry(cameraGeometryEditor->toPlainText().toStdString(), [self](bool accepted) {
    if (self) Platform::UI::ShowIf(self->cameraGeometryError, !accepted);
  });
}

}  // namespace Korvane::AdminMenu::Pages
