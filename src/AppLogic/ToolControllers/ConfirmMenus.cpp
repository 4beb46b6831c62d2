/*
 * Lets a tool controller treat the classic and the new confirm menu as one. Make creates both, and
 * later calls pass the same actions, switch state and callback to each, except where a switch is
 * meant for the new menu only.
 */
#include "AppLogic/ToolControllers/ConfirmMenus.h"

#include <utility>


namespace Korvane::ToolControllers {

ConfirmMenus ConfirmMenus::Make(std::optional<Mode> mode) {
  ConfirmMenus menus;
  // The classic menu is built first, while the callback in mode is still whole; the new menu's
  // setup below moves it away.
  menus._classic = mode ? std::make_shared<Overlay::SideMenus::ConfirmMenuViewModel>(mode->Value, mode->CreateModeSelection)
                        : std::make_shared<Overlay::SideMenus::ConfirmMenuViewModel>();
  menus._new = std::make_shared<Overlay::NewSideMenu::ConfirmSideMenuViewModel>();
  if (mode) {
    menus._new->SetCreateOptionsFlyout(std::move(mode->CreateModeSelection));
    menus._new->SetOptionsLabel(std::move(mode->OptionsLabel));
    menus._new->SetOptionsSubLabel(std::move(mode->OptionsSubLabel));
  }
  return menus;
}

void ConfirmMenus::SetAvailableActions(ModelCore::ModalToolActionFlags availableActions) {
  if (_classic) _classic->SetAvailableActions(availableActions);
  if (_new) _new->SetAvailableActions(availableActions);
}

void ConfirmMenus::ShowSwitch(Helpers::ConfirmMenuSwitchText text, std::string label, bool state,
                              std::function<void(bool)> toggled, SwitchOn where) {
  // Make fills both pointers together, so testing the classic one stands for both.
  if (!_classic) return;
  // The state first, so that it is not taken for a toggle.
  if (where == SwitchOn::BothMenus) {
    _classic->SetSwitchText(text);
    _classic->SetSwitchState(state);
    _classicToggled = _classic->SwitchToggled.Subscribe(toggled);
  }
  _new->SetSwitchText(std::move(text));
  _new->SetSwitchLabel(std::move(label));
  _new->SetSwitchState(state);
  _newToggled = _new->SwitchToggled.Subscribe(std::move(toggled));
}

void ConfirmMenus::Unsubscribe() {
  _classicToggled.Reset();
  _newToggled.Reset();
}

}  // namespace Korvane::ToolControllers
