#pragma once

#include <optional>

#include "AppLogic/Analytics/ToolEvents.h"
#include "ModelCore/CommandOpenFrom.h"
#include "Platform/AppModel/VirtualKey.h"

namespace Korvane::Editor {

// What the editor page does with a key that went down in its window.
enum class EditorKeyAction {
  None,
  ToggleProjectSidebar,                 // Ctrl+Tab: back to the previous space, when the component allows it
  OpenCommandSearchFromSingleKeyPress,  // Up or Down while single keys search
  OpenCommandSearchFromShortcut,        // X while single keys are hotkeys, and Ctrl+F
};

// What the key table depends on besides the key.
struct EditorKeyConditions {
  bool isKeyboardCaptured = false;  // a capture scope is alive: the application holds the keyboard
  bool newSideMenuEnabled = false;
  bool canShowCommandSearchOrProjectSidebar = false;
  bool singleKeysTriggerHotkeys = false;
};

// The page's key table. Modifiers must match exactly: Ctrl+Shift+F is not Ctrl+F.
EditorKeyAction KeyDownAction(Platform::AppModel::VirtualKey key, Platform::AppModel::KeyModifiers modifiers,
                              const EditorKeyConditions& conditions);

// The analytics open place of a command search the component asked for; places the analytics do
// not know (the search itself, the project sidebar) give none.
std::optional<Analytics::Schema::CommandSearchUsed::OpenedFrom> AnalyticsOpenPlace(
    std::optional<ModelCore::CommandOpenFrom> openFrom);

}  // namespace Korvane::Editor
