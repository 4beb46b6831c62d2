#pragma once

#include <cstdint>

namespace ModelCore {

// Where the user started a command.
enum class CommandOpenFrom : std::int32_t {
  CommandSearch = 0,
  ContextMenu = 1,
  HelpMenu = 2,
  Shortcut = 3,
  SingleKeyPress = 4,
  Toolbar = 5,
  SideMenu = 6,
  ProjectSidebar = 7,
};

}  // namespace ModelCore
