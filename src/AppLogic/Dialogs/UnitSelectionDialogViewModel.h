#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "AppLogic/Dialogs/IDialogViewModel.h"
#include "ModelCore/Units.h"

namespace Korvane::Dialogs {

// Asks for the length unit of an imported file: the chosen unit, or none when cancelled.
class UnitSelectionDialogViewModel : public IDialogViewModel {
public:
  using ResultCallback = std::function<void(std::optional<ModelCore::Unit>)>;

  UnitSelectionDialogViewModel(bool shouldShowHint, ModelCore::Unit workspaceUnit, ResultCallback callback)
      : _shouldShowHint(shouldShowHint), _workspaceUnit(workspaceUnit), _callback(std::move(callback)) {}

  bool ShouldShowHint() const { return _shouldShowHint; }
  // Shown as selected; after the dialog, the user's choice.
  ModelCore::Unit WorkspaceUnit() const { return _workspaceUnit; }
  void SetWorkspaceUnit(ModelCore::Unit unit) { _workspaceUnit = unit; }
  const ResultCallback& Callback() const { return _callback; }

private:
  bool _shouldShowHint;
  ModelCore::Unit _workspaceUnit;
  ResultCallback _callback;
};

}  // namespace Korvane::Dialogs
