#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ModelCore/CommandType.h"
#include "ModelCore/MTCommandContext.h"
#include "Platform/AppModel/Point.h"

namespace ModelCore {

// One command of a context menu.
struct MTContextMenuItemInfo {
  CommandType commandType{};
  bool State = false;  // the command's toggle is on
  std::string Name;    // display text, localized
  friend bool operator==(const MTContextMenuItemInfo&, const MTContextMenuItemInfo&) = default;
};

// Commands that belong together; blocks are shown with separators between them.
struct MTContextMenuBlock {
  std::vector<MTContextMenuItemInfo> Items;
  friend bool operator==(const MTContextMenuBlock&, const MTContextMenuBlock&) = default;
};

// The component asks for a context menu with the commands that apply at a point of the render
// panel; none for the context-menu key.
struct MTContextMenuRequestedArgs {
  std::vector<MTContextMenuBlock> Blocks;
  std::optional<Korvane::Platform::AppModel::Point> ClickPos;
  std::optional<MTBodyPartID> PickedBodyPartID;
  friend bool operator==(const MTContextMenuRequestedArgs&, const MTContextMenuRequestedArgs&) = default;
};

}  // namespace ModelCore
