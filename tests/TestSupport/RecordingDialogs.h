#pragma once

#include <memory>
#include <vector>

#include "AppLogic/Dialogs/IDialogManager.h"

namespace Korvane::Testing {

// A dialog manager that keeps the dialogs asked for, in order, to be taken by type.
class RecordingDialogs : public Dialogs::IDialogManager {
public:
  void OpenDialog(std::shared_ptr<Dialogs::IDialogViewModel> dialog) override { Opened.push_back(dialog); }
  template <typename T>
  std::shared_ptr<T> Take() {
    if (Opened.empty()) return nullptr;
    auto dialog = std::dynamic_pointer_cast<T>(Opened.front());
    Opened.erase(Opened.begin());
    return dialog;
  }
  std::vector<std::shared_ptr<Dialogs::IDialogViewModel>> Opened;
};

}  // namespace Korvane::Testing
