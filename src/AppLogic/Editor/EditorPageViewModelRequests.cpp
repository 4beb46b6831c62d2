// Popover, floating-panel and dialog requests of the editor's view models.
#include "AppLogic/Editor/EditorPageViewModel.h"
#include "AppLogic/NonModals/ICommandSearchBlockingNonModalViewModel.h"

namespace Korvane::Editor {

// Even without a done action here, a popover that implements IPopoverViewModelWithPopoverDone can
// close itself, because AddPopover tests the object's dynamic type.
void EditorPageViewModel::ShowPopOver(std::shared_ptr<Overlay::IPopoverViewModel> viewModel, Point position) {
  AddPopover(std::move(viewModel), position, nullptr);
}

// popoverDoneAction runs when CloseCurrentPopover closes this popover. If the request is dropped
// because another popover is open, the action is discarded without running.
void EditorPageViewModel::ShowPopOver(std::shared_ptr<Overlay::IPopoverViewModelWithPopoverDone> viewModel,
                                      std::function<void()> popoverDoneAction, Point position) {
  AddPopover(std::move(viewModel), position, std::move(popoverDoneAction));
}

void EditorPageViewModel::AddPopover(std::shared_ptr<Overlay::IPopoverViewModel> viewModel, Point position,
                                     std::function<void()> customPopoverDoneAction) {
  if (_popoverData.ViewModel || !viewModel) return;  // one at a time; the later request is dropped
  _popoverDoneSubscription.Reset();
  if (auto withDone = std::dynamic_pointer_cast<Overlay::IPopoverViewModelWithPopoverDone>(viewModel)) {
    // Both captures are weak: the page owns the subscription and the popover owns the event, so
    // strong ones would let each be kept alive by its own handler.
    std::weak_ptr<EditorPageViewModel> weak = weak_from_this();
    std::weak_ptr<Overlay::IPopoverViewModel> sender = viewModel;
    _popoverDoneSubscription = withDone->PopoverDone.Subscribe([weak, sender] {
      auto self = weak.lock();
      // Only the popover shown now may close it.
      if (self && self->_popoverData.ViewModel && self->_popoverData.ViewModel == sender.lock()) self->CloseCurrentPopover();
    });
  }
  _customPopoverDoneAction = std::move(customPopoverDoneAction);
  SetPopoverData(Overlay::PopoverData(std::move(viewModel), position));
}

void EditorPageViewModel::CloseCurrentPopover() {
  if (!_popoverData.ViewModel) return;
  _popoverDoneSubscription.Reset();
  // The action is taken out of the member before it runs, so a nested CloseCurrentPopover from
  // inside it cannot run it a second time.
  if (auto done = std::exchange(_customPopoverDoneAction, nullptr)) done();
  SetPopoverData(Overlay::PopoverData());
}

void EditorPageViewModel::TryShowSharingPopover() {
  if (!ShouldShowSyncButton() || _activeEditor != EditorType::Model || !_sharingViewModel) return;
  // An already open sharing popover is left alone instead of being closed and reopened.
  if (_popoverData.ViewModel == std::static_pointer_cast<Overlay::IPopoverViewModel>(_sharingViewModel)) return;
  // AddPopover drops a request while another popover is open, so that one is closed first, which
  // also runs its done action.
  CloseCurrentPopover();
  AddPopover(_sharingViewModel, Point{}, nullptr);
}

void EditorPageViewModel::TryHideSharingPopover() {
  if (_sharingViewModel && _popoverData.ViewModel == std::static_pointer_cast<Overlay::IPopoverViewModel>(_sharingViewModel))
    CloseCurrentPopover();
}

// There is no duplicate check: a view model shown twice has two entries, and IsShown stays true
// after one Hide.
void EditorPageViewModel::Show(std::shared_ptr<Layout::INonModalViewModel> viewModel, std::optional<Point> initialOffset) {
  _nonModalData.Append(std::make_shared<Layout::NonModalData>(Layout::NonModalData{std::move(viewModel), initialOffset}));
}

void EditorPageViewModel::Hide(const std::shared_ptr<Layout::INonModalViewModel>& viewModel) {
  for (std::uint32_t i = 0; i < _nonModalData.Count(); ++i) {
    if (_nonModalData[i]->ViewModel == viewModel) {
      // Removal shifts the later entries, so the loop ends here and only the first match goes.
      _nonModalData.RemoveAt(i);
      return;
    }
  }
}

bool EditorPageViewModel::IsShown(const std::shared_ptr<Layout::INonModalViewModel>& viewModel) const {
  for (const auto& entry : _nonModalData)
    if (entry->ViewModel == viewModel) return true;
  return false;
}

// One blocking entry anywhere in the list is enough; implementing the interface is the whole test,
// and no member of it is called.
bool EditorPageViewModel::ShouldBlockCommandSearch() const {
  for (const auto& entry : _nonModalData)
    if (std::dynamic_pointer_cast<NonModals::ICommandSearchBlockingNonModalViewModel>(entry->ViewModel)) return true;
  return false;
}

void EditorPageViewModel::OpenDialog(std::shared_ptr<Dialogs::IDialogViewModel> viewModel) {
  DialogRequested.Raise(std::move(viewModel));
}

// ---- The component's import and export requests, once the overlay has let them through ----

void EditorPageViewModel::UseAccount(std::shared_ptr<Analytics::ISignedInUser> account, OnboardingFlowSource onboardingFlow) {
  _onboardingFlow = std::move(onboardingFlow);
  if (_overlayVM) _overlayVM->FollowSignedInUser(account);
}

// The flow is fetched anew on each call; no source, or a source that answers null, counts as
// completed.
bool EditorPageViewModel::HasCompletedOnboarding() const {
  auto flow = _onboardingFlow ? _onboardingFlow() : nullptr;
  return !flow || flow->HasCompletedOnboarding();
}

void EditorPageViewModel::ImportByPickingFile(std::optional<std::vector<Foundation::KnownFileTypes>> allowedFileTypes) {
  if (!_importer) return;
  // Importer and types are parameters, not captures: a coroutine copies its parameters into its
  // frame, while captures would die with this temporary lambda at the end of the statement. A
  // missing list becomes all importable types; an empty list is passed on as empty.
  [](std::shared_ptr<ImportExport::Importer> importer, std::vector<Foundation::KnownFileTypes> types) -> FireAndForget {
    co_await importer->ImportByPickingFile(std::move(types), nullptr, nullptr, nullptr);
  }(_importer, allowedFileTypes.value_or(ImportExport::Importer::AllImportableFileTypes));
}

void EditorPageViewModel::ShowExportDialog(const std::shared_ptr<ModelCore::IMTModelEditor>& modelEditor) {
  // A request made during a running export flow is dropped, not queued.
  if (_exporter && !_exporter->IsInExportFlow()) _exporter->ShowDialog(modelEditor);
}

}  // namespace Korvane::Editor
