// The classic main menu's drawings popover: its empty state, and that it closes before anything
// it starts.

#include "Korvane/Overlay/DrawingsTopLevelFlyout.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "AppLogic/Overlay/Items/ItemsTestSupport.h"
#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "Korvane/Overlay/Items/Drawings/DrawingItemsList.h"
#include "TestSupport/FakeEditorController.h"
#include "TestSupport/QtTestEnvironment.h"

namespace Korvane::Overlay {
namespace {

using ModelCore::MTDrawingID;

// Shows the real flyout over a fake controller and a fake tool handler. Actions on the widget pass
// through the view model and the navigation to these fakes, where the tests read the outcome.
class DrawingsTopLevelFlyoutTest : public Korvane::Testing::QtTest {
protected:
  void SetUp() override {
    QtTest::SetUp();
    // The preferences are global, so a mock store is put in first; the side menu setting below
    // then goes into the mock, before the view model is made.
    Preferences::UserPreferences::SetLocalSettings(std::make_shared<Preferences::MockLocalApplicationSettings>());
    Preferences::UserPreferences::SetNewSideMenuEnabled(false);
    vm = Items::Drawings::DrawingItemsViewModel::Create<DrawingsTopLevelFlyoutViewModel>(
        navigation, std::weak_ptr<Dialogs::IDialogManager>(), controller);
    // Takes a snapshot while the close request is being raised. Looking at the fakes afterwards
    // would show what happened, but not whether the popover was told to close first.
    done = vm->PopoverDone.Subscribe([this] {
      // What had started by the time the popover is told to close.
      events.push_back("done, tools begun " + std::to_string(tools->drawingToolsBegun.size()) + ", open " +
                       (controller->DrawingsEditor->OpenDrawingID ? controller->DrawingsEditor->OpenDrawingID->PersistentValue : "none"));
    });
    flyout = std::make_unique<DrawingsTopLevelFlyout>(vm);
    flyout->resize(320, 400);
    flyout->show();
    QApplication::processEvents();
  }
  // The view goes before the view model it was built on, and the view model is disposed before the
  // last reference here is dropped.
  void TearDown() override {
    flyout.reset();
    vm->Dispose();
    vm.reset();
    QtTest::TearDown();
  }
  // Replaces the whole list in the model, then runs the event loop so that the flyout has caught
  // up on return.
  void List(std::vector<std::shared_ptr<ModelCore::MTDrawingItem>> drawings) {
    controller->ModelEditor->DesignDrawings()->SetDrawings(std::move(drawings));
    QApplication::processEvents();
  }
  // An item view takes mouse input on its viewport, and visualItemRect is in the viewport's
  // coordinates. The index must belong to an existing row.
  void ClickRow(int index) {
    QListWidget* list = flyout->DrawingItemsList->ItemsList;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(index)).center());
  }

  std::shared_ptr<Korvane::Testing::FakeEditorController> controller = std::make_shared<Korvane::Testing::FakeEditorController>();
  std::shared_ptr<Items::Testing::FakeItemsToolHandler> tools = std::make_shared<Items::Testing::FakeItemsToolHandler>();
  // Declared after the controller, which is passed in at once. The tool handler is fetched through
  // the function when it is asked for.
  std::shared_ptr<SpaceNavigation> navigation = std::make_shared<SpaceNavigation>(
      [this]() -> std::shared_ptr<IOverlayToolHandler> { return tools; }, controller);
  std::shared_ptr<DrawingsTopLevelFlyoutViewModel> vm;
  std::unique_ptr<DrawingsTopLevelFlyout> flyout;
  std::vector<std::string> events;
  Subscription done;
};

TEST_F(DrawingsTopLevelFlyoutTest, TheEmptyStateGivesWayToTheList) {
  EXPECT_TRUE(flyout->EmptyDrawingsView->isVisible());
  EXPECT_FALSE(flyout->DrawingItemsList->isVisible());
  EXPECT_TRUE(flyout->CreateButton->isVisible());
  EXPECT_EQ(flyout->findChild<QPushButton*>("DrawingsFlyout_CreateDrawing"), flyout->CreateButton);
  // One drawing is enough to swap the two views.
  List({std::make_shared<ModelCore::MTDrawingItem>(MTDrawingID{1, "1"}, "Plan")});
  EXPECT_FALSE(flyout->EmptyDrawingsView->isVisible());
  EXPECT_TRUE(flyout->DrawingItemsList->isVisible());
  EXPECT_EQ(flyout->DrawingItemsList->ItemsList->count(), 1);
}

TEST_F(DrawingsTopLevelFlyoutTest, ItClosesBeforeOpeningOrMakingADrawing) {
  // Row 0 will be the drawing that is already open, and row 1 another one.
  controller->DrawingsEditor->OpenDrawingID = MTDrawingID{1, "1"};
  List({std::make_shared<ModelCore::MTDrawingItem>(MTDrawingID{1, "1"}, "Elevation"),
        std::make_shared<ModelCore::MTDrawingItem>(MTDrawingID{1, "2"}, "Plan")});
  ClickRow(0);
  EXPECT_TRUE(events.empty()) << "the open drawing: nothing happens, the popover stays";
  ClickRow(1);
  // At the close request the open drawing was still "1"; the next line finds "2". The close
  // therefore came before the switch.
  EXPECT_EQ(events, (std::vector<std::string>{"done, tools begun 0, open 1"}));
  EXPECT_EQ(controller->DrawingsEditor->OpenDrawingID, (MTDrawingID{1, "2"}));

  events.clear();
  QTest::mouseClick(flyout->CreateButton, Qt::LeftButton);
  // The same order for a new drawing: no tool had begun at the close request, and one has by the
  // next check.
  EXPECT_EQ(events, (std::vector<std::string>{"done, tools begun 0, open 2"}));
  EXPECT_EQ(tools->drawingToolsBegun, (std::vector<std::optional<ModelCore::CommandOpenFrom>>{ModelCore::CommandOpenFrom::SideMenu}));
  // Closing directly adds one more event to the one from the button, and so makes two.
  vm->Close();
  EXPECT_EQ(events.size(), 2u);
}

}  // namespace
}  // namespace Korvane::Overlay
