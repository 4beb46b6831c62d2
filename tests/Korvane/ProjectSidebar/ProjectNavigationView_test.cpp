// The editor's navigation pane, offscreen: its entries follow the drawings, a click navigates and
// closes the pane while the selection waits for the editor to get there, and its keys.

#include "Korvane/ProjectSidebar/ProjectNavigationView.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

#include "AppLogic/Dialogs/ConfirmationDialogViewModel.h"
#include "AppLogic/Overlay/Items/Drawings/DrawingsSidebarViewModel.h"
#include "AppLogic/Overlay/NewSideMenu/ModelSpaceMenusTestSupport.h"
#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "Korvane/ProjectSidebar/ProjectMenuHeader.h"
#include "Platform.UI/ApplicationStyle.h"
#include "TestSupport/FakeEditorController.h"
#include "TestSupport/QtTestEnvironment.h"
#include "TestSupport/RecordingDialogs.h"

namespace Korvane::ProjectSidebar {
namespace {

using ModelCore::MTDrawingID;
using Overlay::MainToolKind;
using Overlay::Space;
using Overlay::Items::Drawings::DrawingItemsViewModel;

// The tools: the visualization tool asked for is written down, and runs when the test says.
class PaneTools : public Testing::FakeMainToolHandler {
public:
  bool ChangeToToolWithCommand(ModelCore::CommandType, std::optional<ModelCore::MTCommandContext>) override {
    ++visualizationAsked;
    return true;
  }
  void ChangeToDrawingExportTool(std::optional<ModelCore::CommandOpenFrom> from) override { drawingToolFrom = from; }
  int visualizationAsked = 0;
  std::optional<ModelCore::CommandOpenFrom> drawingToolFrom;
};

class ProjectNavigationViewTest : public Testing::QtTest {
protected:
  void SetUp() override {
    QtTest::SetUp();
    Preferences::UserPreferences::SetLocalSettings(std::make_shared<Preferences::MockLocalApplicationSettings>());
    Preferences::UserPreferences::SetNewSideMenuEnabled(true);
    List({Drawing("1", "Elevation"), Drawing("2", "Plan")});
  }
  void TearDown() override {
    view.reset();
    drawings.reset();
    navigation.reset();
    Preferences::UserPreferences::SetLocalSettings(nullptr);
    QtTest::TearDown();
  }
  static std::shared_ptr<ModelCore::MTDrawingItem> Drawing(const std::string& id, const std::string& title) {
    return std::make_shared<ModelCore::MTDrawingItem>(MTDrawingID{1, id}, title);
  }
  void List(std::vector<std::shared_ptr<ModelCore::MTDrawingItem>> items) {
    controller->ModelEditor->DesignDrawings()->SetDrawings(std::move(items));
    QApplication::processEvents();
  }
  void Show() {
    navigation = std::make_shared<Overlay::SpaceNavigation>([this]() -> std::shared_ptr<Overlay::IOverlayToolHandler> { return tools; },
                                                            controller, dialogs);
    navigation->AttachToolHandler(tools);
    tools->SetMainTool(MainToolKind::Default);
    drawings = DrawingItemsViewModel::Create<Overlay::Items::Drawings::DrawingsSidebarViewModel>(navigation, dialogs, controller);
    QApplication::processEvents();
    view = std::make_unique<ProjectNavigationView>();
    view->Initialize(navigation, drawings);
    view->resize(400, 600);
    view->show();
    view->SetIsPaneOpen(true);
    QApplication::processEvents();
  }
  // A picture of the pane in KORVANE_SCREENSHOT_DIR when it is set, to look at, in both themes:
  // "<name>-light.png" and "<name>-dark.png".
  void Shoot(const char* name) {
    const char* dir = std::getenv("KORVANE_SCREENSHOT_DIR");
    if (!dir) return;
    for (const auto theme : {App::ApplicationTheme::Light, App::ApplicationTheme::Dark}) {
      Platform::UI::ApplicationStyle::SetRequestedTheme(theme);
      QApplication::processEvents();
      view->Pane()->grab().save(QString::fromUtf8(dir) + "/" + name +
                                (theme == App::ApplicationTheme::Dark ? "-dark.png" : "-light.png"));
    }
    Platform::UI::ApplicationStyle::SetRequestedTheme(App::ApplicationTheme::Light);
  }
  QListWidget* List() const { return view->NavigationItemList(); }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (int i = 0; i < List()->count(); ++i) {
      QWidget* widget = List()->itemWidget(List()->item(i));
      names.push_back(view->DrawingRowView(i) ? "drawing" : widget->objectName().toStdString());
    }
    return names;
  }
  int Selected() const { return List()->selectedItems().isEmpty() ? -1 : List()->row(List()->selectedItems().front()); }
  void Click(int index) {
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, List()->visualItemRect(List()->item(index)).center());
    QApplication::processEvents();
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
    QApplication::processEvents();
  }

  std::shared_ptr<Testing::FakeEditorController> controller = std::make_shared<Testing::FakeEditorController>();
  std::shared_ptr<PaneTools> tools = std::make_shared<PaneTools>();
  std::shared_ptr<Testing::RecordingDialogs> dialogs = std::make_shared<Testing::RecordingDialogs>();
  std::shared_ptr<Overlay::SpaceNavigation> navigation;
  std::shared_ptr<Overlay::Items::Drawings::DrawingsSidebarViewModel> drawings;
  std::unique_ptr<ProjectNavigationView> view;
};

