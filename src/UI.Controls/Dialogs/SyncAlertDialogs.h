#pragma once

#include <functional>
#include <memory>

#include "UI.Controls/Dialogs/ConfirmDialog.h"

namespace Korvane::UI::Controls {

// The recurring alerts about cloud sync.
class SyncAlertDialogs {
public:
  static std::shared_ptr<ConfirmDialog> CreateAppUpdateRequiredDialog();
  static std::shared_ptr<ConfirmDialog> CreateDesignBusyDialog();
  // "disable" switches sync off and runs the callback; both buttons record that the alert was seen.
  static std::shared_ptr<ConfirmDialog> CreateOptOutDialog(std::function<void()> disabledCallback);
};

}  // namespace Korvane::UI::Controls
