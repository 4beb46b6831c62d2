#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "AppLogic/Dialogs/IDialogViewModel.h"

namespace Korvane::Dialogs {

// A confirm dialog described by logic code. Immutable.
class ConfirmationDialogViewModel : public IDialogViewModel {
public:
  using Action = std::function<void()>;
  using LabelledAction = std::pair<std::string, Action>;

  ConfirmationDialogViewModel(std::string title, std::string message, Action onClosed,
                              std::optional<std::int32_t> primaryActionIndex, std::vector<LabelledAction> actionsWithLabels)
      : _title(std::move(title)),
        _message(std::move(message)),
        _onClosed(std::move(onClosed)),
        _primaryActionIndex(primaryActionIndex),
        _actionsWithLabels(std::move(actionsWithLabels)) {}

  const std::string& Title() const { return _title; }
  // Empty hides the message.
  const std::string& Message() const { return _message; }
  // Runs once after the dialog closed, however it closed; may be empty.
  const Action& OnClosed() const { return _onClosed; }
  // The accented button; none, or an index outside the actions, accents none.
  std::optional<std::int32_t> PrimaryActionIndex() const { return _primaryActionIndex; }
  // The buttons in display order; an action may be empty.
  const std::vector<LabelledAction>& ActionsWithLabels() const { return _actionsWithLabels; }

private:
  std::string _title;
  std::string _message;
  Action _onClosed;
  std::optional<std::int32_t> _primaryActionIndex;
  std::vector<LabelledAction> _actionsWithLabels;
};

}  // namespace Korvane::Dialogs
