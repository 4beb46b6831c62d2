/*
 * Decides what a key press on the editor page does and translates the origin of a command search
 * for analytics. Both functions are pure: they work from their arguments alone, keep no state, and
 * leave it to the caller to carry out the returned action.
 */
#include "AppLogic/Editor/EditorPageKeys.h"

namespace Korvane::Editor {

using Platform::AppModel::KeyModifiers;
using Platform::AppModel::VirtualKey;
using OpenedFrom = Analytics::Schema::CommandSearchUsed::OpenedFrom;

EditorKeyAction KeyDownAction(VirtualKey key, KeyModifiers modifiers, const EditorKeyConditions& conditions) {
  // Comes before the table so that a captured keyboard suppresses every action, Ctrl+F included.
  if (conditions.isKeyboardCaptured) return EditorKeyAction::None;
  const bool noModifiers = modifiers == KeyModifiers::None;
  const bool onlyControl = modifiers == KeyModifiers::Control;
  switch (key) {
    case VirtualKey::Tab:
      if (onlyControl && conditions.newSideMenuEnabled && conditions.canShowCommandSearchOrProjectSidebar)
        return EditorKeyAction::ToggleProjectSidebar;
      break;
    // The arrows and X split on the same flag: while single keys trigger hotkeys, X opens the
    // search and the arrows do nothing; otherwise it is the reverse.
    case VirtualKey::Up:
    case VirtualKey::Down:
      if (noModifiers && !conditions.singleKeysTriggerHotkeys) return EditorKeyAction::OpenCommandSearchFromSingleKeyPress;
      break;
    case VirtualKey::X:
      if (noModifiers && conditions.singleKeysTriggerHotkeys) return EditorKeyAction::OpenCommandSearchFromShortcut;
      break;
    case VirtualKey::F:
      if (onlyControl) return EditorKeyAction::OpenCommandSearchFromShortcut;
      break;
    default: break;
  }
  return EditorKeyAction::None;
}

std::optional<OpenedFrom> AnalyticsOpenPlace(std::optional<ModelCore::CommandOpenFrom> openFrom) {
  if (!openFrom) return std::nullopt;
  switch (*openFrom) {
    case ModelCore::CommandOpenFrom::ContextMenu: return OpenedFrom::ContextMenu;
    case ModelCore::CommandOpenFrom::HelpMenu: return OpenedFrom::HelpMenu;
    case ModelCore::CommandOpenFrom::Shortcut: return OpenedFrom::Shortcut;
    case ModelCore::CommandOpenFrom::SingleKeyPress: return OpenedFrom::SingleKeyPress;
    case ModelCore::CommandOpenFrom::Toolbar: return OpenedFrom::Toolbar;
    case ModelCore::CommandOpenFrom::SideMenu: return OpenedFrom::SideMenu;
    // Listed by name rather than under a default; they leave the switch and end at the empty
    // result below.
    case ModelCore::CommandOpenFrom::CommandSearch:
    case ModelCore::CommandOpenFrom::ProjectSidebar: break;
  }
  return std::nullopt;
}

}  // namespace Korvane::Editor
