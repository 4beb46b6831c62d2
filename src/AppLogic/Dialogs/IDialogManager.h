#pragma once

#include <memory>

#include "AppLogic/Dialogs/IDialogViewModel.h"

namespace Korvane::Dialogs {

// How logic code asks for a dialog: the call returns at once; the answer comes through the
// callbacks inside the view model. Without a view listening the request is dropped.
class IDialogManager {
public:
  virtual ~IDialogManager() = default;
  virtual void OpenDialog(std::shared_ptr<IDialogViewModel> viewModel) = 0;
};

}  // namespace Korvane::Dialogs
