/*
 * Checks a context menu built from blocks of command items, with no editor behind it. One test
 * reads the finished menu back as text and compares it with an expected layout; the other triggers
 * an entry and reads what the command store recorded. The fixture makes a new store for each test,
 * so commands from one test don't show up in another.
 */
#include <gtest/gtest.h>

#include <QAction>

#include "Korvane/Editor/ContextMenuFlyout.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "TestSupport/QtTestEnvironment.h"

namespace Korvane::Editor {
namespace {

using ModelCore::CommandType;
using ModelCore::MTContextMenuBlock;
using ModelCore::MTContextMenuItemInfo;
using ModelCore::MTContextMenuRequestedArgs;

// "item" for a command, "|" for a separator.
std::vector<std::string> Layout(const QMenu& menu) {
  std::vector<std::string> out;
  for (QAction* a : menu.actions()) out.push_back(a->isSeparator() ? "|" : a->text().toStdString() + (a->isChecked() ? "*" : ""));
  return out;
}

class ContextMenuFlyoutTest : public Testing::QtTest {
protected:
  std::shared_ptr<ModelCore::MTCommandStore> store = std::make_shared<ModelCore::MTCommandStore>();
};

TEST_F(ContextMenuFlyoutTest, ItemsInBlocksWithSeparatorsBetween) {
  const MTContextMenuItemInfo undo{CommandType::CommandType_Undo, false, "Undo"};
  const MTContextMenuItemInfo section{CommandType::CommandType_ToggleSectionView, true, "Section"};
  struct Row {
    std::string name;
    std::vector<MTContextMenuBlock> blocks;
    std::vector<std::string> layout;
  };
  // Each block after the first brings one separator, whether or not blocks have items: three
  // blocks with an empty middle one give two in a row.
  const std::vector<Row> rows = {
      {"none", {}, {}},
      {"one", {{{undo, section}}}, {"Undo", "Section*"}},
      {"two", {{{undo}}, {{section}}}, {"Undo", "|", "Section*"}},
      {"emptyBlockKeepsItsSeparator", {{{undo}}, {}, {{section}}}, {"Undo", "|", "|", "Section*"}},
  };
  for (const Row& r : rows) {
    ContextMenuFlyout menu(store, MTContextMenuRequestedArgs{r.blocks, std::nullopt, std::nullopt});
    EXPECT_EQ(Layout(menu), r.layout) << r.name;
  }
}

TEST_F(ContextMenuFlyoutTest, ChoosingAnItemAimsTheCommandAtTheRequestNotTheMenu) {
  const ModelCore::MTBodyPartID part{7, 2};
  ContextMenuFlyout menu(store, MTContextMenuRequestedArgs{{{{{CommandType::CommandType_Undo, false, "Undo"}}}},
                                                           Platform::AppModel::Point{120, 80}, part});
  int closed = 0;
  auto s = menu.Closed.Subscribe([&] { ++closed; });
  // The popup point differs from the request's (120, 80) on purpose, so a command aimed at the
  // menu's own position would fail the ClickPos check below.
  menu.popup(QPoint(400, 300));
  menu.actions().front()->trigger();
  // Triggering, closing and hiding may each end the menu, yet Closed has to be raised once in
  // total.
  menu.close();
  menu.hide();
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
}  // namespace Korvane::Editor
