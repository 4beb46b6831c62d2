#include "AppLogic/ToolControllers/ConfirmMenus.h"

#include <utility>

namespace Korvane::ToolControllers {

ConfirmMenus ConfirmMenus::Make(std::optional<Mode> mode) {
  ConfirmMenus menus;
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

}  // namespace Korvane::ToolControllers
