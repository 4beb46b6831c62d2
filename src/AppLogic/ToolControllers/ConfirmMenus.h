#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "AppLogic/Overlay/IPopoverViewModel.h"
#include "AppLogic/Overlay/NewSideMenu/ConfirmSideMenuViewModel.h"
#include "AppLogic/Helpers/ConfirmMenuSwitchText.h"
#include "AppLogic/Overlay/SideMenus/ConfirmMenuViewModel.h"
#include "Core/Event.h"
#include "ModelCore/IMTImportToolControllers.h"

namespace Korvane::ToolControllers {

// Both confirm menus of a modal tool, the classic one and the new side menu's content, made alike
// and kept in step with the actions the native tool offers. Empty (no menus) until made; the tool
// base puts them up and hears their buttons.
class ConfirmMenus {
public:
  using CreateFlyout = std::function<std::shared_ptr<Overlay::IPopoverViewModel>()>;

  // The mode button of both menus: the current mode, the flyout that picks another, and the new
  // menu's label and sub-label.
  struct Mode {
    Overlay::SideMenus::ToolModeValue Value;
    CreateFlyout CreateModeSelection;
    std::string OptionsLabel;
    std::string OptionsSubLabel;
  };

  ConfirmMenus() = default;
  // Both menus, with the mode button when a mode is given.
  static ConfirmMenus Make(std::optional<Mode> mode = std::nullopt);

  explicit operator bool() const { return _classic != nullptr; }
  const std::shared_ptr<Overlay::SideMenus::ConfirmMenuViewModel>& Classic() const { return _classic; }
  const std::shared_ptr<Overlay::NewSideMenu::ConfirmSideMenuViewModel>& New() const { return _new; }

  // On both menus.
  void SetAvailableActions(ModelCore::ModalToolActionFlags availableActions);
  // Where a tool's switch shows: on both menus, or on the new one only (the classic menu's option is
  // then a floating check box).
  enum class SwitchOn { BothMenus, NewMenuOnly };
  // The on/off switch (its label on the new menu), showing `state`; a toggle of either menu's reaches
  // `toggled` until Unsubscribe, the other menu's switch staying as it was.
  void ShowSwitch(Helpers::ConfirmMenuSwitchText text, std::string label, bool state,
                  std::function<void(bool)> toggled, SwitchOn where = SwitchOn::BothMenus);
  void Unsubscribe();

private:
  std::shared_ptr<Overlay::SideMenus::ConfirmMenuViewModel> _classic;
  std::shared_ptr<Overlay::NewSideMenu::ConfirmSideMenuViewModel> _new;
  Subscription _classicToggled;
  Subscription _newToggled;
};

}  // namespace Korvane::ToolControllers
