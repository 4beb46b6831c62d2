/*
 * Picks the dialog for a view model by its runtime type: casts are tried in turn, and the first
 * that succeeds builds its dialog around the same shared view model.
 */
#include "UI.Controls/Dialogs/DialogForViewModel.h"

#include "UI.Controls/Dialogs/DrawingExportDialog.h"
#include "UI.Controls/Dialogs/ImportSTLInfoDialog.h"
#include "UI.Controls/Dialogs/ImportUnitsDialog.h"
#include "UI.Controls/ImportExport/ExportDialog.h"
#include "UI.Controls/ImportExport/ThreeMFIsBetterThanSTLDialog.h"

namespace Korvane::UI::Controls {

std::shared_ptr<ContentDialogBase> CreateDialogForViewModel(const std::shared_ptr<Dialogs::IDialogViewModel>& viewModel) {
  // The order matters once one of these types derives from another: the derived one must be tested
  // first, or the dialog of its base is shown.
  if (auto confirm = std::dynamic_pointer_cast<Dialogs::ConfirmationDialogViewModel>(viewModel))
    return Platform::UI::MakeDialog<ConfirmDialog>(confirm);
  if (auto units = std::dynamic_pointer_cast<Dialogs::UnitSelectionDialogViewModel>(viewModel))
    return Platform::UI::MakeDialog<ImportUnitsDialog>(units);
  if (auto stl = std::dynamic_pointer_cast<Dialogs::ImportSTLInfoDialogViewModel>(viewModel))
    return Platform::UI::MakeDialog<ImportSTLInfoDialog>(stl);
  if (auto hint = std::dynamic_pointer_cast<Dialogs::ThreeMFIsBetterThanSTLDialogViewModel>(viewModel))
    return Platform::UI::MakeDialog<ThreeMFIsBetterThanSTLDialog>(hint);
  if (auto drawing = std::dynamic_pointer_cast<Dialogs::DrawingExportDialogViewModel>(viewModel))
    return Platform::UI::MakeDialog<DrawingExportDialog>(drawing);
  if (auto exportDialog = std::dynamic_pointer_cast<ImportExport::ExportDialogViewModel>(viewModel))
    return Platform::UI::MakeDialog<ExportDialog>(exportDialog);
  // Reached by a null view model or one of another type, so callers must check the result before
  // showing it.
  return nullptr;
}

}  // namespace Korvane::UI::Controls
