#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "AppLogic/Foundation/ThemedImageConfiguration.h"
#include "AppLogic/Helpers/ConfirmMenuSwitchText.h"
#include "AppLogic/Overlay/IPopoverViewModel.h"
#include "AppLogic/Overlay/NewSideMenu/Flyouts/ToggleSideMenuFlyoutViewModel.h"
#include "AppLogic/Overlay/NewSideMenu/SideMenuSectionGroupViewModel.h"
#include "Core/Event.h"
#include "ModelCore/IMTImportToolControllers.h"

namespace Korvane::Overlay::NewSideMenu {

// The side-menu content of a modal tool waiting to be confirmed: Done, Next, options, switch,
// Cancel and Delete, shown as the tool offers them, in that order.
class ConfirmSideMenuViewModel : public SideMenuSectionGroupViewModel {
public:
  using ModalToolAction = ModelCore::ModalToolActionFlags;
  using CreateFlyout = std::function<std::shared_ptr<IPopoverViewModel>()>;

  ConfirmSideMenuViewModel();
  ~ConfirmSideMenuViewModel() override;

  // The tapped action item's action.
  Event<ModalToolAction> ButtonClicked;
  // The user toggled the switch in its flyout; setting SwitchState does not raise it.
  Event<bool> SwitchToggled;

  bool SwitchState() const { return _switchFlyout->IsToggled(); }
  void SetSwitchState(bool value);
  const Helpers::ConfirmMenuSwitchText& SwitchText() const { return _switchText; }
  void SetSwitchText(Helpers::ConfirmMenuSwitchText value);
  ModelCore::ModalToolActionFlags AvailableActions() const { return _availableActions; }
  void SetAvailableActions(ModelCore::ModalToolActionFlags value);
  const std::optional<std::string>& OptionsLabel() const { return _options->Label(); }
  void SetOptionsLabel(std::optional<std::string> value) { _options->SetLabel(std::move(value)); }
  const std::optional<std::string>& SwitchLabel() const { return _switch->Label(); }
  void SetSwitchLabel(std::optional<std::string> value) { _switch->SetLabel(std::move(value)); }
  const std::optional<std::string>& OptionsSubLabel() const { return _options->SecondaryText(); }
  void SetOptionsSubLabel(std::optional<std::string> value) { _options->SetSecondaryText(std::move(value)); }
  const std::optional<Foundation::ThemedImageConfiguration>& OptionsImageConfiguration() const {
    return _options->ImageConfiguration();
  }
  void SetOptionsImageConfiguration(std::optional<Foundation::ThemedImageConfiguration> value) {
    _options->SetImageConfiguration(std::move(value));
  }
  // Builds the options item's flyout at each tap; without it the tap opens nothing.
  const CreateFlyout& CreateOptionsFlyout() const { return _createOptionsFlyout; }
  void SetCreateOptionsFlyout(CreateFlyout value) { _createOptionsFlyout = std::move(value); }

  void OnClick(SideMenuItemDescriptor& item);
  // Taps the item of `action` as the side menu does (nothing for an action without item).
  void OnItemTapped(ModalToolAction action);
  void OnSwitchToggle();
  // Shows the sections of the offered actions; the flags shown already change nothing.
  void UpdateModalToolActions(ModelCore::ModalToolActionFlags flags);
  void UpdateSwitchSecondaryText();

  const std::shared_ptr<Flyouts::ToggleSideMenuFlyoutViewModel>& SwitchFlyout() const { return _switchFlyout; }

private:
  std::shared_ptr<SideMenuSectionDescriptor> _doneSection, _nextSection, _optionsSection, _switchSection,
      _cancelSection, _deleteSection;
  std::shared_ptr<SideMenuItemDescriptor> _options, _switch;
  std::shared_ptr<Flyouts::ToggleSideMenuFlyoutViewModel> _switchFlyout;
  ModelCore::ModalToolActionFlags _availableActions = ModelCore::ModalToolActionFlags::None;
  ModelCore::ModalToolActionFlags _flags = ModelCore::ModalToolActionFlags::None;
  Helpers::ConfirmMenuSwitchText _switchText;
  CreateFlyout _createOptionsFlyout;
  // Items and the switch flyout may outlive this menu in a view; their callbacks check it.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Korvane::Overlay::NewSideMenu
