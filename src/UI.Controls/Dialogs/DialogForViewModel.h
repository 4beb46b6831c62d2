#pragma once

#include <memory>

#include "AppLogic/Dialogs/IDialogViewModel.h"
#include "UI.Controls/Dialogs/ConfirmDialog.h"

namespace Korvane::UI::Controls {

// The dialog that shows a request of the logic layer: a confirm dialog, the import units or the
// STL information dialog; none for other requests (their areas map them).
std::shared_ptr<ContentDialogBase> CreateDialogForViewModel(const std::shared_ptr<Dialogs::IDialogViewModel>& viewModel);

}  // namespace Korvane::UI::Controls
