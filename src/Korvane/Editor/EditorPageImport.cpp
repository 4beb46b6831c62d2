// Files handed to the editor from outside: into the open design or into a new one.
#include "AppLogic/App/DialogManager.h"
#include "AppLogic/ImportExport/LoadingWorkspaceInfo.h"
#include "AppLogic/ToolControllers/ToolHandler.h"
#include "AppLogic/Workspace/WorkspaceKernelInterop.h"
#include "Korvane/Editor/EditorPage.h"
#include "ModelCore/CommandType.h"
#include "Platform.UI/Frame.h"
#include "UI.Controls/Dialogs/ConfirmDialog.h"
#include "UI.Controls/Dialogs/WorkspaceAlertDialogs.h"

namespace Korvane::Editor {

Task<void> EditorPage::HandleImportFileAsync(std::filesystem::path file, bool shouldShowDialog) {
  if (_editorPageVM->Exporter()->IsInExportFlow()) co_return;  // dropped while exporting
  auto alive = _lifetime.Watch();
  // Import is enabled only while the controls take input, and they stay unavailable a little past
  // the load (the editor taking the design, a sidebar sliding in): the file waits for that too, so
  // the enabling decides on the settled page and the file is not dropped.
  for (;;) {
    co_await WaitForWorkspaceLoadingAsync();
    if (!alive) co_return;
    if (!IsFrameContent() || IsUIAvailable()) break;
    co_await WaitForUIAvailableAsync();
    if (!alive) co_return;
  }
  if (!IsFrameContent()) {
    co_await TryRedirectFileImport(std::move(file), shouldShowDialog);
    co_return;
  }
  if (!_editorPageVM->IsImportEnabled()) co_return;

  if (shouldShowDialog) {
    // The dialog only starts one of the two; the import runs once it has closed.
    auto started = std::make_shared<std::optional<Task<void>>>();
    auto dialog = UI::Controls::WorkspaceAlertDialogs::CreateImportToDialog(
        file.filename().string(),
        [this, alive, file, started] {
          if (alive) *started = ImportToNewWorkspaceAsync(file);
        },
        [this, alive, file, started] {
          if (alive) *started = ImportToCurrentWorkspaceAsync(file);
        });
    co_await App::DialogManager::ShowAsync(dialog, App::DialogMode::Replace);
    if (*started) co_await **started;
  } else {
    co_await ImportToNewWorkspaceAsync(file);
  }
  co_await App::DialogManager::WaitForDialogCloseAsync();
}

Task<bool> EditorPage::TryRedirectFileImport(std::filesystem::path file, bool shouldShowDialog) {
  auto* frame = RootFrame();
  auto* handler = frame ? dynamic_cast<ImportExport::IFileImportHandler*>(frame->Content()) : nullptr;
  if (!handler || handler == this) co_return false;
  co_await handler->HandleImportFileAsync(std::move(file), shouldShowDialog);
  co_return true;
}

Task<void> EditorPage::ImportToCurrentWorkspaceAsync(std::filesystem::path file) {
  if (!IsFrameContent()) {
    co_await TryRedirectFileImport(std::move(file), true);
    co_return;
  }
  auto alive = _lifetime.Watch();
  _editorPageVM->SetActiveEditor(EditorType::Model);  // drawings are left for the model editor
  if (auto tools = _editorPageVM->ToolHandler()) {
    co_await tools->FinishCurrentToolAsync(ModelCore::ToolModality::NonModal);
    co_await tools->FinishCurrentToolAsync(ModelCore::ToolModality::Modal);
  }
  if (!alive) co_return;
  auto info = ImportExport::LoadingWorkspaceInfo::MakeForImporting(file.filename().string());
  info->ProjectID = Workspace::WorkspaceKernelInterop::CurrentProjectID();
  co_await _editorPageVM->Importer()->ImportFile(file, false, info, nullptr, nullptr);
}

Task<void> EditorPage::ImportToNewWorkspaceAsync(std::filesystem::path file) {
  if (!IsFrameContent()) {
    co_await TryRedirectFileImport(std::move(file), true);
    co_return;
  }
  auto alive = _lifetime.Watch();
  co_await GoBackToDashboardPage();
  if (!alive) co_return;
  if (auto* frame = NavigationFrame()) App::NavigationHelper::OpenImportedDesign(*frame, file);
  co_await WaitForWorkspaceLoadingAsync();
}

void EditorPage::OnImportButtonClick() {
  if (auto commands = _editorPageVM->CommandStore()) commands->PerformActionOfCommand(ModelCore::CommandType::CommandType_ImportFile);
}

}  // namespace Korvane::Editor
