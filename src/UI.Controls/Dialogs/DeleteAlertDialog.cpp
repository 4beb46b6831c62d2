/*
 * Builds the delete question from texts chosen by the count and turns the awaited dialog result
 * into a yes or no; the deletion itself is left to the caller.
 */
#include "UI.Controls/Dialogs/DeleteAlertDialog.h"

#include "AppLogic/App/DialogManager.h"
#include "Platform.UI/ContentDialog.h"
#include "Platform.UI/Texts.h"

namespace Korvane::UI::Controls {

using Platform::UI::Tr;
using Platform::UI::TrPlural;

std::shared_ptr<ConfirmDialog> CreateDeleteAlertDialog(std::int64_t count) {
  auto dialog = Platform::UI::MakeDialog<ConfirmDialog>(
      TrPlural("Dashboard.Designs.DeleteAlert.title.Win", count),
      TrPlural("Dashboard.Designs.DeleteAlert.message.Win", count));
  // Neither button carries an action, so a click only closes the dialog, and Cancel leaves the
  // result None.
  dialog->AddAction(Tr("General.delete"), nullptr, false, App::ContentDialogResult::Primary);
  dialog->AddAction(Tr("General.cancel"), nullptr, false);
  return dialog;
}

Task<bool> ConfirmDeleteAsync(std::int64_t count) {
  const auto result = co_await App::DialogManager::ShowAsync(CreateDeleteAlertDialog(count), App::DialogMode::Replace);
  co_return result == App::ContentDialogResult::Primary;
}

}  // namespace Korvane::UI::Controls
