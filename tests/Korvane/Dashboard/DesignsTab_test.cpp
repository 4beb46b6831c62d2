/*
 * Drives the designs tab through the DashboardTest fixture: what a tap on a design leads to, how
 * the card menu and multi-selection decide what can be opened, renamed or deleted, and how a drag
 * opens and fills folders. Each test starts the application with a few designs, lets the list
 * refreshes settle and then calls the page, its view models and the grid directly. A test that
 * navigates fetches the page pointer again, as it points at the frame's current content. Hover
 * delays run on a manual dispatcher and not in real time.
 */
#include "tests/Korvane/Dashboard/DashboardTestFixture.h"

namespace Korvane::Testing {
namespace {

TEST_F(DashboardTest, TapOutcomes) {
  Start(2, DashboardTab::Designs);
  Settle();
  auto* designs = Designs();
  ASSERT_NE(designs, nullptr);
  ASSERT_EQ(designs->GridView->model()->rowCount(), 2);

  // Opening suppresses both lists before the navigation starts.
  std::vector<bool> suppressedWhenLeaving;
  // The handler runs inside the click's own navigation, so the flags are read before the editor
  // replaces the dashboard. Other targets are skipped, and the vector stays empty if the editor is
  // never navigated to, which fails the comparison below.
  auto watch = app->RootFrame()->Navigating.Subscribe([&](Platform::UI::NavigatingCancelEventArgs& e) {
    if (e.SourcePageType != App::kEditorPage) return;
    suppressedWhenLeaving = {page->ViewModel().RecentsTabVM().ShouldSuppressDesignUpdates(),
                             page->ViewModel().DesignsTabVM().ShouldSuppressDesignUpdates()};
  });
  auto card = Dashboard::ViewModelOf(WorkspaceStorage::OrderedProjects().front());
  emit designs->GridView->clicked(designs->GridView->model()->index(0, 0));
  EXPECT_EQ(suppressedWhenLeaving, (std::vector<bool>{true, true}));
  EXPECT_EQ(CurrentPage(), App::kEditorPage);
  auto* editor = dynamic_cast<StandInPage*>(app->RootFrame()->Content());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(std::any_cast<ModelCore::MTProjectID>(editor->parameter), card->ProjectID());

  // Without an editor page the dashboard stays, and its lists follow the storage again.
  Platform::UI::Frame::UnregisterPageType(App::kEditorPage);
  // The click left the editor in the frame, so the dashboard is navigated to anew and the page
  // pointer fetched again before the next tap.
  App::NavigationHelper::NavigateToDashboardTab(*app->RootFrame(), DashboardTab::Designs);
  page = qobject_cast<DashboardPage*>(app->RootFrame()->Content());
  page->ViewModel().OnProjectTapped(card);
  EXPECT_EQ(CurrentPage(), App::kDashboardPage);
  EXPECT_FALSE(page->ViewModel().DesignsTabVM().ShouldSuppressDesignUpdates());

  // An incompatible or busy design shows its alert instead; an unknown unopenable design shows nothing.
  card->SetIsProcessing(true);
  page->ViewModel().OnProjectTapped(card);
  ASSERT_TRUE(ProcessEventsUntil([&] { return OpenDialog() != nullptr; }));
  EXPECT_EQ(DialogTitle(), Platform::UI::Tr("Dashboard.Sync.DesignBusyAlert.title"));
  App::DialogManager::DismissDialogs();
  // Busy is cleared first, so that the alert that follows can come from the compatibility alone.
  card->SetIsProcessing(false);
  card->SetCompatibility(ModelCore::ProjectCompatibility::NewerThanSupported);
  App::NavigationHelper::NavigateToUnopenableProjectDialog(*app->RootFrame(), card->ProjectID());
  ASSERT_TRUE(ProcessEventsUntil([&] { return OpenDialog() != nullptr; }));
  EXPECT_EQ(DialogTitle(), Platform::UI::Tr("Dashboard.Designs.IncompatibleDesignAlert.NewerThanSupported.title"));
  App::DialogManager::DismissDialogs();
  FlushDeferredDeletes();
  // A design that opens by the rules still never reopens from here: no open-fail loop.
  Platform::UI::Frame::RegisterPageType(App::kEditorPage, [] { return new StandInPage(); });
  card->SetCompatibility(ModelCore::ProjectCompatibility::Compatible);
  // The editor page is registered again and the design is compatible, so nothing but this path's
  // own rule keeps the dashboard in the frame.
  App::NavigationHelper::NavigateToUnopenableProjectDialog(*app->RootFrame(), card->ProjectID());
  EXPECT_EQ(CurrentPage(), App::kDashboardPage);
  App::NavigationHelper::NavigateToUnopenableProjectDialog(*app->RootFrame(), ModelCore::MTProjectID{"unknown"});
  FlushDeferredDeletes();
  EXPECT_EQ(OpenDialog(), nullptr);
}

TEST_F(DashboardTest, CardMenuSelectionAndPluralDelete) {
  Start(3, DashboardTab::Designs);
  Settle();
  auto* tab = Designs();
  ASSERT_NE(tab, nullptr);
  auto& vm = *tab->ViewModel();
  auto cardAt = [&](int row) { return tab->GridView->CardAtRow(row); };

  // With nothing selected the menu takes the card under it as the selection; in multi-selection,
  // below, it leaves the three selected cards as they are.
  tab->ContextMenuFor(cardAt(1));
  EXPECT_EQ(tab->SelectedCards(), (std::vector{cardAt(1)}));
  EXPECT_TRUE(tab->OpenMenuItem->isEnabled());
  EXPECT_TRUE(tab->RenameMenuItem->isEnabled());

  vm.SetIsMultiSelectEnabled(true);
  // Select without Clear adds each row to the selection, so the count reaches 3.
  for (int row = 0; row < 3; ++row) tab->GridView->selectionModel()->select(tab->GridView->model()->index(row, 0), QItemSelectionModel::Select);
  EXPECT_EQ(vm.MultiSelectCount(), 3);
  tab->ContextMenuFor(cardAt(2));
  EXPECT_EQ(tab->SelectedCards().size(), 3u);
  EXPECT_FALSE(tab->OpenMenuItem->isEnabled());
  EXPECT_FALSE(tab->RenameMenuItem->isEnabled());

  // Three selected minus row 0 leaves 2, the number the alert's title must show. Cancel then ends
  // the pending delete with all 3 designs still stored.
  tab->GridView->selectionModel()->select(tab->GridView->model()->index(0, 0), QItemSelectionModel::Deselect);
  auto deleting = tab->OnDeleteClick();
  ASSERT_TRUE(ProcessEventsUntil([&] { return OpenDialog() != nullptr; }));
  EXPECT_EQ(DialogTitle(), "Delete 2 items?");
  auto buttons = OpenDialog()->findChild<QWidget*>("ButtonsPanel")->findChildren<QPushButton*>();
  ASSERT_EQ(buttons.size(), 2);
  EXPECT_EQ(buttons[1]->text(), "Cancel");
  buttons[1]->click();
  Await(deleting);
  EXPECT_EQ(WorkspaceStorage::AllProjects().size(), 3u);

  // Escape leaves multi-selection; the Delete key with nothing selected asks nothing.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(tab->GridView, &escape);
  EXPECT_FALSE(vm.IsMultiSelectEnabled());
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QCoreApplication::sendEvent(tab->GridView, &del);
  FlushDeferredDeletes();
  EXPECT_EQ(OpenDialog(), nullptr);
}

TEST_F(DashboardTest, SimulatedDrags) {
  Start(2);
  Preferences::UserPreferences::SetIsProjectFoldersEnabledForTesting(true);
  WorkspaceStorage::AddLeafFolder("A");
  WorkspaceStorage::AddLeafFolder("A/B");
  // Navigating again gives a page built with the folder preference on; Start made its page while
  // it was off.
  app->RootFrame()->Navigate(App::kDashboardPage, DashboardTab::Designs);
  page = qobject_cast<DashboardPage*>(app->RootFrame()->Content());
  Settle();
  auto* tab = Designs();
  ASSERT_NE(tab, nullptr);
  ASSERT_TRUE(tab->CanDragItems());
  auto* grid = tab->GridView;
  ASSERT_EQ(grid->model()->rowCount(), 3);  // folder A, then the two designs
  auto folderA = grid->CardAtRow(0);
  auto design = grid->CardAtRow(1);

  auto manual = std::make_shared<ManualDispatcher>();
  auto real = Dispatcher::Current();
  // The manual dispatcher goes in after Settle, which waits in real time, and from here hover time
  // moves only through AdvanceBy. The guard puts the real one back on each way out, an ASSERT's
  // early return included.
  Dispatcher::SetCurrent(manual);
  struct Restore {
    std::shared_ptr<IDispatcher> d;
    ~Restore() { Dispatcher::SetCurrent(d); }
  } restore{real};

  // A folder over its own card: no caption, not accepted, never opened.
  std::unique_ptr<QMimeData> self(grid->DragItemsStarting({folderA}));
  grid->OnDragEnterCard(0);
  EXPECT_FALSE(grid->OnDragOverCard(0, self.get(), {10, 10}));
  EXPECT_FALSE(grid->DragCaption()->isVisible());
  manual->AdvanceBy(2000);
  EXPECT_TRUE(WorkspaceStorage::CurrentFolder().IsRoot());
  grid->OnDragCompleted(false);

  // A package from elsewhere carries nothing.
  QMimeData foreign;
  foreign.setData("application/x-korvane-dashboard-drag", "dashboard.dragItems");
  EXPECT_FALSE(grid->OnDragOverCard(0, &foreign, {10, 10}));
  grid->OnDropOnGrid(&foreign);

  // A design hovered over A for a second opens A; dropping on the grid then moves it there.
  std::unique_ptr<QMimeData> drag(grid->DragItemsStarting({design}));
  grid->OnDragEnterCard(0);
  EXPECT_TRUE(grid->OnDragOverCard(0, drag.get(), {10, 10}));
  EXPECT_EQ(grid->DragCaption()->text(), "Move into A");
  // 999 leaves the folder closed and one more makes 1000, which pins the delay from both sides.
  manual->AdvanceBy(999);
  EXPECT_TRUE(WorkspaceStorage::CurrentFolder().IsRoot());
  manual->AdvanceBy(1);
  EXPECT_EQ(WorkspaceStorage::CurrentFolder(), FolderPath("A"));
  grid->OnDropOnGrid(drag.get());
  grid->OnDragCompleted(true);
  auto moved = std::dynamic_pointer_cast<Dashboard::DashboardItemProjectViewModel>(design);
  EXPECT_EQ(moved->ParentFolder(), FolderPath("A"));

  // Leaving the card before the second is up cancels the opening.
  WorkspaceStorage::NavigateTo(FolderPath::Root());
  grid->OnDragEnterCard(0);
  // 500 before leaving plus 1000 after it passes the 1000 mark, so the folder would be open if
  // leaving had not stopped the wait.
  manual->AdvanceBy(500);
  grid->OnDragLeaveCard();
  manual->AdvanceBy(1000);
  EXPECT_TRUE(WorkspaceStorage::CurrentFolder().IsRoot());
}

}  // namespace
}  // namespace Korvane::Testing
