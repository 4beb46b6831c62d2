#pragma once

namespace Korvane::Dialogs {

// Marks the request view models that logic code may hand to IDialogManager::OpenDialog.
class IDialogViewModel {
public:
  virtual ~IDialogViewModel() = default;
};

}  // namespace Korvane::Dialogs
