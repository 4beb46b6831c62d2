// The drawings sidebar's views, offscreen: renames by keyboard, the rows' menu, the sticky
// selection and the layout that follows the side-menu preference.

#include "Korvane/Overlay/Items/Drawings/DrawingsSidebar.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>
#include <QContextMenuEvent>
#include <QFrame>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>

#include "AppLogic/Overlay/Items/ItemsTestSupport.h"
#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "Korvane/Overlay/Items/Drawings/DrawingItemsList.h"
#include "Korvane/Overlay/Items/Drawings/DrawingItemsListItem.h"
#include "TestSupport/FakeEditorController.h"
#include "Platform.UI/ApplicationStyle.h"
#include "TestSupport/QtTestEnvironment.h"

namespace Korvane::Overlay::Items::Drawings {
namespace {

using ModelCore::MTDrawingID;

// Starts with two listed drawings and no sidebar. Each test that needs one calls Show itself, so
// that it can first set what the view model should find, such as the open drawing.
class DrawingsSidebarTest : public Korvane::Testing::QtTest {
protected:
  void SetUp() override {
    QtTest::SetUp();
    // Comes before the preference is written, so that the write lands in the mock and not in the
    // stored settings.
    Preferences::UserPreferences::SetLocalSettings(std::make_shared<Preferences::MockLocalApplicationSettings>());
    Preferences::UserPreferences::SetNewSideMenuEnabled(false);
    List({Drawing("1", "Elevation"), Drawing("2", "Plan")});
  }
  void TearDown() override {
    // The view goes before the model it shows.
    sidebar.reset();
    vm.reset();
    QtTest::TearDown();
  }
  // Makes a new object on each call. Two calls with the same id stand for the same drawing, which
  // is how a test plays the component's answer.
  static std::shared_ptr<ModelCore::MTDrawingItem> Drawing(const std::string& id, const std::string& title) {
    return std::make_shared<ModelCore::MTDrawingItem>(MTDrawingID{1, id}, title);
  }
  // Sets the design's drawings; the overload without arguments further down returns the list
  // widget instead.
  void List(std::vector<std::shared_ptr<ModelCore::MTDrawingItem>> drawings) {
    controller->ModelEditor->DesignDrawings()->SetDrawings(std::move(drawings));
  }
  void Show() {
    // The weak pointer is empty, so these tests run without a dialog manager.
    vm = DrawingItemsViewModel::Create<DrawingsSidebarViewModel>(navigation, std::weak_ptr<Dialogs::IDialogManager>(), controller);
    sidebar = std::make_unique<DrawingsSidebar>(vm);
    sidebar->resize(320, 500);
    sidebar->show();
    // Lets the layout settle; the tests aim their clicks at row rectangles taken from it.
    QApplication::processEvents();
  }
  // A picture of the sidebar in KORVANE_SCREENSHOT_DIR when it is set, to look at.
  // In both themes: "<name>-light.png" and "<name>-dark.png".
  void Shoot(const char* name) {
    const char* dir = std::getenv("KORVANE_SCREENSHOT_DIR");
    if (!dir) return;
    for (const auto theme : {App::ApplicationTheme::Light, App::ApplicationTheme::Dark}) {
      Platform::UI::ApplicationStyle::SetRequestedTheme(theme);
      // The new theme has to reach the widgets before the picture is taken.
      QApplication::processEvents();
      sidebar->grab().save(QString::fromUtf8(dir) + "/" + name +
                           (theme == App::ApplicationTheme::Dark ? "-dark.png" : "-light.png"));
    }
    // The theme is shared by the whole process, so it must not stay dark for the checks that
    // follow.
    Platform::UI::ApplicationStyle::SetRequestedTheme(App::ApplicationTheme::Light);
  }
  DrawingItemsListItem* Row(int index) const { return sidebar->ItemsList->RowView(index); }
  QListWidget* List() const { return sidebar->ItemsList->ItemsList; }
  // Picks the title calls out of everything the controller recorded, so other calls do not disturb
  // the comparison.
  std::vector<std::string> TitleCalls() const {
    std::vector<std::string> calls;
    for (const auto& call : controller->Calls)
      if (call.starts_with("SetDrawingTitle")) calls.push_back(call);
    return calls;
  }
  void RightClick(QPoint at) {
    // The event wants the point twice, in the viewport's coordinates and in the screen's. It is
    // delivered synchronously, so the menu can be checked as soon as this returns.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, List()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(List()->viewport(), &event);
  }

