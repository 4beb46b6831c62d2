#pragma once

#include <memory>
#include <optional>
#include <string>

#include "AppLogic/Dialogs/IDialogManager.h"
#include "AppLogic/Overlay/NewSideMenu/SideMenuSectionGroupViewModel.h"
#include "ModelCore/IMTOnboardingHandler.h"

namespace Korvane::Overlay::NewSideMenu {

// The side menu's header while the tutorial runs: its progress text, and a tap that offers to quit.
class OnboardingMenuHeaderViewModel : public SideMenuSectionGroupViewModel {
public:
  OnboardingMenuHeaderViewModel(std::shared_ptr<ModelCore::IMTOnboardingHandler> onboardingHandler,
                                std::weak_ptr<Dialogs::IDialogManager> dialogManager);

  // Plain: the tutorial sets it when it turns its progress on or off.
  bool IsEnabled() const { return _isEnabled; }
  void SetIsEnabled(bool value) { _isEnabled = value; }
  std::string Label() const { return _itemDescriptor->Label().value_or(std::string()); }
  void SetLabel(std::string value) { _itemDescriptor->SetLabel(std::move(value)); }
  // Asks whether to quit the tutorial; nothing while disabled.
  void OnClick();

  const std::shared_ptr<SideMenuItemDescriptor>& Item() const { return _itemDescriptor; }

private:
  std::shared_ptr<SideMenuItemDescriptor> _itemDescriptor;
  std::shared_ptr<ModelCore::IMTOnboardingHandler> _onboardingHandler;
  std::weak_ptr<Dialogs::IDialogManager> _dialogManager;
  bool _isEnabled = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Korvane::Overlay::NewSideMenu
