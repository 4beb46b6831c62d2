// The dialogs the page raises itself (import failures, sync and sharing alerts), shown through its
// panel host or the dialog manager, and the sync button's flyout.
#include <QToolButton>

#include "AppLogic/App/DialogManager.h"
#include "AppLogic/App/NavigationHelper.h"
#include "AppLogic/Dashboard/SyncResolveConflictFlow.h"
#include "AppLogic/Dialogs/ConfirmationDialogViewModel.h"
#include "AppLogic/Dialogs/ImportSTLInfoDialogViewModel.h"
#include "AppLogic/Dialogs/UnitSelectionDialogViewModel.h"
#include "AppLogic/Foundation/TypeName.h"
#include "AppLogic/Workspace/WorkspaceKernelInterop.h"
#include "Korvane/Editor/EditorPage.h"
#include "Korvane/Editor/EditorPanelHost.h"
#include "Korvane/Editor/EditorPageTestContent.h"
#include "Korvane/Onboarding/PostOnboardingSelectionDialog.h"
#include "Korvane/Settings/SettingsContentDialog.h"
#include "Korvane/Sync/SyncMenu.h"
#include "ModelCore/Localization.h"
#include "Platform.UI/Popup.h"
#include "Platform.UI/Texts.h"
#include "UI.Controls/Dialogs/DialogForViewModel.h"
#include "UI.Controls/Dialogs/SyncAlertDialogs.h"
#include "UI.Controls/Dialogs/WorkspaceAlertDialogs.h"
#include "UI.Controls/ImportExport/ImportAssemblyDialogs.h"

