#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "AppLogic/Overlay/NewSideMenu/ISectionGroupViewModel.h"
#include "AppLogic/Overlay/NewSideMenu/SideMenuItemDescriptor.h"
#include "ModelCore/CommandType.h"
#include "ModelCore/IMTCommandStore.h"

namespace Korvane::Overlay::NewSideMenu {

// Items bound to native commands, and the standard tap behaviours of items. Every function
// returns the descriptor it made or was given, so that calls chain.
class SideMenuItemDescriptorHelper {
public:
  // An item standing for a command: the store's name, icon and shortcut; a tap performs the
  // command held in Tag at that moment, from the side menu.
  class SideMenuCommandItemDescriptor : public SideMenuItemDescriptor {
  public:
    // Use the Create… functions: the shortcut refresh needs the item shared.
    SideMenuCommandItemDescriptor(std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                  ModelCore::CommandType commandType);

    const std::shared_ptr<ModelCore::IMTCommandStore>& CommandStore() const { return _commandStore; }

  private:
    friend class SideMenuItemDescriptorHelper;
    void FollowShortcut(std::optional<ModelCore::CommandType> shortcutCommandType);
    static void PerformCommand(SideMenuItemDescriptor& item);

    std::shared_ptr<ModelCore::IMTCommandStore> _commandStore;
    Subscription _shortcutsChanged;
  };

  using Descriptor = std::shared_ptr<SideMenuItemDescriptor>;
  using Group = std::shared_ptr<ISectionGroupViewModel>;

  static std::shared_ptr<SideMenuCommandItemDescriptor> CreateSideMenuItemDescriptor(
      std::shared_ptr<ModelCore::IMTCommandStore> commandStore, ModelCore::CommandType commandType,
      std::optional<ModelCore::CommandType> shortcutCommandType = std::nullopt);
  static std::shared_ptr<SideMenuCommandItemDescriptor> CreateSideMenuItemDescriptorWithoutShortcut(
      std::shared_ptr<ModelCore::IMTCommandStore> commandStore, ModelCore::CommandType commandType);

  // The behaviours hold the group weakly: the group owns the item that holds them.
  static Descriptor AsSubMenu(Descriptor descriptor, const Group& sectionGroupViewModel);
  static Descriptor AsToolWithSubtypes(Descriptor descriptor, const Group& sectionGroupViewModel,
                                       std::function<void()> secondaryClick);
  static Descriptor AsToolWithoutSubtypes(Descriptor descriptor, const Group& sectionGroupViewModel,
                                          std::function<void()> secondaryClick);
  static Descriptor AsToolSubtype(Descriptor descriptor, const Group& sectionGroupViewModel);
  static Descriptor WithLabel(Descriptor descriptor, const std::string& labelKey);
  static Descriptor WithClick(Descriptor descriptor, SideMenuItemDescriptor::ClickHandler click);
  static Descriptor WithImage(Descriptor descriptor, std::optional<Foundation::ThemedImageConfiguration> imageConfiguration);
  static Descriptor WithAutomationID(Descriptor descriptor, Foundation::UIAutomationTestId automationID);
  static Descriptor WithSecondaryText(Descriptor descriptor, const std::string& secondaryTextKey);
};

}  // namespace Korvane::Overlay::NewSideMenu
