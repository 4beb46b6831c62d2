#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "AppLogic/Foundation/EnumImageType.h"
#include "AppLogic/Overlay/IPopoverViewModel.h"
#include "AppLogic/Overlay/NewSideMenu/ISectionGroupViewModel.h"
#include "AppLogic/Overlay/SideMenus/ConfirmMenuSwitchText.h"
#include "Core/Event.h"
#include "ModelCore/IMTImportToolControllers.h"

namespace Korvane::Overlay::NewSideMenu {

// An icon of the new side menu: its asset key and how its files are composed.
struct SideMenuImage {
  std::string ImageKey;
  Foundation::EnumImageType ImageType = Foundation::EnumImageType::AccentBase;
  friend bool operator==(const SideMenuImage&, const SideMenuImage&) = default;
};

// The new side menu's confirm content of a modal tool. This starting form keeps what the tool
// sets (actions on offer, the options item, the switch) and raises the taps; its sections come
// with the new side menu.
class ConfirmSideMenuViewModel : public ISectionGroupViewModel {
public:
  using CreateFlyout = std::function<std::shared_ptr<IPopoverViewModel>()>;

  ConfirmSideMenuViewModel() = default;

  ModelCore::ModalToolActionFlags AvailableActions() const { return _availableActions; }
  void SetAvailableActions(ModelCore::ModalToolActionFlags value) {
    SetProperty(_availableActions, value, "AvailableActions");
  }

  const std::string& OptionsLabel() const { return _optionsLabel; }
  void SetOptionsLabel(std::string value) { SetProperty(_optionsLabel, std::move(value), "OptionsLabel"); }
  const std::string& OptionsSubLabel() const { return _optionsSubLabel; }
  void SetOptionsSubLabel(std::string value) { SetProperty(_optionsSubLabel, std::move(value), "OptionsSubLabel"); }
  const std::optional<SideMenuImage>& OptionsImageConfiguration() const { return _optionsImage; }
  void SetOptionsImageConfiguration(std::optional<SideMenuImage> value) {
    SetProperty(_optionsImage, std::move(value), "OptionsImageConfiguration");
  }
  const CreateFlyout& CreateOptionsFlyout() const { return _createOptionsFlyout; }
  void SetCreateOptionsFlyout(CreateFlyout value) { _createOptionsFlyout = std::move(value); }

  void SetSwitchText(SideMenus::ConfirmMenuSwitchText value) { SetProperty(_switchText, std::move(value), "SwitchText"); }
  const SideMenus::ConfirmMenuSwitchText& SwitchText() const { return _switchText; }
  void SetSwitchLabel(std::string value) { SetProperty(_switchLabel, std::move(value), "SwitchLabel"); }
  bool SwitchState() const { return _switchState; }
  // Set by the tool: SwitchToggled is the user's own toggle only.
  void SetSwitchState(bool value) { SetProperty(_switchState, value, "SwitchState"); }

  // The user tapped one of the items.
  void OnItemTapped(ModelCore::ModalToolActionFlags action) { ButtonClicked.Raise(action); }

  Event<ModelCore::ModalToolActionFlags> ButtonClicked;
  Event<bool> SwitchToggled;

private:
  ModelCore::ModalToolActionFlags _availableActions = ModelCore::ModalToolActionFlags::None;
  std::string _optionsLabel;
  std::string _optionsSubLabel;
  std::optional<SideMenuImage> _optionsImage;
  CreateFlyout _createOptionsFlyout;
  SideMenus::ConfirmMenuSwitchText _switchText;
  std::string _switchLabel;
  bool _switchState = false;
};

}  // namespace Korvane::Overlay::NewSideMenu
