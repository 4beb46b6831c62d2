#pragma once

#include <string>

#include "AppLogic/Overlay/IPopoverViewModelWithPopoverDone.h"
#include "AppLogic/Overlay/SideMenus/ConfirmMenuViewModel.h"
#include "Core/Event.h"

namespace Korvane::Overlay::NewSideMenu {

// The flyout that picks a tool's mode. This starting form keeps the current mode and title and
// raises the choice; its groups of modes come with the new side menu.
class ModeSelectionSideMenuFlyoutViewModel : public IPopoverViewModelWithPopoverDone {
public:
  ModeSelectionSideMenuFlyoutViewModel(SideMenus::ToolModeValue currentMode, std::string titleOverride)
      : _currentMode(currentMode), _title(std::move(titleOverride)) {}

  const SideMenus::ToolModeValue& CurrentMode() const { return _currentMode; }
  const std::string& Title() const { return _title; }

  // The user picked a mode; the flyout closes.
  void Choose(SideMenus::ToolModeValue mode) {
    _currentMode = mode;
    SelectionChanged.Raise(mode);
    PopoverDone.Raise();
  }

  Event<SideMenus::ToolModeValue> SelectionChanged;

private:
  SideMenus::ToolModeValue _currentMode;
  std::string _title;
};

}  // namespace Korvane::Overlay::NewSideMenu
