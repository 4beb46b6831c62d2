#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "AppLogic/Dashboard/SyncResolveConflictViewModel.h"
#include "Core/Task.h"

namespace Korvane::Dashboard {

// A dialog of the conflict flow as the flow drives it; the views make them.
class ISyncResolveConflictDialog {
public:
  virtual ~ISyncResolveConflictDialog() = default;
  // Shows the dialog through the dialog manager without waiting behind another one; true once it
  // was shown and has closed, false when it was not shown.
  virtual Task<bool> TryShowAsync() = 0;
  virtual void Hide() = 0;
};

// Makes the flow's dialogs; installed by the views.
class ISyncResolveConflictDialogFactory {
public:
  using Strategy = ModelCore::SyncConflictResolutionStrategy;
  virtual ~ISyncResolveConflictDialogFactory() = default;
  // The two cards; `strategySelected` runs when a keep button is pressed.
  virtual std::shared_ptr<ISyncResolveConflictDialog> CreateSelectDialog(
      std::shared_ptr<SyncResolveConflictViewModel> viewModel, std::function<void(Strategy)> strategySelected) = 0;
  // Confirms keeping the selected version; `keepSelected` runs on its primary button.
  virtual std::shared_ptr<ISyncResolveConflictDialog> CreateConfirmSelectedDialog(std::function<void()> keepSelected) = 0;
  // Asks the name of the local copy; resolves through the view model itself.
  virtual std::shared_ptr<ISyncResolveConflictDialog> CreateConfirmBothDialog(
      std::shared_ptr<SyncResolveConflictViewModel> viewModel) = 0;
};

// The dialogs in which the user resolves a design's conflict, one flow at a time. UI thread only.
class SyncResolveConflictFlow : public std::enable_shared_from_this<SyncResolveConflictFlow> {
public:
  enum class Dialog : std::int32_t { Select = 0, ConfirmSelected = 1, ConfirmBoth = 2 };

  struct Dependencies {
    std::function<std::shared_ptr<ModelCore::IMTProjectStorage>()> Storage;
    std::function<std::shared_ptr<Sync::ISyncController>()> SyncController;
    std::shared_ptr<ISyncResolveConflictDialogFactory> Dialogs;
  };

  explicit SyncResolveConflictFlow(Dependencies dependencies);

  // The process's flow over the native storage and the sync controller.
  static std::shared_ptr<SyncResolveConflictFlow> Instance();
  static void SetDialogFactory(std::shared_ptr<ISyncResolveConflictDialogFactory> factory);

  // Starts the flow for the design unless one is showing; the dialogs follow on the dispatcher.
  void ShowForWorkspace(const ModelCore::MTProjectID& projectID);

  std::optional<Dialog> CurrentDialog() const { return _currentDialog; }
  const std::shared_ptr<SyncResolveConflictViewModel>& ViewModel() const { return _viewModel; }

private:
  void ShowDialog(std::optional<Dialog> kind);
  static FireAndForget Present(std::weak_ptr<SyncResolveConflictFlow> weak,
                               std::shared_ptr<ISyncResolveConflictDialog> dialog, Dialog kind);
  std::optional<Dialog> NextAfter(Dialog closed);

  Dependencies _dependencies;
  std::shared_ptr<SyncResolveConflictViewModel> _viewModel;
  std::optional<Dialog> _currentDialog;
  std::shared_ptr<ISyncResolveConflictDialog> _dialog;
  std::optional<ModelCore::SyncConflictResolutionStrategy> _selectedStrategy;
  // The resolution the confirmation started; the flow ends once it is done.
  std::optional<Task<void>> _resolving;
};

}  // namespace Korvane::Dashboard