namespace Korvane::Editor {

using Platform::UI::Tr;

namespace {

using Foundation::FileImportFailureReason;
using UI::Controls::CollectionChange;

// Puts the file name in place of the first "{0}", whose three characters are the length given to
// replace. In "Can't open {0}." the placeholder is at 11, so "a.png" gives "Can't open a.png.". A
// translation without "{0}" comes back unchanged, without the name.
std::string WithFileName(const char* key, const std::string& fileName) {
  QString text = Tr(key);
  if (auto at = text.indexOf("{0}"); at >= 0) text.replace(at, 3, QString::fromStdString(fileName));
  return text.toStdString();
}

// Lets a plain handler start a dialog without waiting for it. The dialog is taken by value, so the
// coroutine holds it after the caller has returned; a null one ends here with nothing shown.
FireAndForget ShowAndForget(std::shared_ptr<App::IContentDialog> dialog, App::DialogMode mode) {
  if (dialog) co_await App::DialogManager::ShowAsync(std::move(dialog), mode);
}

}  // namespace

// The info is copied into the coroutine's parameter, since the reference given here may not
// outlive its first suspension.
void EditorPage::OnImportFailed(const ImportExport::Importer::ImportFailureInfo& info) { ShowImportFailure(info); }

// Works in two stages: a version problem has a ready-made dialog that goes through the dialog
// manager and ends the method, while the other reasons pick a text that the page's panel host
// shows. Nothing after an await here touches the page, so no check that it still exists is needed.
FireAndForget EditorPage::ShowImportFailure(ImportExport::Importer::ImportFailureInfo info) {
  // Reason is optional: a failure without one shows nothing, and both switches below dereference
  // it relying on this test.
  if (!info.Reason) co_return;
  using UI::Controls::WorkspaceAlertDialogs;
  switch (*info.Reason) {
    case Foundation::FileImportFailureReason::DesignNewerThanSupported:
      co_await App::DialogManager::ShowAsync(WorkspaceAlertDialogs::CreateNewerThanSupportedWorkspaceDialogForImportedWorkspace(),
                                             App::DialogMode::Replace);
      co_return;
    case Foundation::FileImportFailureReason::DesignOlderThanSupported:
      co_await App::DialogManager::ShowAsync(WorkspaceAlertDialogs::CreateOlderThanSupportedWorkspaceDialogForImportedWorkspace(),
                                             App::DialogMode::Replace);
      co_return;
    case Foundation::FileImportFailureReason::UnsupportedBetaDesign:
      co_await App::DialogManager::ShowAsync(WorkspaceAlertDialogs::CreateUnsupportedWorkspaceDialogForImportedWorkspace(),
                                             App::DialogMode::Replace);
      co_return;
    // Not a version problem, so the second switch chooses a message.
    default: break;
  }
  std::string message;
  switch (*info.Reason) {
    case Foundation::FileImportFailureReason::CorruptDesign:
      message = Tr("ErrorMessages.importFailureCorruptedFile").toStdString();
      break;
    case Foundation::FileImportFailureReason::ImageImportFailure:
      message = WithFileName("ErrorMessages.imageImportFailure.Win", info.OriginalFileName);
      break;
    case Foundation::FileImportFailureReason::DrawingImportFailure:
      message = WithFileName("ErrorMessages.drawingImportFailure.Win", info.OriginalFileName);
      break;
    case Foundation::FileImportFailureReason::ModelImportFailure:
      message = WithFileName("ErrorMessages.modelImportFailure.Win", info.OriginalFileName);
      break;
    // A reason named in neither switch still gets this general text, so a newly added one is
    // reported without a change here.
    default: message = Tr("ErrorMessages.failedToCreateNewWorkspace.Win").toStdString(); break;
  }
  co_await _panels->ShowDialogAsync(std::make_shared<Dialogs::ConfirmationDialogViewModel>(
      Tr("Import.Failure.title").toStdString(), std::move(message), nullptr, std::nullopt,
      std::vector<Dialogs::ConfirmationDialogViewModel::LabelledAction>{}));
}

void EditorPage::OnImportAssemblyFolderAccessPermissionDialogRequired(std::shared_ptr<ImportExport::ImportAssemblyViewModel> viewModel) {
  ShowAndForget(Platform::UI::MakeDialog<UI::Controls::ImportAssemblyFolderAccessPermissionDialog>(std::move(viewModel)),
                App::DialogMode::Replace);
}

void EditorPage::OnImportAssemblyDialogRequired(std::shared_ptr<ImportExport::ImportAssemblyViewModel> viewModel) {
  ShowAndForget(Platform::UI::MakeDialog<UI::Controls::ImportAssemblyDialog>(std::move(viewModel)), App::DialogMode::Replace);
}

// Unlike the two assembly dialogs above, this one takes finished texts and no view model.
void EditorPage::OnImportAssemblyFailed(const std::string& title, const std::string& message) {
  ShowAndForget(Platform::UI::MakeDialog<UI::Controls::ImportAssemblyFailedDialog>(title, message), App::DialogMode::Replace);
}

// A conflict is resolved on the dashboard: the editor leaves first, then the flow starts for the
// design that was open.
void EditorPage::OnSyncConflictResolutionRequested() {
  if (SyncMenuFlyout) SyncMenuFlyout->Close();
  // Read before navigating, while the design is still the current one; after the editor is left
  // the ID may no longer be available.
  auto projectID = Workspace::WorkspaceKernelInterop::CurrentProjectID();
  auto* frame = NavigationFrame();
  // Without an open project or a frame, closing the flyout is all that happens.
  if (!projectID || !frame) return;
  App::NavigationHelper::NavigateToDashboardsLastOpenedTab(*frame);
  Dashboard::SyncResolveConflictFlow::Instance()->ShowForWorkspace(*projectID);
}
void EditorPage::OnSyncDownloadRequested() {
  if (SyncMenuFlyout) SyncMenuFlyout->Close();
  auto projectID = Workspace::WorkspaceKernelInterop::CurrentProjectID();
  if (auto* frame = NavigationFrame(); projectID && frame)
    frame->Navigate(App::kSyncDownloadPage, *projectID, App::NavigationTransition::Suppress);
}
void EditorPage::OnSyncAppUpdateRequired() {
  // The one dialog in this file shown with Skip; the others that go through the dialog manager use
  // Replace, so keep the mode when merging these calls.
  ShowAndForget(UI::Controls::SyncAlertDialogs::CreateAppUpdateRequiredDialog(), App::DialogMode::Skip);
}
void EditorPage::OnAppUpdateRequested() {
  if (SyncMenuFlyout) SyncMenuFlyout->Close();
  _editorPageVM->TryHideSharingPopover();
}
void EditorPage::OnSyncTriggered() {
  if (SyncMenuFlyout) SyncMenuFlyout->Close();
}
void EditorPage::OnSyncButtonClick() { Sync::OpenSyncMenuFlyout(SyncMenuFlyout, SyncButton); }
// The sharing popover steps aside while a publish or unpublish request runs and is asked to return
// when the export is published or a sharing action fails. The four handlers form one cycle, so
// changing one affects the others.
void EditorPage::OnWebExportPublished() { _editorPageVM->TryShowSharingPopover(); }
void EditorPage::OnSharingActionFailed() { _editorPageVM->TryShowSharingPopover(); }
void EditorPage::OnWebExportPublishRequested() { _editorPageVM->TryHideSharingPopover(); }
void EditorPage::OnWebExportUnpublishRequested() { _editorPageVM->TryHideSharingPopover(); }
void EditorPage::OnDrawingGetStartedDialogRequested() {
  auto vm = _editorPageVM;
  // The editor controller is passed as null when there is no app object, so this dialog must be
  // able to do without it.
  ShowAndForget(Onboarding::PostOnboardingSelectionDialog::MakeDrawingGetStartedDialog(
                    vm->Importer(), vm->ToolHandler(), vm, _app ? _app->GetEditorController() : nullptr),
                App::DialogMode::Replace);
}
void EditorPage::OnVisualizationGetStartedDialogRequested() {
  auto vm = _editorPageVM;
  ShowAndForget(Onboarding::PostOnboardingSelectionDialog::MakeVisualizationGetStartedDialog(vm->Importer(), vm->ToolHandler()),
                App::DialogMode::Replace);
}
void EditorPage::OnSettingsClicked() {
  auto dialog = Settings::SettingsContentDialog::Create(GetRenderPanel(), Settings::SettingsContentDialog::InvokedFrom::Editor);
  // The lambda captures nothing and takes the dialog as a parameter, because parameters are moved
  // into the coroutine's frame. A capture would live in the temporary lambda object, which is gone
  // at the end of this statement while the coroutine may still be suspended.
  [](std::shared_ptr<App::IContentDialog> shown) -> FireAndForget {
    co_await App::DialogManager::ShowAsync(std::move(shown), App::DialogMode::Replace);
  }(std::move(dialog));
}
// The active editor decides what export means: a drawing is exported at once, a model first opens
// the overlay's export dialog, and with no editor active the click does nothing.
void EditorPage::OnExportClicked() {
  switch (_editorPageVM->ActiveEditor()) {
    case EditorType::Drawings: _editorPageVM->ExportActiveDrawing(); break;
    case EditorType::Model: _editorPageVM->OverlayVM()->ShowExportDialog(); break;
    case EditorType::None: break;
  }
}
// Takes the same route as the Drawings case above, but without looking at which editor is active.
void EditorPage::OnDrawingExportRequested() { _editorPageVM->ExportActiveDrawing(); }

}  // namespace Korvane::Editor