  std::shared_ptr<Korvane::Testing::FakeEditorController> controller = std::make_shared<Korvane::Testing::FakeEditorController>();
  std::shared_ptr<Items::Testing::FakeItemsToolHandler> tools = std::make_shared<Items::Testing::FakeItemsToolHandler>();
  // Built from the controller and, through the captured fixture, from the tools; both are declared
  // above it and so exist first.
  std::shared_ptr<SpaceNavigation> navigation = std::make_shared<SpaceNavigation>(
      [this]() -> std::shared_ptr<IOverlayToolHandler> { return tools; }, controller);
  std::shared_ptr<DrawingsSidebarViewModel> vm;
  std::unique_ptr<DrawingsSidebar> sidebar;
};

TEST_F(DrawingsSidebarTest, RenamesByKeyboard) {
  Show();
  ASSERT_EQ(List()->count(), 2);
  struct Case {
    const char* name;
    std::function<void(QLineEdit*)> keys;
    std::vector<std::string> sent;
  };
  const Case cases[] = {
      {"Escape keeps the title and sends nothing",
       [](QLineEdit* box) {
         QTest::keyClicks(box, "Section");
         QTest::keyClick(box, Qt::Key_Escape);
       },
       {}},
      {"Enter with the title unchanged sends it", [](QLineEdit* box) { QTest::keyClick(box, Qt::Key_Return); },
       {"SetDrawingTitle 1 [Elevation]"}},
      {"typed over the selected text, Enter sends it",
       [](QLineEdit* box) {
         // Typing replaces the selected title. Were it not selected, the new words would be added
         // to "Elevation" instead. The case ends with Key_Enter, the keypad's key, while the one
         // before uses Key_Return.
         QTest::keyClicks(box, "Side view");
         QTest::keyClick(box, Qt::Key_Enter);
       },
       {"SetDrawingTitle 1 [Side view]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one controller, so calls of the case before would show up in this one.
    controller->Calls.clear();
    vm->DrawingItems()[0]->StartRename();
    QApplication::processEvents();
    // The box exists only while the row is renaming; the getter gives null once the rename has
    // ended.
    QLineEdit* box = Row(0)->TitleTextBox();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->hasSelectedText()) << "the whole title is selected";
    Shoot("drawings-sidebar-renaming");
    c.keys(box);
    QApplication::processEvents();
    EXPECT_EQ(TitleCalls(), c.sent);
    EXPECT_FALSE(vm->DrawingItems()[0]->IsRenaming());
    EXPECT_FALSE(Row(0)->TitleTextBox()) << "the box goes";
    // Also puts the title back, so the next case starts from "Elevation" again.
    vm->DrawingItems()[0]->UpdateItem(Drawing("1", "Elevation"));  // the component's answer
    EXPECT_EQ(vm->DrawingItems()[0]->Title(), "Elevation");
  }
}

TEST_F(DrawingsSidebarTest, TheRowsMenuOpensOnRowsNotRenaming) {
  Show();
  const QPoint onFirst = List()->visualItemRect(List()->item(0)).center();
  // Two rows do not fill a sidebar 500 high, so a point just above the viewport's bottom edge lies
  // below the last row.
  RightClick(QPoint(10, List()->viewport()->height() - 5));
  EXPECT_FALSE(Row(0)->OptionsFlyout->isVisible()) << "the empty part of the list";
  EXPECT_FALSE(Row(1)->OptionsFlyout->isVisible());
  vm->DrawingItems()[0]->StartRename();
  RightClick(onFirst);
  EXPECT_FALSE(Row(0)->OptionsFlyout->isVisible()) << "a row that is renaming";
  // Ends the rename without a key. The exact list of calls checked below shows that this sends no
  // title.
  vm->DrawingItems()[0]->SetIsRenaming(false);
  RightClick(onFirst);
  EXPECT_TRUE(Row(0)->OptionsFlyout->isVisible());
  // Found by its object name, which therefore has to stay in step with the menu.
  Row(0)->OptionsFlyout->findChild<QAction*>("DuplicateAction")->trigger();
  EXPECT_FALSE(Row(0)->OptionsFlyout->isVisible());
  EXPECT_EQ(controller->Calls, (std::vector<std::string>{"DuplicateDrawing 1"}));

  // The sidebar's own menu with no drawing open only closes.
  controller->Calls.clear();
  sidebar->RenameAction->trigger();
  sidebar->DeleteAction->trigger();
  EXPECT_FALSE(vm->DrawingItems()[0]->IsRenaming());
  EXPECT_TRUE(controller->Calls.empty());
}

TEST_F(DrawingsSidebarTest, TheOpenDrawingStaysSelectedAndIsNotOpenedAgain) {
  // Set before Show, so the row is selected from the start without a click.
  controller->DrawingsEditor->OpenDrawingID = MTDrawingID{1, "2"};
  Show();
  EXPECT_EQ(List()->currentRow(), 1);
  Shoot("drawings-sidebar");
  QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, List()->visualItemRect(List()->item(1)).center());
  EXPECT_EQ(controller->DrawingsEditor->OpenDrawingID, (MTDrawingID{1, "2"}));
  QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, List()->visualItemRect(List()->item(0)).center());
  EXPECT_EQ(controller->DrawingsEditor->OpenDrawingID, (MTDrawingID{1, "1"})) << "another drawing opens";

  // None open any more: the row selected last stays selected.
  controller->DrawingsEditor->OpenDrawingID.reset();
  vm->UpdateDrawingItems();
  QApplication::processEvents();
  // The model and the widget differ here on purpose of the check: the model has no selected item,
  // while the list still marks the row of the last one.
  EXPECT_FALSE(vm->SelectedItem());
  EXPECT_EQ(List()->selectedItems().size(), 1);
  // A click with Ctrl on a selected row deselects it in a QListWidget, so the sidebar has to
  // select it again.
  QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::ControlModifier, List()->visualItemRect(List()->currentItem()).center());
  EXPECT_EQ(List()->selectedItems().size(), 1) << "a deselection is taken back";
}

TEST_F(DrawingsSidebarTest, TheRowsLayoutFollowsTheSideMenuPreference) {
  for (const bool newSideMenu : {false, true}) {
    SCOPED_TRACE(newSideMenu);
    Preferences::UserPreferences::SetNewSideMenuEnabled(newSideMenu);
    // Made inside the loop, after the preference is set, so each pass sees a row built under its
    // own value.
    DrawingItemsListItem row;
    EXPECT_EQ(row.RootPanel->layout()->contentsMargins(), newSideMenu ? QMargins() : QMargins(12, 12, 12, 12));
    EXPECT_EQ(DrawingItemsListItem::MarginValue(), newSideMenu ? QMargins() : QMargins(-12, -10, -8, -8));
    // The row is not shown, so isVisible would be false in both passes; isVisibleTo tells what
    // would be visible if it were.
    EXPECT_EQ(row.thumbnailBorder->isVisibleTo(&row), newSideMenu);
  }
}

}  // namespace
}  // namespace Korvane::Overlay::Items::Drawings
