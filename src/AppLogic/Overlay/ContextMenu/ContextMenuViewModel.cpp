/*
 * Builds the context menu from the top down: the menu makes one view model per block, the block
 * one per item, and the item a command. The click point and the picked part are handed down by
 * reference until each item takes its own copies, so the finished tree does not refer back to the
 * caller's arguments. The store is asked for shortcuts and icons while the tree is built; the
 * command itself is performed when Execute is called.
 */
#include "AppLogic/Overlay/ContextMenu/ContextMenuViewModel.h"

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Analytics/ToolEvents.h"
#include "AppLogic/Input/CommandContextHelper.h"

namespace Korvane::Overlay::ContextMenu {

ContextMenuCommand::ContextMenuCommand(std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                       ModelCore::CommandType commandType, ClickPosition point, PickedPart pickedBodyPartID)
    : _commandStore(std::move(commandStore)),
      _commandType(commandType),
      _point(std::move(point)),
      _pickedBodyPartID(std::move(pickedBodyPartID)) {}

void ContextMenuCommand::Execute() {
  // Without a store nothing is tracked and nothing is performed.
  if (!_commandStore) return;
  // The event goes out before the command is performed, so it records the request and not its
  // outcome.
  Analytics::AnalyticsHelper::TrackEvent(
      Analytics::ContextMenuCommandExecuted(_commandStore->GetEnumNameOfCommandType(_commandType)));
  _commandStore->PerformActionOfCommand(
      _commandType, Input::CommandContextHelper::CreateContext(_point, _pickedBodyPartID, ModelCore::CommandOpenFrom::ContextMenu,
                                                               std::nullopt, std::nullopt));
}

ContextMenuItemViewModel::ContextMenuItemViewModel(const std::shared_ptr<ModelCore::IMTCommandStore>& commandStore,
                                                   const ModelCore::MTContextMenuItemInfo& itemInfo, ClickPosition point,
                                                   PickedPart pickedBodyPartID)
    : _text(itemInfo.Name),
      _command(std::make_shared<ContextMenuCommand>(commandStore, itemInfo.commandType, std::move(point),
                                                    std::move(pickedBodyPartID))),
      _isToggleOn(itemInfo.State) {
  // An item built without a store still has its text, toggle state and command; its shortcut and
  // image stay empty.
  if (!commandStore) return;
  if (commandStore->GetShouldSingleKeysTriggerHotkeys()) _shortcut = commandStore->GetShortcutForCommand(itemInfo.commandType);
  const auto icon = commandStore->GetIconOfCommandType(itemInfo.commandType);
  // A missing style counts as None, so an image needs both an icon and a real style. Past this
  // check Style holds a value for ToEnumImageType.
  if (icon && icon->Style.value_or(ModelCore::IconStyle::None) != ModelCore::IconStyle::None)
    _imageConfiguration.emplace(icon->BaseAssetName, Foundation::IconHelper::ToEnumImageType(icon->Style));
}

ContextMenuBlockViewModel::ContextMenuBlockViewModel(const std::shared_ptr<ModelCore::IMTCommandStore>& commandStore,
                                                     const std::vector<ModelCore::MTContextMenuItemInfo>& items,
                                                     const ClickPosition& point, const PickedPart& pickedBodyPartID) {
  _items.reserve(items.size());
  for (const auto& item : items) _items.emplace_back(commandStore, item, point, pickedBodyPartID);
}

ContextMenuViewModel::ContextMenuViewModel(const std::shared_ptr<ModelCore::IMTCommandStore>& commandStore,
                                           const std::vector<ModelCore::MTContextMenuBlock>& blocks,
                                           const ClickPosition& point, const PickedPart& pickedBodyPartID) {
  // A block with no items still gets a view model, so Blocks() matches the given blocks index for
  // index.
  _blocks.reserve(blocks.size());
  for (const auto& block : blocks) _blocks.emplace_back(commandStore, block.Items, point, pickedBodyPartID);
}

}  // namespace Korvane::Overlay::ContextMenu