// The spaces, the header and the drawings; a click asks to go there and closes the pane, and its
// entry is selected only once the editor got there. The header only holds its buttons.
TEST_F(ProjectNavigationViewTest, AClickNavigatesAndTheSelectionWaitsForTheEditor) {
  Show();
  const std::vector<std::string> spaces = {"ProjectSidebar_ModelingButton", "ProjectSidebar_VisualizationButton", "ProjectMenuHeader"};
  std::vector<std::string> expected = spaces;
  expected.insert(expected.end(), {"drawing", "drawing"});
  EXPECT_EQ(Entries(), expected);
  EXPECT_EQ(Selected(), 0);
  Shoot("navigation-pane");

  Click(2);
  EXPECT_TRUE(view->IsPaneOpen()) << "the header does nothing";
  EXPECT_EQ(Selected(), 0);

  Click(1);
  EXPECT_FALSE(view->IsPaneOpen());
  EXPECT_EQ(tools->visualizationAsked, 1);
  EXPECT_EQ(Selected(), 0) << "not there yet";
  tools->SetMainTool(MainToolKind::Visualization);
  EXPECT_EQ(Selected(), 1);

  // A drawing that cannot open leaves the selection where the editor is.
  view->SetIsPaneOpen(true);
  controller->OpeningError = "no drawings here";
  Click(3);
  EXPECT_EQ(dialogs->Opened.size(), 1u);
  EXPECT_EQ(Selected(), 1);
  controller->OpeningError.reset();
  Click(4);
  EXPECT_EQ(controller->SpaceCalls.back(), "CreateAndOpenPaperspaceFromDrawing 2");
  EXPECT_EQ(Selected(), 4);
  // Renamed, the open drawing's row moves up, and stays the selected one.
  List({Drawing("1", "Elevation"), Drawing("2", "Aardvark")});
  ASSERT_EQ(List()->count(), 5);
  EXPECT_EQ(drawings->ProjectDrawingItems()[0]->Title(), "Aardvark");
  EXPECT_EQ(Selected(), 3);

  // The plus button closes the pane and starts a drawing from the pane.
  view->SetIsPaneOpen(true);
  tools->SetMainTool(MainToolKind::Default);
  view->Header()->PlusButton->click();
  EXPECT_FALSE(view->IsPaneOpen());
  EXPECT_EQ(tools->drawingToolFrom, ModelCore::CommandOpenFrom::ProjectSidebar);
}

// Collapsed, the header holds no drawings, also none added meanwhile; expanded, they come back in
// the list's order, the place shown selected again.
TEST_F(ProjectNavigationViewTest, CollapsingHidesTheDrawingsAndExpandingBringsThemBack) {
  Show();
  view->Header()->ExpandCollapseButton->click();
  EXPECT_FALSE(view->DrawingsHeaderItem().IsExpanded());
  EXPECT_EQ(List()->count(), 3);
  List({Drawing("1", "Elevation"), Drawing("2", "Plan"), Drawing("3", "Detail")});
  EXPECT_EQ(List()->count(), 3);
  EXPECT_TRUE(view->DrawingsHeaderItem().HasItems());
  view->Header()->ExpandCollapseButton->click();
  ASSERT_EQ(List()->count(), 6);
  std::vector<std::string> titles;
  for (int i = 3; i < 6; ++i) titles.push_back(drawings->ProjectDrawingItems()[i - 3]->Title());
  EXPECT_EQ(titles, (std::vector<std::string>{"Detail", "Elevation", "Plan"}));
  EXPECT_EQ(Selected(), 0);
  // A drawing removed leaves with its row.
  List({Drawing("1", "Elevation")});
  EXPECT_EQ(List()->count(), 4);
}

// F2 renames the focused drawing and Delete asks first, neither with Control; Tab goes through the
// spaces, the plus button and the first drawing; Control+Shift+backslash closes the pane.
TEST_F(ProjectNavigationViewTest, TheKeysOfThePane) {
  Show();
  List()->setFocus();
  List()->setCurrentRow(3, QItemSelectionModel::NoUpdate);
  Key(Qt::Key_F2, Qt::ControlModifier);
  EXPECT_FALSE(drawings->ProjectDrawingItems()[0]->IsRenaming());
  Key(Qt::Key_F2);
  EXPECT_TRUE(drawings->ProjectDrawingItems()[0]->IsRenaming());
  drawings->ProjectDrawingItems()[0]->EndRename();
  List()->setFocus();
  List()->setCurrentRow(4, QItemSelectionModel::NoUpdate);
  Key(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_TRUE(dialogs->Opened.empty());
  Key(Qt::Key_Backspace);
  EXPECT_EQ(dialogs->Opened.size(), 1u);

  List()->setCurrentRow(1, QItemSelectionModel::NoUpdate);
  Key(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), view->Header()->PlusButton);
  Key(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), List());
  EXPECT_EQ(List()->currentRow(), 3);
  Key(Qt::Key_Tab);
  EXPECT_EQ(List()->currentRow(), 0) << "round to the first stop";
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(List()->currentRow(), 3);
  EXPECT_EQ(Selected(), 0) << "moving the focus selects nothing";

  Key(Qt::Key_Backslash, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_FALSE(view->IsPaneOpen());
}

// Without the new side menu the pane stays empty.
TEST_F(ProjectNavigationViewTest, WithoutTheNewSideMenuThePaneStaysEmpty) {
  Preferences::UserPreferences::SetNewSideMenuEnabled(false);
  Show();
  EXPECT_EQ(List()->count(), 0);
}

}  // namespace
}  // namespace Korvane::ProjectSidebar
