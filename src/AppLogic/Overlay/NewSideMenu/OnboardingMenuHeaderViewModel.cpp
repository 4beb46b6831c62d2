/*
 * Turns a tap on the tutorial header into a dialog that offers to continue or quit. The
 * constructor wires the item's Click to OnClick, which opens the dialog while the header is
 * enabled, and the quit choice tells the onboarding handler to finish.
 */
#include "AppLogic/Overlay/NewSideMenu/OnboardingMenuHeaderViewModel.h"

#include "AppLogic/Dialogs/ConfirmationDialogViewModel.h"
#include "AppLogic/Overlay/NewSideMenu/SideMenuSectionDescriptor.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "ModelCore/Localization.h"

namespace Korvane::Overlay::NewSideMenu {

using ModelCore::Localization;

OnboardingMenuHeaderViewModel::OnboardingMenuHeaderViewModel(
    std::shared_ptr<ModelCore::IMTOnboardingHandler> onboardingHandler, std::weak_ptr<Dialogs::IDialogManager> dialogManager)
    : _itemDescriptor(std::make_shared<SideMenuItemDescriptor>(true)),
      _onboardingHandler(std::move(onboardingHandler)),
      _dialogManager(std::move(dialogManager)) {
  // The item is shared and can outlive the header, so Click checks this token before it uses the
  // raw this pointer.
  std::weak_ptr<bool> alive = _alive;
  // A tap asks whether to leave the tutorial: the header wears the close mark.
  _itemDescriptor->SetImageConfiguration(
      Foundation::ThemedImageConfiguration("confirmMenu_cancelButton", Foundation::EnumImageType::DarkLight));
  _itemDescriptor->Click = [this, alive](SideMenuItemDescriptor&) {
    if (alive.lock()) OnClick();
  };
  // Content recorded for videos shows no tutorial chrome.
  if (!Preferences::UserPreferences::HideOnboardingUIForContent()) {
    // Without the section the item still exists, so SetLabel and Item keep working; it just isn't
    // listed.
    auto section = std::make_shared<SideMenuSectionDescriptor>();
    section->Items()->Append(_itemDescriptor);
    Sections().Append(std::move(section));
  }
}

void OnboardingMenuHeaderViewModel::OnClick() {
  if (!_isEnabled) return;
  auto dialogs = _dialogManager.lock();
  if (!dialogs) return;
  using Action = Dialogs::ConfirmationDialogViewModel::LabelledAction;
  // The quit action owns its own copy of the handler pointer, so it works even if the header is
  // gone by the time the user answers.
  auto handler = _onboardingHandler;
  std::vector<Action> actions;
  actions.push_back({Localization::LocalizedString("General.continue"), nullptr});
  actions.push_back({Localization::LocalizedString("Onboarding.General.quit"), [handler] {
                       if (handler) handler->Finish(ModelCore::OnboardingFinishType::Quit);
                     }});
  dialogs->OpenDialog(std::make_shared<Dialogs::ConfirmationDialogViewModel>(
      Localization::LocalizedString("Onboarding.General.quitTasks"), std::string(), nullptr, 0, std::move(actions)));
}

}  // namespace Korvane::Overlay::NewSideMenu
