/*
 * Builds context menus from blocks of commands and checks the resulting Qt actions. The fixture's
 * Menu helper wraps the blocks in a view model over a real command store, and Layout turns the
 * finished menu into short strings that can be compared. The tests cover separators, shortcut text
 * and icons, redrawing for a dark palette, and the context that goes with a command when an item
 * is triggered. That context is read back from the store's list of performed commands.
 */
#include <gtest/gtest.h>

#include <QAction>

#include "Korvane/Overlay/ContextMenu/ContextMenuFlyout.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "TestSupport/QtTestEnvironment.h"
#include "TestSupport/ScopedEnvironment.h"
#include "UI.Controls/ThemedImage.h"

namespace Korvane::Overlay::ContextMenu {
namespace {

using ModelCore::CommandType;
using ModelCore::MTContextMenuBlock;
using ModelCore::MTContextMenuItemInfo;

// "item" for a command ("*" when checked, "@" with an icon), "|" for a separator.
std::vector<std::string> Layout(const QMenu& menu) {
  // Labels are taken raw, so the tab before a shortcut and a doubled ampersand stay in the string
  // and the expected values must contain them.
  std::vector<std::string> out;
  for (QAction* a : menu.actions())
    out.push_back(a->isSeparator() ? "|"
                                   : a->text().toStdString() + (a->isChecked() ? "*" : "") + (a->icon().isNull() ? "" : "@"));
  return out;
}

// The menu over the shipped command catalogue, whose commands have shortcuts and icons.
class ContextMenuFlyoutTest : public Testing::QtTest {
protected:
  void SetUp() override {
    QtTest::SetUp();
    environment.Set("KORVANE_ASSETS", KORVANE_SOURCE_ASSETS_DIR);
    store = std::make_shared<ModelCore::MTCommandStore>();
  }
  // The position and the picked part are what the menu was asked for; tests that look only at the
  // items leave them out.
  std::shared_ptr<ContextMenuFlyout> Menu(std::vector<MTContextMenuBlock> blocks,
                                          std::optional<Platform::AppModel::Point> at = std::nullopt,
                                          std::optional<ModelCore::MTBodyPartID> part = std::nullopt) {
    return std::make_shared<ContextMenuFlyout>(std::make_shared<ContextMenuViewModel>(store, blocks, at, part));
  }
  Testing::ScopedEnvironment environment;
  std::shared_ptr<ModelCore::MTCommandStore> store;
};

TEST_F(ContextMenuFlyoutTest, ItemsInBlocksWithSeparatorsBetweenTheirShortcutsAsTextAndTheirIcons) {
  // Set before any menu is built, because the item text depends on it: with the setting off, the
  // shortcuts are left out.
  store->SetShouldSingleKeysTriggerHotkeys(true);
  const MTContextMenuItemInfo undo{CommandType::CommandType_Undo, false, "Undo"};
  const MTContextMenuItemInfo section{CommandType::CommandType_ToggleSectionView, true, "Section & cut"};
  const MTContextMenuItemInfo extrude{CommandType::CommandType_ToolExtrude, false, "Extrude"};
  struct Row {
    std::string name;
    std::vector<MTContextMenuBlock> blocks;
    std::vector<std::string> layout;
  };
  // Qt puts the text after a tab into the menu's shortcut column. The shortcut is asked of the
  // store, so the test does not fix which keys the catalogue assigns.
  const std::string undoText = "Undo\t" + store->GetShortcutForCommand(CommandType::CommandType_Undo) + "@";
  const std::string extrudeText = "Extrude\t" + store->GetShortcutForCommand(CommandType::CommandType_ToolExtrude);
  // Qt reads a single ampersand in an action's text as a mnemonic mark, so the one in the label
  // has to be doubled to be seen.
  const std::string sectionText = "Section && cut\t" + store->GetShortcutForCommand(CommandType::CommandType_ToggleSectionView) + "*@";
  // Separators stand between neighbouring blocks, so n blocks give n - 1 of them. Three blocks
  // with an empty middle one therefore give two in a row.
  const std::vector<Row> rows = {
      {"none", {}, {}},
      {"one", {{{undo, section}}}, {undoText, sectionText}},
      {"two", {{{undo}}, {{section, extrude}}}, {undoText, "|", sectionText, extrudeText + "@"}},
      {"emptyBlockKeepsItsSeparator", {{{undo}}, {}, {{section}}}, {undoText, "|", "|", sectionText}},
  };
  for (const Row& r : rows) EXPECT_EQ(Layout(*Menu(r.blocks)), r.layout) << r.name;

  // A shortcut is text only: the component handles its key itself.
  for (QAction* a : Menu({{{undo}}})->actions()) EXPECT_TRUE(a->shortcut().isEmpty());
  // While single keys open the command search no shortcut is shown.
  store->SetShouldSingleKeysTriggerHotkeys(false);
  EXPECT_EQ(Layout(*Menu({{{undo, extrude}}})), (std::vector<std::string>{"Undo@", "Extrude@"}));
}

TEST_F(ContextMenuFlyoutTest, TheIconIsDrawnForTheMenusTheme) {
  auto menu = Menu({{{{CommandType::CommandType_ToolExtrude, false, "Extrude"}}}});
  auto* item = qobject_cast<ContextMenuFlyoutItem*>(menu->actions().front());
  ASSERT_NE(item, nullptr);
  ASSERT_NE(item->ThemedImage(), nullptr);
  // Drawn before the palette changes, as the picture to compare with. The same menu is then
  // switched to dark, so its existing item has to renew its icon.
  const QImage light = item->icon().pixmap(20, 20).toImage();
  QPalette dark = menu->palette();
  dark.setColor(QPalette::Window, Qt::black);
  dark.setColor(QPalette::WindowText, Qt::white);
  menu->setPalette(dark);
  EXPECT_TRUE(item->ThemedImage()->IsDarkTheme());
  EXPECT_NE(item->icon().pixmap(20, 20).toImage(), light);
}

TEST_F(ContextMenuFlyoutTest, ChoosingAnItemAimsTheCommandAtTheRequestNotTheMenu) {
  const ModelCore::MTBodyPartID part{7, 2};
  auto menu = Menu({{{{CommandType::CommandType_Undo, false, "Undo"}}}}, Platform::AppModel::Point{120, 80}, part);
  int closed = 0;
  auto s = menu->Closed.Subscribe([&] { ++closed; });
  // Opened at a point other than the requested 120, 80, so a command aimed at the menu's own
  // position would fail the check on the click position.
  menu->popup(QPoint(400, 300));
  menu->actions().front()->trigger();
  // Closing and then hiding must still report the end once, as the count at the bottom requires.
  menu->close();
  menu->hide();
  const auto performed = store->PerformedCommands();
  ASSERT_EQ(performed.size(), 1u);
  EXPECT_EQ(performed[0].Command, CommandType::CommandType_Undo);
  ASSERT_TRUE(performed[0].Context);
  EXPECT_EQ(performed[0].Context->ClickPos, (Platform::AppModel::Point{120, 80}));
  EXPECT_EQ(performed[0].Context->PickedPart, part);
  EXPECT_EQ(performed[0].Context->OpenFrom, ModelCore::CommandOpenFrom::ContextMenu);
  EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace Korvane::Overlay::ContextMenu
