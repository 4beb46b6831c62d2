/*
 * Checks how a key press maps to an editor action, and how the place a command was opened from
 * maps to its analytics value. KeyDownAction gets a key, its modifiers and a set of conditions.
 * The first test varies the key, the modifiers, the single-key setting and keyboard capture with
 * both sidebar conditions held on; the second keeps Ctrl+Tab and varies those two conditions.
 * Results are compared directly, so no editor page has to be built.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppLogic/Editor/EditorPageKeys.h"

namespace Korvane::Editor {
namespace {

using Platform::AppModel::KeyModifiers;
using Platform::AppModel::VirtualKey;
using OpenedFrom = Analytics::Schema::CommandSearchUsed::OpenedFrom;
using ModelCore::CommandOpenFrom;

constexpr KeyModifiers kNone = KeyModifiers::None;
constexpr KeyModifiers kCtrl = KeyModifiers::Control;
// Shows that modifiers must match exactly: Ctrl+F opens the command search, but Ctrl+Shift+F does
// nothing.
constexpr KeyModifiers kCtrlShift = KeyModifiers::Control | KeyModifiers::Shift;

// One key press with the two conditions the table varies. scopeAlive is passed on as
// isKeyboardCaptured, and name is printed when the row fails.
struct KeyCase {
  std::string name;
  VirtualKey key;
  KeyModifiers modifiers;
  bool singleKeysTriggerHotkeys;
  bool scopeAlive;
  EditorKeyAction expected;
};

TEST(EditorPageKeysTest, KeyTableByModifiersSingleKeySettingAndLiveScope) {
  // The single-key setting splits the plain keys: with it off, Up and Down open the search and X
  // does nothing; with it on, X opens the search and Up does nothing. Ctrl+F opens it either way.
  // The UnderScope rows repeat a working press with the keyboard captured and get None.
  const std::vector<KeyCase> cases = {
      {"CtrlF", VirtualKey::F, kCtrl, false, false, EditorKeyAction::OpenCommandSearchFromShortcut},
      {"CtrlFWithHotkeys", VirtualKey::F, kCtrl, true, false, EditorKeyAction::OpenCommandSearchFromShortcut},
      {"CtrlFUnderScope", VirtualKey::F, kCtrl, false, true, EditorKeyAction::None},
      {"CtrlShiftF", VirtualKey::F, kCtrlShift, false, false, EditorKeyAction::None},
      {"PlainF", VirtualKey::F, kNone, false, false, EditorKeyAction::None},
      {"UpSearching", VirtualKey::Up, kNone, false, false, EditorKeyAction::OpenCommandSearchFromSingleKeyPress},
      {"DownSearching", VirtualKey::Down, kNone, false, false, EditorKeyAction::OpenCommandSearchFromSingleKeyPress},
      {"UpWithHotkeys", VirtualKey::Up, kNone, true, false, EditorKeyAction::None},
      {"UpUnderScope", VirtualKey::Up, kNone, false, true, EditorKeyAction::None},
      {"DownUnderScope", VirtualKey::Down, kNone, false, true, EditorKeyAction::None},
      {"ShiftUp", VirtualKey::Up, KeyModifiers::Shift, false, false, EditorKeyAction::None},
      {"XWithHotkeys", VirtualKey::X, kNone, true, false, EditorKeyAction::OpenCommandSearchFromShortcut},
      {"XSearching", VirtualKey::X, kNone, false, false, EditorKeyAction::None},
      {"XUnderScope", VirtualKey::X, kNone, true, true, EditorKeyAction::None},
      {"CtrlX", VirtualKey::X, kCtrl, true, false, EditorKeyAction::None},
      {"CtrlTab", VirtualKey::Tab, kCtrl, false, false, EditorKeyAction::ToggleProjectSidebar},
      {"CtrlTabUnderScope", VirtualKey::Tab, kCtrl, false, true, EditorKeyAction::None},
      {"CtrlShiftTab", VirtualKey::Tab, kCtrlShift, false, false, EditorKeyAction::None},
      {"PlainTab", VirtualKey::Tab, kNone, false, false, EditorKeyAction::None},
      {"Escape", VirtualKey::Escape, kNone, false, false, EditorKeyAction::None},
      {"Letter", VirtualKey::A, kNone, false, false, EditorKeyAction::None},
  };
  for (const auto& c : cases) {
    // Both sidebar conditions stay true, so a None in this table comes from the key, the
    // modifiers, the setting or the capture and not from a blocked sidebar.
    EditorKeyConditions conditions{.isKeyboardCaptured = c.scopeAlive,
                                   .newSideMenuEnabled = true,
                                   .canShowCommandSearchOrProjectSidebar = true,
                                   .singleKeysTriggerHotkeys = c.singleKeysTriggerHotkeys};
    EXPECT_EQ(KeyDownAction(c.key, c.modifiers, conditions), c.expected) << c.name;
  }
}

TEST(EditorPageKeysTest, CtrlTabNeedsTheNewSideMenuAndAnUnblockedSidebar) {
  struct Row {
    bool newSideMenu, canShow;
    EditorKeyAction expected;
  };
  for (const Row& r : std::vector<Row>{{true, true, EditorKeyAction::ToggleProjectSidebar},
                                       {false, true, EditorKeyAction::None},  // the classic side menu
                                       {true, false, EditorKeyAction::None}}) {
    // Fields not named here keep their defaults. The first row, which expects the toggle, shows
    // that those defaults do not block the key, so a None below it comes from the flag that is
    // off.
    EditorKeyConditions conditions{.newSideMenuEnabled = r.newSideMenu, .canShowCommandSearchOrProjectSidebar = r.canShow};
    EXPECT_EQ(KeyDownAction(VirtualKey::Tab, kCtrl, conditions), r.expected) << r.newSideMenu << r.canShow;
  }
}

TEST(EditorPageKeysTest, AnalyticsOpenPlaceOfEveryCommandOpenPlace) {
  EXPECT_EQ(AnalyticsOpenPlace(CommandOpenFrom::ContextMenu), OpenedFrom::ContextMenu);
  EXPECT_EQ(AnalyticsOpenPlace(CommandOpenFrom::HelpMenu), OpenedFrom::HelpMenu);
  EXPECT_EQ(AnalyticsOpenPlace(CommandOpenFrom::Shortcut), OpenedFrom::Shortcut);
  EXPECT_EQ(AnalyticsOpenPlace(CommandOpenFrom::SingleKeyPress), OpenedFrom::SingleKeyPress);
  EXPECT_EQ(AnalyticsOpenPlace(CommandOpenFrom::Toolbar), OpenedFrom::Toolbar);
  EXPECT_EQ(AnalyticsOpenPlace(CommandOpenFrom::SideMenu), OpenedFrom::SideMenu);
  // Command search and project sidebar have no analytics place and give nullopt, just like a
  // missing or unknown source. A caller must allow for an empty result.
  EXPECT_EQ(AnalyticsOpenPlace(CommandOpenFrom::CommandSearch), std::nullopt);
  EXPECT_EQ(AnalyticsOpenPlace(CommandOpenFrom::ProjectSidebar), std::nullopt);
  EXPECT_EQ(AnalyticsOpenPlace(std::nullopt), std::nullopt);
  EXPECT_EQ(AnalyticsOpenPlace(static_cast<CommandOpenFrom>(42)), std::nullopt);
}

}  // namespace
}  // namespace Korvane::Editor
