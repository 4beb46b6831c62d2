/*
 * Builds the alerts about sync from text keys and gives them their buttons and handlers. The
 * dialogs are returned to the caller without being shown. The opt-out alert is the one that
 * changes state, and it does so from its button handlers, not while it is being built.
 */
#include "UI.Controls/Dialogs/SyncAlertDialogs.h"

#include "AppLogic/Preferences/UserPreferences.h"
#include "AppLogic/Sync/SyncController.h"
#include "Platform.UI/ContentDialog.h"
#include "Platform.UI/Texts.h"
#include "UI.Controls/Dialogs/WorkspaceAlertDialogs.h"

namespace Korvane::UI::Controls {

namespace {
using Platform::UI::Tr;
std::shared_ptr<ConfirmDialog> Make(const char* titleKey, const char* messageKey) {
  return Platform::UI::MakeDialog<ConfirmDialog>(Tr(titleKey), Tr(messageKey));
}
}  // namespace

std::shared_ptr<ConfirmDialog> SyncAlertDialogs::CreateAppUpdateRequiredDialog() {
  auto dialog = Make("Sync.ServiceEventAlerts.UpdateRequired.title", "Sync.ServiceEventAlerts.UpdateRequired.message");
  dialog->AddAction(Tr("General.update"), WorkspaceAlertDialogs::OpenUpdatePage, true);
  dialog->AddAction(Tr("General.cancel"), nullptr, false);
  return dialog;
}

std::shared_ptr<ConfirmDialog> SyncAlertDialogs::CreateDesignBusyDialog() {
  auto dialog = Make("Dashboard.Sync.DesignBusyAlert.title", "Dashboard.Sync.DesignBusyAlert.message");
  dialog->AddAction(Tr("General.ok"), nullptr, false);
  return dialog;
}

// The callback is moved into the button's handler, so whatever it captures must stay valid for as
// long as that handler may run.
std::shared_ptr<ConfirmDialog> SyncAlertDialogs::CreateOptOutDialog(std::function<void()> disabledCallback) {
  auto dialog = Make("Sync.OptOutAlert.title", "Sync.OptOutAlert.message");
  dialog->AddAction(Tr("Sync.OptOutAlert.disable"),
                    [disabledCallback = std::move(disabledCallback)] {
                      // The alert is marked as seen first, then sync is switched off, and the
                      // callback comes last, so it already finds both done.
                      Preferences::UserPreferences::CurrentUser::SetHasSeenOptOutAlert(true);
                      // Without a controller there is nothing to switch off; the callback still
                      // runs.
                      if (auto controller = Sync::SyncController::Instance()) controller->SetIsEnabled(false);
                      if (disabledCallback) disabledCallback();
                    },
                    false);
  // Cancelling leaves sync as it is and does not run the callback, but the alert still counts as
  // seen.
  dialog->AddAction(Tr("General.cancel"), [] { Preferences::UserPreferences::CurrentUser::SetHasSeenOptOutAlert(true); },
                    false);
  return dialog;
}

}  // namespace Korvane::UI::Controls
