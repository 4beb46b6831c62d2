/*
 * Builds the dialogs that the conflict flow asks for and hides their concrete types behind the
 * flow's own interface. The flow calls the installed factory, which makes a content dialog,
 * connects the given callbacks and wraps it in an adapter. From then on the flow only shows and
 * hides the adapter, while choices reach it through the callbacks.
 */
#include "Korvane/Sync/SyncResolveConflictDialogs.h"

#include "AppLogic/App/DialogManager.h"
#include "Korvane/Sync/SyncConfirmKeepBothDialog.h"
#include "Korvane/Sync/SyncResolveConflictDialog.h"
#include "Platform.UI/Texts.h"

namespace Korvane::Sync {

using Platform::UI::MakeDialog;
using Platform::UI::Tr;

namespace {

// Adapts a content dialog to the two calls the flow makes. It shares ownership, so the dialog
// exists at least as long as the adapter.
class FlowDialog : public Dashboard::ISyncResolveConflictDialog {
public:
  explicit FlowDialog(std::shared_ptr<UI::Controls::ContentDialogBase> dialog) : _dialog(std::move(dialog)) {}
  Task<bool> TryShowAsync() override { return App::DialogManager::TryShowAsync(_dialog, App::DialogMode::Skip); }
  void Hide() override { _dialog->Hide(); }

private:
  std::shared_ptr<UI::Controls::ContentDialogBase> _dialog;
};

}  // namespace

std::shared_ptr<Dashboard::ISyncResolveConflictDialog> SyncResolveConflictDialogs::Wrap(
    std::shared_ptr<UI::Controls::ContentDialogBase> dialog) {
  return std::make_shared<FlowDialog>(std::move(dialog));
}

// Returns the concrete dialog, so it can also be used without the flow's adapter. Cancel gets an
// empty callback, so only the keep action calls back.
std::shared_ptr<UI::Controls::ConfirmDialog> SyncResolveConflictDialogs::MakeConfirmSelectedDialog(
    std::function<void()> keepSelected) {
  auto dialog = MakeDialog<UI::Controls::ConfirmDialog>(Tr("Sync.ResolveConflict.VersionChosenAlert.title"),
                                                        Tr("Sync.ResolveConflict.VersionChosenAlert.message"));
  dialog->setObjectName("SyncConfirmSelectedDialog");
  dialog->AddAction(Tr("Sync.ResolveConflict.VersionChosenAlert.keepSelected"), std::move(keepSelected), true,
                    App::ContentDialogResult::Primary);
  dialog->AddAction(Tr("General.cancel"), {}, false);
  return dialog;
}

std::shared_ptr<Dashboard::ISyncResolveConflictDialog> SyncResolveConflictDialogs::CreateSelectDialog(
    std::shared_ptr<Dashboard::SyncResolveConflictViewModel> viewModel, std::function<void(Strategy)> strategySelected) {
  // The concrete type is needed here because StrategySelected is not part of the flow's interface;
  // the listener must be added before Wrap hides it.
  auto dialog = MakeDialog<SyncResolveConflictDialog>(std::move(viewModel));
  dialog->StrategySelected.Add(std::move(strategySelected));  // heard for the dialog's life
  return Wrap(dialog);
}

std::shared_ptr<Dashboard::ISyncResolveConflictDialog> SyncResolveConflictDialogs::CreateConfirmSelectedDialog(
    std::function<void()> keepSelected) {
  return Wrap(MakeConfirmSelectedDialog(std::move(keepSelected)));
}

std::shared_ptr<Dashboard::ISyncResolveConflictDialog> SyncResolveConflictDialogs::CreateConfirmBothDialog(
    std::shared_ptr<Dashboard::SyncResolveConflictViewModel> viewModel) {
  return Wrap(MakeDialog<SyncConfirmKeepBothDialog>(std::move(viewModel)));
}

void InstallSyncResolveConflictDialogs() {
  // The factory adds no fields of its own, so one shared instance can serve repeated requests.
  Dashboard::SyncResolveConflictFlow::SetDialogFactory(std::make_shared<SyncResolveConflictDialogs>());
}

}  // namespace Korvane::Sync
