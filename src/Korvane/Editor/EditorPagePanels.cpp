// Floating-panel and dialog hosting: the view model's panel and dialog requests mapped to views.
#include "Korvane/Editor/EditorPage.h"

namespace Korvane::Editor {

void EditorPage::OnNonModalDataCollectionChanged(Layout::NonModalDataCollection&, const UI::Controls::VectorChangedEventArgs&) {}
void EditorPage::AddNonModal(const std::shared_ptr<Layout::NonModalData>&) {}
void EditorPage::RemoveNonModal(const std::shared_ptr<Layout::NonModalData>&) {}
void EditorPage::OnDialogRequested(std::shared_ptr<Dialogs::IDialogViewModel>) {}
Task<void> EditorPage::ShowDialogAsync(std::shared_ptr<Dialogs::IDialogViewModel>) { return Task<void>::CompletedTask(); }
void EditorPage::OnImportFailed(const ImportExport::Importer::ImportFailureInfo&) {}
void EditorPage::OnImportAssemblyFolderAccessPermissionDialogRequired(std::shared_ptr<ImportExport::ImportAssemblyViewModel>) {}
void EditorPage::OnImportAssemblyDialogRequired(std::shared_ptr<ImportExport::ImportAssemblyViewModel>) {}
void EditorPage::OnImportAssemblyFailed(const std::string&, const std::string&) {}
void EditorPage::OnSyncConflictResolutionRequested() {}
void EditorPage::OnSyncDownloadRequested() {}
void EditorPage::OnSyncAppUpdateRequired() {}
void EditorPage::OnAppUpdateRequested() {}
void EditorPage::OnSyncTriggered() {}
void EditorPage::OnSyncButtonClick() {}
void EditorPage::OnWebExportPublished() {}
void EditorPage::OnSharingActionFailed() {}
void EditorPage::OnWebExportPublishRequested() {}
void EditorPage::OnWebExportUnpublishRequested() {}
void EditorPage::OnDrawingGetStartedDialogRequested() {}
void EditorPage::OnVisualizationGetStartedDialogRequested() {}
void EditorPage::OnSettingsClicked() {}
void EditorPage::OnExportClicked() {}
void EditorPage::OnDrawingExportRequested() {}

}  // namespace Korvane::Editor
