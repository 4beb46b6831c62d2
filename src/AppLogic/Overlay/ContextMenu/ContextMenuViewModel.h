/*
 * Declares the context menu as a tree: the menu holds its blocks by value, a block holds its items
 * by value, and an item holds its command through a shared pointer. Everything is filled in by the
 * constructors and read through getters. There are no setters or change notifications here, so a
 * new toggle state or shortcut needs a newly built menu.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/Foundation/ThemedImageConfiguration.h"
#include "ModelCore/IMTCommandStore.h"
#include "ModelCore/MTContextMenuRequestedArgs.h"

namespace Korvane::Overlay::ContextMenu {

using ClickPosition = std::optional<Platform::AppModel::Point>;
using PickedPart = std::optional<ModelCore::MTBodyPartID>;

// Performs one command of the menu aimed where the menu was asked for: at the click and the part
// under it, not where the chosen item stands.
class ContextMenuCommand {
public:
  // The point and the part may each be empty; they are stored as given and passed on unchanged
  // when the command runs.
  ContextMenuCommand(std::shared_ptr<ModelCore::IMTCommandStore> commandStore, ModelCore::CommandType commandType,
                     ClickPosition point, PickedPart pickedBodyPartID);

  // Does not look at the store: a command built without one also answers true, and its Execute
  // then returns at once.
  bool CanExecute() const { return true; }
  void Execute();

  ModelCore::CommandType CommandType() const { return _commandType; }
  const ClickPosition& Point() const { return _point; }
  const PickedPart& PickedBodyPartID() const { return _pickedBodyPartID; }

private:
  // Shared ownership keeps the store alive for as long as someone holds the command, even after
  // the menu is gone.
  std::shared_ptr<ModelCore::IMTCommandStore> _commandStore;
  ModelCore::CommandType _commandType;
  ClickPosition _point;
  PickedPart _pickedBodyPartID;
};

// One row of the menu. Copies of an item share the same command object, while the text, shortcut
// and image are copied.
class ContextMenuItemViewModel {
public:
  ContextMenuItemViewModel(const std::shared_ptr<ModelCore::IMTCommandStore>& commandStore,
                           const ModelCore::MTContextMenuItemInfo& itemInfo, ClickPosition point, PickedPart pickedBodyPartID);

  const std::string& Text() const { return _text; }
  // Empty while single keys open the command search instead of starting commands.
  const std::string& Shortcut() const { return _shortcut; }
  // The constructor makes the command even when there is no store.
  const std::shared_ptr<ContextMenuCommand>& Command() const { return _command; }
  bool IsToggleOn() const { return _isToggleOn; }
  // None when the command has no icon.
  const std::optional<Foundation::ThemedImageConfiguration>& ImageConfiguration() const { return _imageConfiguration; }

private:
  std::string _text;
  // Set in the constructor when the store reports that single keys trigger hotkeys; also empty
  // without a store.
  std::string _shortcut;
  std::shared_ptr<ContextMenuCommand> _command;
  // The state the item info had when the menu was built; running the command does not update it.
  bool _isToggleOn = false;
  std::optional<Foundation::ThemedImageConfiguration> _imageConfiguration;
};

// One group of items, kept in the order they were given.
class ContextMenuBlockViewModel {
public:
  ContextMenuBlockViewModel(const std::shared_ptr<ModelCore::IMTCommandStore>& commandStore,
                            const std::vector<ModelCore::MTContextMenuItemInfo>& items, const ClickPosition& point,
                            const PickedPart& pickedBodyPartID);
  // Takes finished items as they are, so a block can be put together without a store or item
  // infos.
  explicit ContextMenuBlockViewModel(std::vector<ContextMenuItemViewModel> items) : _items(std::move(items)) {}

  const std::vector<ContextMenuItemViewModel>& Items() const { return _items; }

private:
  std::vector<ContextMenuItemViewModel> _items;
};

// The component's context menu: its blocks of commands, in its order.
class ContextMenuViewModel {
public:
  ContextMenuViewModel(const std::shared_ptr<ModelCore::IMTCommandStore>& commandStore,
                       const std::vector<ModelCore::MTContextMenuBlock>& blocks, const ClickPosition& point,
                       const PickedPart& pickedBodyPartID);
  // Takes finished blocks as they are; nothing is looked up in a store.
  explicit ContextMenuViewModel(std::vector<ContextMenuBlockViewModel> blocks) : _blocks(std::move(blocks)) {}

  const std::vector<ContextMenuBlockViewModel>& Blocks() const { return _blocks; }

private:
  std::vector<ContextMenuBlockViewModel> _blocks;
};

}  // namespace Korvane::Overlay::ContextMenu
