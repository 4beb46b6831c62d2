// Floating-panel and dialog hosting: the view model's panel requests become contents on the panel
// layer, its dialog requests dialogs, and the page shows the dialogs it raises itself. A request
// whose view comes with a later part is said once per type and shows nothing.
#include <set>
#include <typeindex>

#include "AppLogic/App/DialogManager.h"
#include "AppLogic/Dialogs/ConfirmationDialogViewModel.h"
#include "AppLogic/Dialogs/ImportSTLInfoDialogViewModel.h"
#include "AppLogic/Dialogs/UnitSelectionDialogViewModel.h"
#include "AppLogic/Foundation/TypeName.h"
#include "Korvane/Editor/EditorPage.h"
#include "Korvane/Editor/EditorPageTestContent.h"
#include "ModelCore/Localization.h"
#include "Platform.UI/Popup.h"
#include "UI.Controls/Dialogs/DialogForViewModel.h"
#include "UI.Controls/Dialogs/SyncAlertDialogs.h"
#include "UI.Controls/Dialogs/WorkspaceAlertDialogs.h"
#include "UI.Controls/ImportExport/ImportAssemblyDialogs.h"

namespace Korvane::Editor {

namespace {

using Foundation::FileImportFailureReason;
using UI::Controls::CollectionChange;

void ReportMissingViewOnce(const char* what, const std::type_info& type) {
  static std::set<std::pair<std::string, std::type_index>> reported;
  if (reported.insert({what, std::type_index(type)}).second)
    qWarning("No %s view for %s; nothing is shown", what, Foundation::QualifiedTypeName(type).c_str());
}

std::string WithFileName(const char* key, const std::string& fileName) {
  std::string text = ModelCore::Localization::LocalizedString(key);
  if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, fileName);
  return text;
}

FireAndForget ShowAndForget(std::shared_ptr<App::IContentDialog> dialog, App::DialogMode mode) {
  if (dialog) co_await App::DialogManager::ShowAsync(std::move(dialog), mode);
}

FireAndForget Forget(Task<void> task) { co_await task; }

}  // namespace

void EditorPage::FillNonModalAndDialogGenerators() {
#if KORVANE_INTERNAL_BUILD
  SetNonModalContentGenerator(typeid(TestNonModalViewModel), std::make_shared<TestNonModalGenerator>());
#endif
  const DialogFactory existing = [](const std::shared_ptr<Dialogs::IDialogViewModel>& viewModel) {
    return std::static_pointer_cast<App::IContentDialog>(UI::Controls::CreateDialogForViewModel(viewModel));
  };
  for (std::type_index type : {std::type_index(typeid(Dialogs::ConfirmationDialogViewModel)),
                               std::type_index(typeid(Dialogs::UnitSelectionDialogViewModel)),
                               std::type_index(typeid(Dialogs::ImportSTLInfoDialogViewModel))})
    _dialogContentGenerators[type] = existing;
}

void EditorPage::SetNonModalContentGenerator(std::type_index viewModelType,
                                             std::shared_ptr<Layout::INonModalContentGenerator> generator) {
  _nonModalContentGenerators[viewModelType] = std::move(generator);
}

void EditorPage::OnNonModalDataCollectionChanged(Layout::NonModalDataCollection& collection,
                                                 const UI::Controls::VectorChangedEventArgs& args) {
  // The collection names only the index of a change, after it: the mirror knows what stood there.
  const std::size_t index = args.Index();
  switch (args.GetCollectionChange()) {
    case CollectionChange::Reset:
      nonModalPanel->NonModals().Clear();
      _shownNonModalData.clear();
      for (const auto& data : collection) AddNonModal(data);
      break;
    case CollectionChange::ItemRemoved:
      if (index < _shownNonModalData.size()) RemoveNonModal(std::shared_ptr(_shownNonModalData[index]));
      break;
    case CollectionChange::ItemInserted:
      _shownNonModalData.insert(_shownNonModalData.begin() + static_cast<std::ptrdiff_t>(std::min(index, _shownNonModalData.size())),
                                collection[args.Index()]);
      AddNonModal(collection[args.Index()]);
      break;
    case CollectionChange::ItemChanged:
      if (index < _shownNonModalData.size()) RemoveNonModal(std::shared_ptr(_shownNonModalData[index]));
      _shownNonModalData.insert(_shownNonModalData.begin() + static_cast<std::ptrdiff_t>(std::min(index, _shownNonModalData.size())),
                                collection[args.Index()]);
      AddNonModal(collection[args.Index()]);
      break;
  }
}

void EditorPage::AddNonModal(const std::shared_ptr<Layout::NonModalData>& data) {
  if (!data || !data->ViewModel) return;
  if (std::find(_shownNonModalData.begin(), _shownNonModalData.end(), data) == _shownNonModalData.end())
    _shownNonModalData.push_back(data);
  auto generator = _nonModalContentGenerators.find(typeid(*data->ViewModel));
  if (generator == _nonModalContentGenerators.end()) {
    ReportMissingViewOnce("floating-panel", typeid(*data->ViewModel));
    return;
  }
  Layout::NonModalContent* content = generator->second->CreateContent(data->ViewModel);
  if (!content) return;
  content->SetTag(data->ViewModel);
  if (data->InitialOffset)
    Layout::NonModalPanel::SetInitialOffset(content, QPointF(data->InitialOffset->X, data->InitialOffset->Y));
  nonModalPanel->NonModals().Append(content);
}

