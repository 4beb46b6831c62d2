/*
 * Makes menu items that perform a command and layers tap behaviour on them. The creation functions
 * build the item and, where wanted, tie its shortcut text to the command store. The As functions
 * then replace Click; three of them capture the handler present at that moment and call it from
 * the new one, so the base handler has to be set first. They hold the section group weakly and use
 * its opened or selected item to decide what a tap does. Once the group is gone, such a tap does
 * nothing.
 */
#include "AppLogic/Overlay/NewSideMenu/SideMenuItemDescriptorHelper.h"

#include "AppLogic/Diagnostics/BreadCrumbCollector.h"
#include "AppLogic/Input/CommandContextHelper.h"
#include "ModelCore/Localization.h"

namespace Korvane::Overlay::NewSideMenu {

using ModelCore::CommandType;
using Command = SideMenuItemDescriptorHelper::SideMenuCommandItemDescriptor;

SideMenuItemDescriptorHelper::SideMenuCommandItemDescriptor::SideMenuCommandItemDescriptor(
    std::shared_ptr<ModelCore::IMTCommandStore> commandStore, CommandType commandType)
    : SideMenuItemDescriptor(true), _commandStore(std::move(commandStore)) {
  Click = &PerformCommand;
  SetTag(commandType);
  // An editor without a command store (a design still opening) gets items that show and do nothing.
  if (!_commandStore) return;
  SetLabel(_commandStore->GetNameOfCommandType(commandType));
  auto icon = _commandStore->GetIconOfCommandType(commandType);
  if (icon && !icon->BaseAssetName.empty()) SetImageConfiguration(Foundation::IconHelper::ToImageConfiguration(*icon));
}

// Cannot be called from the constructor: weak_from_this is empty until make_shared has finished,
// and refresh would then find no item to update.
void SideMenuItemDescriptorHelper::SideMenuCommandItemDescriptor::FollowShortcut(
    std::optional<CommandType> shortcutCommandType) {
  std::weak_ptr<SideMenuItemDescriptor> weak = weak_from_this();
  // Holds the item weakly, so that listening to the store does not keep the item alive.
  auto refresh = [weak, shortcutCommandType] {
    auto self = std::static_pointer_cast<Command>(weak.lock());
    if (!self) return;
    CommandType shown = shortcutCommandType ? *shortcutCommandType : *self->Tag()->As<CommandType>();
    self->SetShortcut(self->_commandStore->GetShortcutForCommand(shown));
  };
  if (!_commandStore) return;
  _shortcutsChanged = _commandStore->ShortcutsChanged.Subscribe(refresh);
  // The subscription covers later changes only; this call fills in the present shortcut.
  refresh();
}

void SideMenuItemDescriptorHelper::SideMenuCommandItemDescriptor::PerformCommand(SideMenuItemDescriptor& item) {
  // Tag at the time of the tap: contents re-point items to other commands.
  auto command = item.Tag() ? item.Tag()->As<CommandType>() : std::nullopt;
  // Click accepts any descriptor, so the cast confirms that this one carries a command store.
  // Copied to a plain item, this handler does nothing.
  auto* commandItem = dynamic_cast<Command*>(&item);
  if (!command || !commandItem || !commandItem->_commandStore) return;
  auto context = Input::CommandContextHelper::CreateContext(std::nullopt, std::nullopt, ModelCore::CommandOpenFrom::SideMenu,
                                                            std::nullopt, std::nullopt);
  commandItem->_commandStore->PerformActionOfCommand(*command, context);
  Diagnostics::BreadCrumbCollector::Instance()->AddClickBreadCrumb(item.Tag()->GetFullName());
}

std::shared_ptr<Command> SideMenuItemDescriptorHelper::CreateSideMenuItemDescriptor(
    std::shared_ptr<ModelCore::IMTCommandStore> commandStore, CommandType commandType,
    std::optional<CommandType> shortcutCommandType) {
  auto item = std::make_shared<Command>(std::move(commandStore), commandType);
  // Without a separate shortcut command, the item shows the shortcut of the command it was made
  // with.
  item->FollowShortcut(shortcutCommandType ? shortcutCommandType : std::optional<CommandType>(commandType));
  return item;
}

std::shared_ptr<Command> SideMenuItemDescriptorHelper::CreateSideMenuItemDescriptorWithoutShortcut(
    std::shared_ptr<ModelCore::IMTCommandStore> commandStore, CommandType commandType) {
  return std::make_shared<Command>(std::move(commandStore), commandType);
}

SideMenuItemDescriptorHelper::Descriptor SideMenuItemDescriptorHelper::AsSubMenu(Descriptor descriptor,
                                                                                 const Group& sectionGroupViewModel) {
  std::weak_ptr<ISectionGroupViewModel> weakGroup = sectionGroupViewModel;
  descriptor->Click = [weakGroup](SideMenuItemDescriptor& item) {
    auto group = weakGroup.lock();
    if (!group) return;
    auto self = item.shared_from_this();
    // A tap on the sub-menu that is open goes back one level by opening its Parent. For a
    // top-level item that is null, so nothing stays open.
    group->SetOpenedItem(group->OpenedItem() == self ? item.Parent() : self);
  };
  return descriptor;
}

SideMenuItemDescriptorHelper::Descriptor SideMenuItemDescriptorHelper::AsToolWithSubtypes(
    Descriptor descriptor, const Group& sectionGroupViewModel, std::function<void()> secondaryClick) {
  std::weak_ptr<ISectionGroupViewModel> weakGroup = sectionGroupViewModel;
  descriptor->Click = [weakGroup, previous = descriptor->Click, secondaryClick](SideMenuItemDescriptor& item) {
    auto group = weakGroup.lock();
    if (!group) return;
    auto self = item.shared_from_this();
    // Successive taps on an unselected tool show the three paths. The first starts it through the
    // previous handler. The second, once the group has it selected, opens its variants. The third
    // runs secondaryClick, if given, and returns to the parent level.
    if (group->SelectedItem() != self) {
      if (previous) previous(item);
    } else if (group->OpenedItem() != self) {
      group->SetOpenedItem(self);
    } else {
      if (secondaryClick) secondaryClick();
      group->SetOpenedItem(item.Parent());
    }
  };
  return descriptor;
}

SideMenuItemDescriptorHelper::Descriptor SideMenuItemDescriptorHelper::AsToolWithoutSubtypes(
    Descriptor descriptor, const Group& sectionGroupViewModel, std::function<void()> secondaryClick) {
  std::weak_ptr<ISectionGroupViewModel> weakGroup = sectionGroupViewModel;
  descriptor->Click = [weakGroup, previous = descriptor->Click, secondaryClick](SideMenuItemDescriptor& item) {
    auto group = weakGroup.lock();
    if (!group) return;
    // A tool that is already selected is not started again: the tap runs secondaryClick, or does
    // nothing when that is empty.
    if (group->SelectedItem() != item.shared_from_this()) {
      if (previous) previous(item);
    } else if (secondaryClick) {
      secondaryClick();
    }
  };
  return descriptor;
}

SideMenuItemDescriptorHelper::Descriptor SideMenuItemDescriptorHelper::AsToolSubtype(Descriptor descriptor,
                                                                                     const Group& sectionGroupViewModel) {
  std::weak_ptr<ISectionGroupViewModel> weakGroup = sectionGroupViewModel;
  descriptor->Click = [weakGroup, previous = descriptor->Click](SideMenuItemDescriptor& item) {
    auto group = weakGroup.lock();
    if (!group) return;
    auto tool = item.Parent();
    // The level above the tool is opened before the variant acts; for a variant of a top-level
    // tool that is null, so the sub-menu closes. Parent is read at the tap because a child can
    // join its tool's list after this wrapper is made.
    group->SetOpenedItem(tool ? tool->Parent() : nullptr);
    if (previous) previous(item);
  };
  return descriptor;
}

SideMenuItemDescriptorHelper::Descriptor SideMenuItemDescriptorHelper::WithLabel(Descriptor descriptor,
                                                                                 const std::string& labelKey) {
  // The key is looked up now, so the item keeps this text until a label is set again.
  descriptor->SetLabel(ModelCore::Localization::LocalizedString(labelKey));
  return descriptor;
}

SideMenuItemDescriptorHelper::Descriptor SideMenuItemDescriptorHelper::WithClick(Descriptor descriptor,
                                                                                 SideMenuItemDescriptor::ClickHandler click) {
  // Drops the former handler together with any As behaviour wrapped around it, so this has to be
  // applied before those.
  descriptor->Click = std::move(click);
  return descriptor;
}

SideMenuItemDescriptorHelper::Descriptor SideMenuItemDescriptorHelper::WithImage(
    Descriptor descriptor, std::optional<Foundation::ThemedImageConfiguration> imageConfiguration) {
  descriptor->SetImageConfiguration(std::move(imageConfiguration));
  return descriptor;
}

SideMenuItemDescriptorHelper::Descriptor SideMenuItemDescriptorHelper::WithAutomationID(
    Descriptor descriptor, Foundation::UIAutomationTestId automationID) {
  descriptor->SetAutomationID(automationID);
  return descriptor;
}

SideMenuItemDescriptorHelper::Descriptor SideMenuItemDescriptorHelper::WithSecondaryText(
    Descriptor descriptor, const std::string& secondaryTextKey) {
  descriptor->SetSecondaryText(ModelCore::Localization::LocalizedString(secondaryTextKey));
  return descriptor;
}

}  // namespace Korvane::Overlay::NewSideMenu
