#include "UI.Controls/Dialogs/DeleteAlertDialog.h"

#include "AppLogic/App/DialogManager.h"
#include "ModelCore/Localization.h"
#include "Platform.UI/ContentDialog.h"

namespace Korvane::UI::Controls {

using ModelCore::Localization;

std::shared_ptr<ConfirmDialog> CreateDeleteAlertDialog(std::int64_t count) {
  auto dialog = Platform::UI::MakeDialog<ConfirmDialog>(
      Localization::LocalizedPluralString("Dashboard.Designs.DeleteAlert.title.Win", count),
      Localization::LocalizedPluralString("Dashboard.Designs.DeleteAlert.message.Win", count));
  dialog->AddAction(Localization::LocalizedString("General.delete"), nullptr, false, App::ContentDialogResult::Primary);
  dialog->AddAction(Localization::LocalizedString("General.cancel"), nullptr, false);
  return dialog;
}

Task<bool> ConfirmDeleteAsync(std::int64_t count) {
  const auto result = co_await App::DialogManager::ShowAsync(CreateDeleteAlertDialog(count), App::DialogMode::Replace);
  co_return result == App::ContentDialogResult::Primary;
}

}  // namespace Korvane::UI::Controls
