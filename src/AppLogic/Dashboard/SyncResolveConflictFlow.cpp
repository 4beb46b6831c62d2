/*
 * Leads the user through the dialogs that settle a sync conflict: first the choice of version,
 * then a confirmation that depends on it. ShowDialog creates the dialog of a step and posts
 * Present, which awaits its closing and asks NextAfter for the following step. Button handlers
 * only record a choice or start the resolution. The current dialog, its view model and the choice
 * are shared by all steps and are dropped together when the flow ends.
 */
#include "AppLogic/Dashboard/SyncResolveConflictFlow.h"

#include "AppLogic/Sync/SyncController.h"
#include "Core/Dispatcher.h"

namespace Korvane::Dashboard {

namespace {

using Strategy = ModelCore::SyncConflictResolutionStrategy;

struct FlowState {
  std::shared_ptr<SyncResolveConflictFlow> instance;
  std::shared_ptr<ISyncResolveConflictDialogFactory> factory;
};

FlowState& S() {
  static FlowState state;
  return state;
}

}  // namespace

SyncResolveConflictFlow::SyncResolveConflictFlow(Dependencies dependencies) : _dependencies(std::move(dependencies)) {}

std::shared_ptr<SyncResolveConflictFlow> SyncResolveConflictFlow::Instance() {
  auto& state = S();
  if (!state.instance)
    state.instance = std::make_shared<SyncResolveConflictFlow>(
        Dependencies{[] { return ModelCore::MTProjectStorage::Instance(); },
                     [] { return Sync::SyncController::Instance(); }, state.factory});
  return state.instance;
}

void SyncResolveConflictFlow::SetDialogFactory(std::shared_ptr<ISyncResolveConflictDialogFactory> factory) {
  // Kept for an instance made later and also given to one that exists, so the views may install
  // the factory before or after the first Instance call.
  S().factory = factory;
  if (S().instance) S().instance->_dependencies.Dialogs = std::move(factory);
}

void SyncResolveConflictFlow::ShowForWorkspace(const ModelCore::MTProjectID& projectID) {
  if (_currentDialog || !_dependencies.Dialogs) return;
  auto storage = _dependencies.Storage ? _dependencies.Storage() : nullptr;
  auto controller = _dependencies.SyncController ? _dependencies.SyncController() : nullptr;
  _viewModel = SyncResolveConflictViewModel::CreateForWorkspace(std::move(storage), std::move(controller), projectID);
  // Null when the design has no conflict to show; _currentDialog is still empty, so a later call
  // can start.
  if (!_viewModel) return;
  ShowDialog(Dialog::Select);
}

void SyncResolveConflictFlow::ShowDialog(std::optional<Dialog> kind) {
  if (kind == _currentDialog) return;
  _currentDialog = kind;
  if (!kind) {
    _dialog.reset();
    // Ends the storage subscription now, as a closing dialog may still share the view model.
    if (_viewModel) _viewModel->Dispose();
    _viewModel.reset();
    _selectedStrategy.reset();
    _resolving.reset();
    return;
  }
  // The flow owns the dialog and the dialog may hold these handlers; strong references would form
  // a cycle.
  std::weak_ptr<SyncResolveConflictFlow> weak = weak_from_this();
  auto& dialogs = *_dependencies.Dialogs;
  switch (*kind) {
    case Dialog::Select:
      _selectedStrategy.reset();
      _dialog = dialogs.CreateSelectDialog(_viewModel, [weak](Strategy strategy) {
        auto self = weak.lock();
        if (!self) return;
        // Serves to pick the next dialog; Resolve reads the strategy held by the view model.
        self->_selectedStrategy = strategy;
        if (self->_dialog) self->_dialog->Hide();
      });
      break;
    case Dialog::ConfirmSelected:
      _dialog = dialogs.CreateConfirmSelectedDialog([weak] {
        auto self = weak.lock();
        // The _resolving check keeps a second press from starting another resolution.
        if (self && self->_viewModel && !self->_resolving) self->_resolving = self->_viewModel->Resolve();
      });
      break;
    case Dialog::ConfirmBoth:
      _viewModel->ResetDuplicateName();
      _dialog = dialogs.CreateConfirmBothDialog(_viewModel);
      break;
  }
  // Shown from the dispatcher, never from inside the closing dialog's handler.
  auto present = [weak, dialog = _dialog, shown = *kind] { Present(weak, dialog, shown); };
  if (auto dispatcher = Dispatcher::Current())
    dispatcher->Post(std::move(present));
  else
    present();
}

FireAndForget SyncResolveConflictFlow::Present(std::weak_ptr<SyncResolveConflictFlow> weak,
                                               std::shared_ptr<ISyncResolveConflictDialog> dialog, Dialog kind) {
  if (!dialog) co_return;
  auto showing = dialog->TryShowAsync();
  const bool shown = co_await showing;
  auto self = weak.lock();
  // The flow may have ended or moved to another dialog during the wait; an outdated Present must
  // not change its state.
  if (!self || self->_dialog != dialog) co_return;
  if (!shown) {
    // Another dialog was open: the design stays in conflict for later.
    self->ShowDialog(std::nullopt);
    co_return;
  }
  if (kind == Dialog::ConfirmSelected && self->_resolving) {
    // The confirmation hides at once; the flow ends when the decision has been handed over.
    auto resolving = *self->_resolving;
    // Waits on a local copy, because ShowDialog may reset the member meanwhile.
    co_await resolving;
    if (self->_dialog != dialog) co_return;
  }
  self->ShowDialog(self->NextAfter(kind));
}

// Keeping the local version goes Select, ConfirmSelected, end. A confirmation closed without
// resolving returns to Select, and Select closed without a choice ends the flow.
std::optional<SyncResolveConflictFlow::Dialog> SyncResolveConflictFlow::NextAfter(Dialog closed) {
  if (closed == Dialog::Select) {
    if (!_selectedStrategy) return std::nullopt;
    return *_selectedStrategy == Strategy::KeepBoth ? Dialog::ConfirmBoth : Dialog::ConfirmSelected;
  }
  if (_viewModel && _viewModel->IsResolved()) return std::nullopt;
  return Dialog::Select;
}

}  // namespace Korvane::Dashboard