void EditorPage::RemoveNonModal(const std::shared_ptr<Layout::NonModalData>& data) {
  if (!data) return;
  std::erase(_shownNonModalData, data);
  auto& shown = nonModalPanel->NonModals();
  for (std::uint32_t i = 0; i < shown.Count(); ++i) {
    if (shown[i] && shown[i]->Tag() == data->ViewModel) {
      shown.RemoveAt(i);
      return;
    }
  }
}

void EditorPage::OnDialogRequested(std::shared_ptr<Dialogs::IDialogViewModel> viewModel) {
  Forget(ShowDialogAsync(std::move(viewModel)));
}

Task<void> EditorPage::ShowDialogAsync(std::shared_ptr<Dialogs::IDialogViewModel> viewModel) {
  if (!viewModel) co_return;
  std::shared_ptr<App::IContentDialog> dialog;
  if (auto factory = _dialogContentGenerators.find(typeid(*viewModel)); factory != _dialogContentGenerators.end())
    dialog = factory->second(viewModel);
  if (!dialog) {
    ReportMissingViewOnce("dialog", typeid(*viewModel));
    co_return;
  }
  co_await App::DialogManager::ShowAsync(std::move(dialog), App::DialogMode::Replace);
}

void EditorPage::OnImportFailed(const ImportExport::Importer::ImportFailureInfo& info) { ShowImportFailure(info); }

FireAndForget EditorPage::ShowImportFailure(ImportExport::Importer::ImportFailureInfo info) {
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
    default: break;
  }
  std::string message;
  switch (*info.Reason) {
    case Foundation::FileImportFailureReason::CorruptDesign:
      message = ModelCore::Localization::LocalizedString("ErrorMessages.importFailureCorruptedFile");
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
    default: message = ModelCore::Localization::LocalizedString("ErrorMessages.failedToCreateNewWorkspace.Win"); break;
  }
  co_await ShowDialogAsync(std::make_shared<Dialogs::ConfirmationDialogViewModel>(
      ModelCore::Localization::LocalizedString("Import.Failure.title"), std::move(message), nullptr, std::nullopt,
      std::vector<Dialogs::ConfirmationDialogViewModel::LabelledAction>{}));
}

void EditorPage::OnImportAssemblyFolderAccessPermissionDialogRequired(std::shared_ptr<ImportExport::ImportAssemblyViewModel> viewModel) {
  ShowAndForget(Platform::UI::MakeDialog<UI::Controls::ImportAssemblyFolderAccessPermissionDialog>(std::move(viewModel)),
                App::DialogMode::Replace);
}

void EditorPage::OnImportAssemblyDialogRequired(std::shared_ptr<ImportExport::ImportAssemblyViewModel> viewModel) {
  ShowAndForget(Platform::UI::MakeDialog<UI::Controls::ImportAssemblyDialog>(std::move(viewModel)), App::DialogMode::Replace);
}

void EditorPage::OnImportAssemblyFailed(const std::string& title, const std::string& message) {
  ShowAndForget(Platform::UI::MakeDialog<UI::Controls::ImportAssemblyFailedDialog>(title, message), App::DialogMode::Replace);
}

// The sync menu and conflict flow come with the cloud-sync part: until then the menu stays hidden.
void EditorPage::OnSyncConflictResolutionRequested() {
  if (SyncMenuFlyout) SyncMenuFlyout->Close();
  ReportMissingViewOnce("sync conflict", typeid(*this));
}
void EditorPage::OnSyncDownloadRequested() {
  if (SyncMenuFlyout) SyncMenuFlyout->Close();
  ReportMissingViewOnce("sync download", typeid(*this));
}
void EditorPage::OnSyncAppUpdateRequired() {
  ShowAndForget(UI::Controls::SyncAlertDialogs::CreateAppUpdateRequiredDialog(), App::DialogMode::Skip);
}
void EditorPage::OnAppUpdateRequested() {
  if (SyncMenuFlyout) SyncMenuFlyout->Close();
  _editorPageVM->TryHideSharingPopover();
}
void EditorPage::OnSyncTriggered() {
  if (SyncMenuFlyout) SyncMenuFlyout->Close();
}
void EditorPage::OnSyncButtonClick() { ReportMissingViewOnce("sync menu", typeid(*this)); }
void EditorPage::OnWebExportPublished() { _editorPageVM->TryShowSharingPopover(); }
void EditorPage::OnSharingActionFailed() { _editorPageVM->TryShowSharingPopover(); }
void EditorPage::OnWebExportPublishRequested() { _editorPageVM->TryHideSharingPopover(); }
void EditorPage::OnWebExportUnpublishRequested() { _editorPageVM->TryHideSharingPopover(); }
// The get-started and settings dialogs and the export dialog come with their own parts.
void EditorPage::OnDrawingGetStartedDialogRequested() { ReportMissingViewOnce("drawing get-started", typeid(*this)); }
void EditorPage::OnVisualizationGetStartedDialogRequested() {
  ReportMissingViewOnce("visualization get-started", typeid(*this));
}
void EditorPage::OnSettingsClicked() { ReportMissingViewOnce("settings", typeid(*this)); }
void EditorPage::OnExportClicked() {
  switch (_editorPageVM->ActiveEditor()) {
    case EditorType::Drawings: _editorPageVM->ExportActiveDrawing(); break;
    case EditorType::Model: ReportMissingViewOnce("export", typeid(*this)); break;
    case EditorType::None: break;
  }
}
void EditorPage::OnDrawingExportRequested() { _editorPageVM->ExportActiveDrawing(); }

}  // namespace Korvane::Editor
