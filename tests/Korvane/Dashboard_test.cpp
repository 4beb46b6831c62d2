/*
 * Runs the dashboard in the real application: page, tabs, command bars, navigation pane, drags,
 * imports and learn content, over real design storage but with a test editor page and fake
 * launcher, pickers and analytics. DashboardTest sets up and clears the process-wide state; a test
 * calls Start first, as it fills `page`, and Settle before it reads a throttled list.
 * LearnContentTest adds the fake launcher and the recording tool. The free helpers build learn
 * items, and RecordingFrame takes the place of the frame where just the navigation request
 * matters.
 */
#include <fstream>
#include <QAbstractButton>
#include <QFontMetricsF>
#include <QAction>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>

#include "AppLogic/App/NavigationHelper.h"
#include "AppLogic/Dashboard/DashboardContentStore.h"
#include "AppLogic/ImportExport/ImportFilePicker.h"
#include "AppLogic/Sync/SyncController.h"
#include "AppLogic/Workspace/WorkspaceKernelInterop.h"
#include "AppLogic/Workspace/WorkspaceStorage.h"
#include "ModelCore/MTProjectVersion.h"
#include "AppLogic/Workspace/LegacyWorkspaceHandling.h"
#include "AppLogic/Workspace/WorkspaceStorageService.h"
#include "AppTestFixture.h"
#include "Core/ManualDispatcher.h"
#include "Korvane/Dashboard/DashboardPage.h"
#include "Korvane/Dashboard/DesignsTab.h"
#include "Korvane/Dashboard/LearnItemCard.h"
#include "Korvane/Dashboard/LearnItemGrid.h"
#include "Korvane/Dashboard/LearnTab.h"
#include "Korvane/Dashboard/NavigationPane.h"
#include "Korvane/Dashboard/RecentsTab.h"
#include "Korvane/Dashboard/SubLinksDialog.h"
#include "ModelCore/MTProjectStorage.h"
#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/BreadcrumbBar.h"
#include "Platform.UI/CommandBar.h"
#include "Platform.UI/Frame.h"
#include "Platform.UI/SplitView.h"
#include "Platform.UI/Texts.h"
#include "TestSupport/FakeLauncher.h"
#include "TestSupport/FakePickers.h"
#include "TestSupport/RecordingAnalyticsTool.h"
#include "UI.Controls/Dialogs/ConfirmDialog.h"

namespace Korvane::Tests {
namespace {

using Dashboard::DashboardPage;
using Dashboard::DashboardTab;
using Dashboard::DesignsTab;
using Workspace::FolderPath;
using Dashboard::RecentsTab;
using Workspace::WorkspaceStorage;

// The application with the real dashboard pages and design storage, and a signed-in user.
class DashboardTest : public AppTest {
protected:
  // The base goes first, then leftovers of an earlier test in this process are cleared before the
  // page types and the storage service for the launch are put in place.
  void SetUp() override {
    AppTest::SetUp();
    ResetStorage();
    DashboardPage::RegisterPageTypes();
    App::StartupServices::Current().WorkspaceStorage = std::make_shared<Workspace::WorkspaceStorageService>();
  }
  void TearDown() override {
    // Goes from the outside in: open dialogs, then the application, and its deferred deletes are
    // flushed before the page types and the storage state are taken away.
    App::DialogManager::DismissDialogs();
    // A picker set by a test may hold that test's locals by reference, and those are gone by the
    // time TearDown runs.
    App::NavigationHelper::SetImportFilePicker({});
    app.reset();
    FlushDeferredDeletes();
    for (const char* page : {RecentsTab::kPageType, DesignsTab::kPageType, Dashboard::LearnTab::kPageType})
      Platform::UI::Frame::UnregisterPageType(page);
    DashboardPage::ResetRememberedStateForTesting();
    Preferences::UserPreferences::SetIsProjectFoldersEnabledForTesting(false);
    ResetStorage();
    AppTest::TearDown();
  }
  // Clears the static storage state in one go. It needs no `app`, so the restart test can call it
  // between two applications in the middle of its run.
  static void ResetStorage() {
    WorkspaceStorage::ResetForTesting();
    Workspace::WorkspaceKernelInterop::ResetForTesting();
    ModelCore::MTProjectStorage::Reset();
    Sync::SyncController::SetInstance(nullptr);
  }

  // Launches signed in and shows the dashboard on `tab` with `designs` designs made through the storage.
  void Start(int designs, std::optional<std::any> parameter = std::nullopt) {
    // ASSERT macros need a function that returns void, so Start hands its result back through
    // `page`. Designs are made before the navigation, so a page asked for by parameter finds them
    // in storage.
    MakeApp();
    ASSERT_TRUE(Launch("-localLoginUser u1"));
    ASSERT_TRUE(ProcessEventsUntil([] { return WorkspaceStorage::IsInitialized(); }));
    for (int i = 0; i < designs; ++i) Create("Design " + std::to_string(i));
    // Without a parameter the page that the launch opened is kept; with one a new page replaces
    // it, so `page` is read from the frame after this and not before.
    if (parameter) app->RootFrame()->Navigate(App::kDashboardPage, *parameter);
    page = qobject_cast<DashboardPage*>(app->RootFrame()->Content());
    ASSERT_NE(page, nullptr);
    app->MainWindow()->resize(1300, 860);
    FlushDeferredDeletes();
  }
  // Makes one design and returns once the storage lists it under `title`. It returns a value, so
  // it checks with EXPECT, where an ASSERT would not compile.
  ModelCore::MTProjectID Create(const std::string& title) {
    auto id = Await(WorkspaceStorage::CreateWorkspace(true));
    EXPECT_TRUE(id);
    // Its document, as the editor writes it once the design is made: a restart keeps it.
    std::ofstream(Workspace::LegacyWorkspaceHandling::GetProjectFolderPath(*id) / "workspace")
        << ModelCore::MTProjectVersion::HeaderLine(5);
    WorkspaceStorage::RenameWorkspace(*id, title);
    // Asks contains first, so `at` is not called for an id that is not listed yet. The title is
    // compared too, so the wait covers the rename as well as the design.
    auto listed = [&] {
      const auto& all = WorkspaceStorage::AllProjects();
      return all.contains(*id) && all.at(*id)->Title() == title;
    };
    EXPECT_TRUE(ProcessEventsUntil(listed));
    return *id;
  }
  // Lets the throttled list refreshes run.
  void Settle() { ProcessEventsUntil([] { return false; }, 1200); }
  // Null while another tab is shown, so tests check it before use.
  DesignsTab* Designs() { return page->ShownDesignsTab(); }
  Platform::UI::ContentDialog* OpenDialog() { return Platform::UI::ContentDialog::OpenDialogIn(app->MainWindow()); }
  // Reads confirm dialogs alone: with no dialog open, or one of another type such as
  // SubLinksDialog, the cast gives null and the title is empty.
  QString DialogTitle() {
    auto* dialog = qobject_cast<UI::Controls::ConfirmDialog*>(OpenDialog());
    return dialog ? dialog->TitleBlock->text() : QString();
  }

  // Raw pointer to the frame's content, set by Start. A navigation puts another page into the
  // frame, so a test that navigates to the dashboard must fetch it again.
  DashboardPage* page = nullptr;
};

TEST_F(DashboardTest, ASignedInUserStartsOnRecentsAndNavigationParametersPickTheTab) {
  Start(3);
  EXPECT_EQ(CurrentPage(), App::kDashboardPage);
  EXPECT_EQ(page->ViewModel().ActiveTab(), DashboardTab::Recents);
  ASSERT_NE(page->ShownRecentsTab(), nullptr);
  Settle();
  EXPECT_EQ(page->ShownRecentsTab()->RecentDesigns->model()->rowCount(), 3);

  struct Case {
    const char* name;
    std::any parameter;
    DashboardTab tab;
  };
  App::NavigationHelper::NavigateToDashboardsLastOpenedTab(*app->RootFrame());  // nothing left yet: the new page's tab
  EXPECT_EQ(qobject_cast<DashboardPage*>(app->RootFrame()->Content())->ViewModel().ActiveTab(), DashboardTab::Recents);
  // The rows build on each other: "last tab" expects Designs because the row above it left the
  // designs tab open.
  for (const auto& c : std::vector<Case>{{"designs", DashboardTab::Designs, DashboardTab::Designs},
                                         {"last tab", App::NavigationHelper::LastDashboardTab{}, DashboardTab::Designs},
                                         {"recents", DashboardTab::Recents, DashboardTab::Recents},
                                         {"anything else keeps the new page's tab", std::string("x"), DashboardTab::Recents}}) {
    SCOPED_TRACE(c.name);
    app->RootFrame()->Navigate(App::kDashboardPage, c.parameter);
    page = qobject_cast<DashboardPage*>(app->RootFrame()->Content());
    EXPECT_EQ(page->ViewModel().ActiveTab(), c.tab);
    EXPECT_EQ(page->ShownDesignsTab() != nullptr, c.tab == DashboardTab::Designs);
    EXPECT_EQ(page->GetActiveTabDebugName(), c.tab == DashboardTab::Designs ? "Designs" : "Recents");
  }
  // The three learn tabs share one page, given the learn view model on its sub-type.
  for (auto [tab, subType] : {std::pair{DashboardTab::Tutorials, Dashboard::LearnSubtype::Tutorials},
                              std::pair{DashboardTab::Stories, Dashboard::LearnSubtype::Stories}}) {
    Await(page->HandleNavMenuItemClick(tab));
    ASSERT_NE(page->ShownLearnTab(), nullptr);
    EXPECT_EQ(page->ShownLearnTab()->ViewModel(), page->ViewModel().LearnTab());
    EXPECT_EQ(page->ViewModel().LearnTabVM().ActiveSubType(), subType);
    EXPECT_EQ(page->ShownLearnTab()->RootFrame(), app->RootFrame());
  }
  // Stories is still the shown tab here, and on a learn tab there are no designs to create or
  // select.
  EXPECT_FALSE(page->NewDesignCommand->isEnabled());
  EXPECT_FALSE(page->MultiSelectCommand->isEnabled());
}

TEST_F(DashboardTest, TapOutcomes) {
  Start(2, DashboardTab::Designs);
  Settle();
  auto* designs = Designs();
  ASSERT_NE(designs, nullptr);
  ASSERT_EQ(designs->GridView->model()->rowCount(), 2);

  // Opening suppresses both lists before the navigation starts.
  std::vector<bool> suppressedWhenLeaving;
  // Called while the click's navigation is under way, so it sees the flags as they are before the
  // page is left. It looks at the editor target alone; with no such navigation the vector stays
  // empty and the check for two trues fails.
  auto watch = app->RootFrame()->Navigating.Subscribe([&](Platform::UI::NavigatingCancelEventArgs& e) {
    if (e.SourcePageType != App::kEditorPage) return;
    suppressedWhenLeaving = {page->ViewModel().RecentsTabVM().ShouldSuppressDesignUpdates(),
                             page->ViewModel().DesignsTabVM().ShouldSuppressDesignUpdates()};
  });
  auto card = WorkspaceStorage::OrderedProjects().front();
  emit designs->GridView->clicked(designs->GridView->model()->index(0, 0));
  EXPECT_EQ(suppressedWhenLeaving, (std::vector<bool>{true, true}));
  EXPECT_EQ(CurrentPage(), App::kEditorPage);
  auto* editor = dynamic_cast<StandInPage*>(app->RootFrame()->Content());
  ASSERT_NE(editor, nullptr);
  // Confirms that row 0 of the grid is the first of OrderedProjects; any_cast would throw if the
  // parameter were not a project id.
  EXPECT_EQ(std::any_cast<ModelCore::MTProjectID>(editor->parameter), card->ProjectID());

  // Without an editor page the dashboard stays, and its lists follow the storage again.
  Platform::UI::Frame::UnregisterPageType(App::kEditorPage);
  // The frame still holds the editor from the click, so the dashboard is brought back and `page`
  // renewed.
  App::NavigationHelper::NavigateToDashboardTab(*app->RootFrame(), DashboardTab::Designs);
  page = qobject_cast<DashboardPage*>(app->RootFrame()->Content());
  // With no editor type registered the navigation cannot succeed, and the suppression that goes
  // before it has to be taken back. Left on, the lists would ignore storage changes on a page that
  // stays in view.
  page->ViewModel().OnProjectTapped(card);
  EXPECT_EQ(CurrentPage(), App::kDashboardPage);
  EXPECT_FALSE(page->ViewModel().DesignsTabVM().ShouldSuppressDesignUpdates());

  // An incompatible or busy design shows its alert instead; an unknown unopenable design shows nothing.
  card->SetIsProcessing(true);
  page->ViewModel().OnProjectTapped(card);
  ASSERT_TRUE(ProcessEventsUntil([&] { return OpenDialog() != nullptr; }));
  EXPECT_EQ(DialogTitle(), Platform::UI::Tr("Dashboard.Sync.DesignBusyAlert.title"));
  App::DialogManager::DismissDialogs();
  // Busy is reset before the compatibility changes, so each alert title can have just one cause.
  card->SetIsProcessing(false);
  card->SetCompatibility(ModelCore::ProjectCompatibility::NewerThanSupported);
  App::NavigationHelper::NavigateToUnopenableProjectDialog(*app->RootFrame(), card->ProjectID());
  ASSERT_TRUE(ProcessEventsUntil([&] { return OpenDialog() != nullptr; }));
  EXPECT_EQ(DialogTitle(), Platform::UI::Tr("Dashboard.Designs.IncompatibleDesignAlert.NewerThanSupported.title"));
  App::DialogManager::DismissDialogs();
  FlushDeferredDeletes();
  // A design that opens by the rules still never reopens from here: no open-fail loop.
  Platform::UI::Frame::RegisterPageType(App::kEditorPage, [] { return new StandInPage(); });
  // Editor page and compatibility are both put right before this call, so a failure to open cannot
  // be what keeps the dashboard.
  card->SetCompatibility(ModelCore::ProjectCompatibility::Compatible);
  App::NavigationHelper::NavigateToUnopenableProjectDialog(*app->RootFrame(), card->ProjectID());
  EXPECT_EQ(CurrentPage(), App::kDashboardPage);
  App::NavigationHelper::NavigateToUnopenableProjectDialog(*app->RootFrame(), ModelCore::MTProjectID{"unknown"});
  FlushDeferredDeletes();
  EXPECT_EQ(OpenDialog(), nullptr);
}

TEST_F(DashboardTest, TwoImportClicksStartOneImport) {
  // The application's import picker over a platform picker the test answers.
  auto platform = std::make_shared<Testing::ScriptedFileOpenPicker>();
  // Held outside the factory, so a picker outlives the call that made it while its answer is still
  // pending.
  std::shared_ptr<ImportExport::ImportFilePicker> picker;
  Start(0);
  // The factory builds a new picker per import, all over the same scripted platform picker, whose
  // PickCount therefore counts across them.
  App::NavigationHelper::SetImportFilePicker([&] {
    picker = std::make_shared<ImportExport::ImportFilePicker>(platform);
    return picker->PickSingleFileAsync();
  });
  // Two clicks and one direct call without a file, with no wait in between: the first starts the
  // import and the other two must not ask for a file again.
  page->ImportCommand->trigger();
  page->ImportCommand->trigger();
  page->ImportFileAsync(std::nullopt);
  EXPECT_EQ(platform->PickCount, 1);
  EXPECT_TRUE(page->IsImporting());
  EXPECT_FALSE(page->ImportCommand->isEnabled());
  platform->Cancel();
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->IsImporting(); }));
  EXPECT_EQ(CurrentPage(), App::kDashboardPage);  // cancelled: nowhere to go
  page->ImportCommand->trigger();
  // A second pick shows that a cancelled import lets the next one start; it is cancelled as well,
  // so that no pick is left open at the end.
  EXPECT_EQ(platform->PickCount, 2);
  platform->Cancel();
}

TEST_F(DashboardTest, ImportWithoutAFileOpensTheApplicationsPicker) {
  // The application's own picker: a file dialog over the window for the importable types.
  Start(0);
  page->ImportCommand->trigger();
  QFileDialog* dialog = nullptr;
  // The condition stores what it finds, so `dialog` is set once the wait succeeds. Being found is
  // not enough, it must also be visible.
  ASSERT_TRUE(ProcessEventsUntil([&] { return (dialog = app->MainWindow()->findChild<QFileDialog*>()) && dialog->isVisible(); }));
  EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
  // The filter spells out both cases of each letter, so that .step and .STEP match also where
  // patterns are case-sensitive.
  EXPECT_TRUE(dialog->nameFilters().join(' ').contains("*.[sS][tT][eE][pP]")) << dialog->nameFilters().join(' ').toStdString();
  EXPECT_TRUE(page->IsImporting());
  dialog->reject();
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->IsImporting(); }));
  EXPECT_EQ(CurrentPage(), App::kDashboardPage);  // cancelled: nowhere to go
}

TEST_F(DashboardTest, CommandBarsPerTabAndProjectFolders) {
  Start(1);
  EXPECT_EQ(page->BreadcrumbBar, nullptr);  // folders off
  EXPECT_EQ(page->NewFolderButton, nullptr);
  struct Case {
    DashboardTab tab;
    bool newDesign, newFolder;
  };
  // Each flag covers two commands: newDesign also stands for import, newFolder also for
  // multi-select. Recents enables 2 of the 4, Designs all 4 and Stories none.
  for (const auto& c : std::vector<Case>{{DashboardTab::Recents, true, false}, {DashboardTab::Designs, true, true}, {DashboardTab::Stories, false, false}}) {
    SCOPED_TRACE(static_cast<int>(c.tab));
    Await(page->HandleNavMenuItemClick(c.tab));
    EXPECT_EQ(page->NewDesignCommand->isEnabled(), c.newDesign);
    EXPECT_EQ(page->ImportCommand->isEnabled(), c.newDesign);
    EXPECT_EQ(page->NewFolderCommand->isEnabled(), c.newFolder);
    EXPECT_EQ(page->MultiSelectCommand->isEnabled(), c.newFolder);
  }
  EXPECT_EQ(DashboardPage::MultiSelectLabel(0), "Cancel");
  EXPECT_EQ(DashboardPage::MultiSelectLabel(3), "3 selected");

  Preferences::UserPreferences::SetIsProjectFoldersEnabledForTesting(true);
  auto folder = WorkspaceStorage::AddLeafFolder("A");
  WorkspaceStorage::AddLeafFolder("A/B");
  // The page from Start has neither breadcrumb nor folder button, so a new one is navigated to
  // once the preference is on.
  app->RootFrame()->Navigate(App::kDashboardPage, DashboardTab::Designs);
  page = qobject_cast<DashboardPage*>(app->RootFrame()->Content());
  ASSERT_NE(page->BreadcrumbBar, nullptr);
  ASSERT_NE(page->NewFolderButton, nullptr);
  EXPECT_TRUE(page->BreadcrumbBar->Items().isEmpty());
  WorkspaceStorage::NavigateTo(FolderPath("A/B"));
  EXPECT_EQ(page->BreadcrumbBar->Items(), (QStringList{"Designs", "A", "B"}));
  // Collapse: 527 leaves the breadcrumb 279 beside the full bar; 528 leaves 280.
  page->OnCommandBarContainerSizeChanged(527);
  // Both numbers put the full bar at 248, and 280 is the least the breadcrumb must keep: 527 - 248
  // = 279 collapses the bar, 528 - 248 = 280 does not.
  EXPECT_TRUE(page->ViewModel().IsCommandBarCollapsed());
  EXPECT_TRUE(page->CommandBar->IsCollapsed());
  page->OnCommandBarContainerSizeChanged(528);
  EXPECT_FALSE(page->ViewModel().IsCommandBarCollapsed());
  // Entry 0 is the tab's own name, which leads to the root; entries 1 and 2 are the folders A and
  // B.
  page->BreadcrumbBar->ItemClicked.Raise(0);
  EXPECT_TRUE(WorkspaceStorage::CurrentFolder().IsRoot());
  (void)folder;

  // Multi-select replaces the command bar; its label counts the selection.
  page->MultiSelectCommand->trigger();
  // isHidden asks for the widget's own flag, while isVisible would also depend on its window being
  // shown.
  EXPECT_TRUE(page->CommandBarContainer->isHidden());
  EXPECT_FALSE(page->MultiSelectCommandBar->isHidden());
  page->CancelSelectCommand->trigger();
  EXPECT_FALSE(page->CommandBarContainer->isHidden());
}

TEST_F(DashboardTest, PaneWidthRulesAndGrip) {
  Start(0);
  struct Case {
    int viewWidth;
    double requested, expected;
  };
  // Expected is max(240, min(requested, viewWidth - 500)): at 1000 a request of 600 is cut to 500
  // and one of 100 raised to 240. At 740 exactly 240 is left, at 700 just 200, and the minimum
  // wins.
  for (const auto& c : std::vector<Case>{{1000, 400, 400}, {1000, 600, 500}, {1000, 100, 240}, {700, 400, 240}, {740, 400, 240}}) {
    SCOPED_TRACE(std::to_string(c.viewWidth) + " " + std::to_string(c.requested));
    page->NavView->resize(c.viewWidth, 600);
    page->SetPaneWidth(c.requested);
    EXPECT_EQ(page->NavView->OpenPaneLength(), c.expected);
  }
  page->NavView->resize(700, 600);
  // Starts from a closed pane in a view too narrow for inline, so the first click opens it as an
  // overlay and the second closes it.
  page->NavView->SetIsPaneOpen(false);
  page->OnHamburgerClick();
  EXPECT_EQ(page->NavView->GetDisplayMode(), Platform::UI::SplitView::DisplayMode::Overlay);
  page->OnHamburgerClick();
  EXPECT_FALSE(page->NavView->IsPaneOpen());

  page->NavView->resize(1200, 600);
  page->OnHamburgerClick();
  EXPECT_EQ(page->NavView->GetDisplayMode(), Platform::UI::SplitView::DisplayMode::Inline);
  // At 1200 the limit is 700 and 600 is granted; at 900 it is 400, so the width is cut by the
  // resize without SetPaneWidth being called again.
  page->SetPaneWidth(600);
  page->NavView->resize(900, 600);  // shrinking re-clamps so the content keeps 500
  EXPECT_EQ(page->NavView->OpenPaneLength(), 400);
  page->NavView->resize(700, 600);  // too narrow for inline: closed at 240
  EXPECT_FALSE(page->NavView->IsPaneOpen());
  EXPECT_EQ(page->NavView->OpenPaneLength(), 240);
  // The view has room for an inline pane again, yet one that narrowing closed stays closed.
  page->NavView->resize(900, 600);
  EXPECT_FALSE(page->NavView->IsPaneOpen());

  page->SetPaneWidth(300);
  // The grip works on the distance from where it was pressed: 300 + (135.7 - 100) = 335.7, and the
  // fraction is dropped. After the release a move has no starting point and must leave the width
  // alone.
  page->OnResizeGripPressed(100);
  page->OnResizeGripMoved(135.7);  // whole pixels only
  EXPECT_EQ(page->NavView->OpenPaneLength(), 335);
  page->OnResizeGripReleased(true);
  page->OnResizeGripMoved(400);  // no drag: ignored
  EXPECT_EQ(page->NavView->OpenPaneLength(), 335);
  // The resize cursor over the grip (kept while it holds the pointer in a drag), the arrow elsewhere.
  EXPECT_EQ(page->ResizeGrip->cursor().shape(), Qt::SizeHorCursor);
  EXPECT_EQ(page->ContentRoot->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(page->PaneRoot->cursor().shape(), Qt::ArrowCursor);

  // The indent gives way as the second argument shrinks: with 3 first it is 48 at 200 but 32 at
  // 170, and with 2 first it is gone at 100.
  EXPECT_EQ(Dashboard::IndentPanel::IndentFor(3, 170), 32);
  EXPECT_EQ(Dashboard::IndentPanel::IndentFor(3, 200), 48);
  EXPECT_EQ(Dashboard::IndentPanel::IndentFor(2, 100), 0);
}

TEST_F(DashboardTest, CardMenuSelectionAndPluralDelete) {
  Start(3, DashboardTab::Designs);
  Settle();
  auto* tab = Designs();
  ASSERT_NE(tab, nullptr);
  auto& vm = *tab->ViewModel();
  auto cardAt = [&](int row) { return tab->GridView->CardAtRow(row); };

  // Nothing is selected yet, so the menu takes the card it was opened on. One selected card is
  // what Open and Rename need, hence both are enabled.
  tab->ContextMenuFor(cardAt(1));
  EXPECT_EQ(tab->SelectedCards(), (std::vector{cardAt(1)}));
  EXPECT_TRUE(tab->OpenMenuItem->isEnabled());
  EXPECT_TRUE(tab->RenameMenuItem->isEnabled());

  vm.SetIsMultiSelectEnabled(true);
  for (int row = 0; row < 3; ++row) tab->GridView->selectionModel()->select(tab->GridView->model()->index(row, 0), QItemSelectionModel::Select);
  EXPECT_EQ(vm.MultiSelectCount(), 3);
  // The menu opens on a card that is already part of the selection and must not shrink it to that
  // one card.
  tab->ContextMenuFor(cardAt(2));
  EXPECT_EQ(tab->SelectedCards().size(), 3u);
  EXPECT_FALSE(tab->OpenMenuItem->isEnabled());
  EXPECT_FALSE(tab->RenameMenuItem->isEnabled());

  tab->GridView->selectionModel()->select(tab->GridView->model()->index(0, 0), QItemSelectionModel::Deselect);
  // The task stays pending while the alert waits for an answer, so it is kept and awaited only
  // after the click on Cancel.
  auto deleting = tab->OnDeleteClick();
  ASSERT_TRUE(ProcessEventsUntil([&] { return OpenDialog() != nullptr; }));
  EXPECT_EQ(DialogTitle(), "Delete 2 items?");
  // The buttons are taken by position within the named panel, so their order is part of what is
  // checked.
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
  // Folders were switched on and added after Start, so a new page is navigated to, and Settle then
  // lets the grid list folder A; A/B is nested and does not appear at the root.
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
  // Hover time is taken over only after Settle, which works in real time. From here the opening
  // delay moves by AdvanceBy alone.
  Dispatcher::SetCurrent(manual);
  // Puts the real dispatcher back when the test body ends, also on an ASSERT's early return, and
  // before TearDown takes the application down.
  struct Restore {
    std::shared_ptr<IDispatcher> d;
    ~Restore() { Dispatcher::SetCurrent(d); }
  } restore{real};

  // A folder over its own card: no caption, not accepted, never opened.
  std::unique_ptr<QMimeData> self(grid->DragItemsStarting({folderA}));
  // The test owns the mime data that DragItemsStarting returns. Each drag here starts with that
  // call, then enters a card, and ends with OnDragCompleted before the next one begins.
  grid->OnDragEnterCard(0);
  EXPECT_FALSE(grid->OnDragOverCard(0, self.get(), {10, 10}));
  EXPECT_FALSE(grid->DragCaption()->isVisible());
  // 2000 is twice the delay that opens a folder, so a started wait would have run out.
  manual->AdvanceBy(2000);
  EXPECT_TRUE(WorkspaceStorage::CurrentFolder().IsRoot());
  grid->OnDragCompleted(false);

  // A package from elsewhere carries nothing.
  QMimeData foreign;
  // The package has a drag format and payload and is still refused, so acceptance does not follow
  // from the mime data alone.
  foreign.setData("application/x-korvane-dashboard-drag", "dashboard.dragItems");
  EXPECT_FALSE(grid->OnDragOverCard(0, &foreign, {10, 10}));
  grid->OnDropOnGrid(&foreign);

  // A design hovered over A for a second opens A; dropping on the grid then moves it there.
  std::unique_ptr<QMimeData> drag(grid->DragItemsStarting({design}));
  grid->OnDragEnterCard(0);
  EXPECT_TRUE(grid->OnDragOverCard(0, drag.get(), {10, 10}));
  EXPECT_EQ(grid->DragCaption()->text(), "Move into A");
  // 999 must not be enough and 1000 must: the two steps pin the delay on both sides.
  manual->AdvanceBy(999);
  EXPECT_TRUE(WorkspaceStorage::CurrentFolder().IsRoot());
  manual->AdvanceBy(1);
  EXPECT_EQ(WorkspaceStorage::CurrentFolder(), FolderPath("A"));
  // Folder A is now the current one, so a drop on the grid and not on a card is what moves the
  // design there. `design` shares ownership of its view model, which can therefore still be asked
  // for its folder after the lists have changed.
  grid->OnDropOnGrid(drag.get());
  grid->OnDragCompleted(true);
  auto moved = std::dynamic_pointer_cast<Dashboard::DashboardItemProjectViewModel>(design);
  EXPECT_EQ(moved->ParentFolder(), FolderPath("A"));

  // Leaving the card before the second is up cancels the opening.
  WorkspaceStorage::NavigateTo(FolderPath::Root());
  grid->OnDragEnterCard(0);
  manual->AdvanceBy(500);
  grid->OnDragLeaveCard();
  // In sum 1500 since entering, well past 1000, so a wait that leaving had failed to stop would
  // show here.
  manual->AdvanceBy(1000);
  EXPECT_TRUE(WorkspaceStorage::CurrentFolder().IsRoot());
}

// A banner's whole text shows, on one line where it fits and wrapped where the card is narrow;
// the pill holds the text and stays on the thumbnail.
TEST(DashboardItemTest, TheBannerHoldsItsWholeText) {
  using Dashboard::DashboardItem;
  const QFont font = DashboardItem::BannerFont(QFont());
  const QFontMetricsF metrics(font);
  const QString texts[] = {"!  Cannot be opened", "i  Update available", "!  Download failed",
                           "!  Diese Konstruktion kann mit dieser Version nicht geöffnet werden"};
  // From narrow to wide, so long text is laid out in little room as well as in plenty; the height
  // is three quarters of the width, 90 for 120.
  for (int width : {120, 180, 236, 240, 333, 480}) {
    // The thumbnail starts at 10, 20 and not at the origin, so a layout that left the offset out
    // would fall outside it.
    const QRect thumb(10, 20, width, width * 3 / 4);
    for (const auto& label : texts) {
      SCOPED_TRACE(std::to_string(width) + " " + label.toStdString());
      const auto banner = DashboardItem::LayOutBanner(font, label, thumb);
      // Measured with the banner's own text flags, as other flags could wrap differently and make
      // the comparison worthless. The 0.01 takes up rounding in the floating-point measures.
      const QRectF drawn = metrics.boundingRect(QRectF(banner.Text), DashboardItem::kBannerTextFlags, label);
      EXPECT_LE(drawn.width(), banner.Text.width() + 0.01);
      EXPECT_LE(drawn.height(), banner.Text.height() + 0.01);
      EXPECT_TRUE(banner.Pill.contains(banner.Text));
      EXPECT_TRUE(thumb.contains(banner.Pill));
      // One line whenever the text fits on one.
      if (metrics.horizontalAdvance(label) <= thumb.width() - 32) {
        // A label is expected on one line if it fits the thumbnail's width less 32, which is 88 of
        // 120. Being lower than two line spacings rules out a second line without fixing the exact
        // height.
        EXPECT_LT(banner.Text.height(), 2 * metrics.lineSpacing());
      }
    }
  }
}

// ---- Learn content ----

using Dashboard::DashboardAction;
using Dashboard::DashboardContentItem;
using Dashboard::DashboardContentStore;
using Dashboard::DashboardLocalizableString;
using Dashboard::DashboardModalItem;
using Dashboard::LearnItemCard;
using Dashboard::LearnTab;
using Dashboard::SubLinksDialog;
using ItemId = DashboardContentItem::ItemId;
using ItemTheme = DashboardContentItem::ItemTheme;

// Builds an action with its address in the field that belongs to the type: YoutubeURL for an
// online video, Url for the others. Tasks are given no address and leave Url empty.
DashboardAction LearnAction(DashboardAction::ActionType type, std::string url = {}) {
  DashboardAction action;
  action.Type = type;
  (type == DashboardAction::ActionType::OnlineVideo ? action.YoutubeURL : action.Url) = std::move(url);
  return action;
}

// Links made here share one subtitle; an empty image name means the link shows no image.
DashboardModalItem LearnLink(std::string titleKey, DashboardAction action, std::string imageName = {}) {
  DashboardModalItem link;
  link.Title = DashboardLocalizableString{std::move(titleKey)};
  link.Subtitle = DashboardLocalizableString{"Learn.BeginnersCourse2.subtitle"};
  link.ImageName = std::move(imageName);
  link.Action = std::move(action);
  return link;
}

// A course with sub-links: a titled section with a video and an onboarding link, and an
// untitled one with a link without image.
DashboardContentItem CourseWithSubLinks() {
  // The item gets no Action, so what it does comes from ModalContent. Its Light theme makes the
  // title white, which the card test relies on.
  DashboardContentItem item;
  item.Id = ItemId::TutorialBeginnersCourse2;
  item.Type = DashboardContentItem::ItemType::Tutorial;
  item.PresentedOn = DashboardContentItem::ItemPresentedOn::Courses;
  item.Theme = ItemTheme::Light;
  item.Title = DashboardLocalizableString{"Learn.BeginnersCourse2.title"};
  item.Subtitle = DashboardLocalizableString{"Learn.BeginnersCourse2.subtitle"};
  item.ImageName = "Learn/beginners-course2";
  Dashboard::DashboardModalContent modal;
  // Order counts: the dialog test addresses the links as 0 to 2 across both sections, and the
  // sections by position.
  modal.Sections.push_back({DashboardLocalizableString{"Learn.BeginnersCourse2.Section.sketching"},
                            {LearnLink("Link.video", LearnAction(DashboardAction::ActionType::OnlineVideo, "https://example.org/v"),
                                       "Learn/link-video"),
                             LearnLink("Link.restart", LearnAction(DashboardAction::ActionType::OnboardingTask))}});
  modal.Sections.push_back({std::nullopt, {LearnLink("Link.page", LearnAction(DashboardAction::ActionType::Url, "https://example.org/p"))}});
  item.ModalContent = modal;
  return item;
}

// Takes a navigation request and records it without showing a page. Entry i of `pages` belongs to
// entry i of `parameters`; the transition is dropped, and the answer is always success.
struct RecordingFrame : App::INavigationFrame {
  bool Navigate(const std::string& page, std::any parameter, App::NavigationTransition) override {
    pages.push_back(page);
    parameters.push_back(std::move(parameter));
    return true;
  }
  std::string CurrentSourcePageType() const override { return pages.empty() ? "" : pages.back(); }
  std::vector<std::string> pages;
  std::vector<std::any> parameters;
};

class LearnContentTest : public DashboardTest {
protected:
  void SetUp() override {
    DashboardTest::SetUp();
    Platform::AppModel::Launcher::SetCurrent(launcher);
  }
  void TearDown() override {
    Platform::AppModel::Launcher::SetCurrent(nullptr);
    // The theme is process-wide and a test ends with whatever its last row set, so it goes back to
    // light here.
    Platform::UI::ApplicationStyle::SetRequestedTheme(App::ApplicationTheme::Light);
    DashboardTest::TearDown();
  }
  void StartRecording() {
    // Called after Start, so that events of the launch stay out of the lists the tests compare in
    // full. The launcher is set once more, as start-up lies in between.
    Analytics::AnalyticsHelper::SetAnalyticsDelegate(tool);
    Platform::AppModel::Launcher::SetCurrent(launcher);
  }
  std::vector<std::string> EventNames() const {
    std::vector<std::string> names;
    for (const auto& e : tool->events) names.push_back(e.Name());
    return names;
  }
  // Both belong to the fixture object, which GoogleTest makes anew for each test, so their lists
  // start empty.
  std::shared_ptr<Platform::AppModel::Fakes::FakeLauncher> launcher = std::make_shared<Platform::AppModel::Fakes::FakeLauncher>();
  std::shared_ptr<Analytics::Testing::RecordingAnalyticsTool> tool = std::make_shared<Analytics::Testing::RecordingAnalyticsTool>();
};

TEST_F(LearnContentTest, CardWidthsColoursAndImages) {
  struct Width {
    double content, slot;
  };
  // The rows fit a slot of card plus a gap of 12. Content plus 12 divided by 317 gives the column
  // count, at least 1, and the slot is the rounded-down share: 622 gives 634 / 2 = 317, 1000 gives
  // 1012 / 3 = 337, 1280 gives 1292 / 4 = 323, while 200 stays one column of 212.
  for (const auto& c : std::vector<Width>{{200, 212}, {0, 12}, {305, 317}, {622, 317}, {1000, 337}, {1280, 323}})
    EXPECT_EQ(LearnTab::CalculateCardWidth(c.content), c.slot) << c.content;

  struct Colours {
    App::ApplicationTheme app;
    ItemTheme item;
    QColor title, label;
  };
  const QColor black(0, 0, 0), white(255, 255, 255), label40(0, 0, 0, 0x66), label80(255, 255, 255, 0xCC);
  // Auto follows the application; an item's own theme overrides it, so Dark in a dark application
  // gives black where Auto gives white.
  for (const auto& c : std::vector<Colours>{{App::ApplicationTheme::Light, ItemTheme::Auto, black, label40},
                                            {App::ApplicationTheme::Dark, ItemTheme::Auto, white, label80},
                                            {App::ApplicationTheme::Dark, ItemTheme::Dark, black, label40},
                                            {App::ApplicationTheme::Light, ItemTheme::Light, white, label80}}) {
    Platform::UI::ApplicationStyle::SetRequestedTheme(c.app);
    EXPECT_EQ(LearnItemCard::GetTitleColor(c.item), c.title);
    EXPECT_EQ(LearnItemCard::GetCardTypeTextColor(c.item), c.label);
  }

  struct Image {
    App::ApplicationTheme app;
    const char* name;
    const char* uri;
    bool found;
  };
  // bracket-mount has one address for both themes, story-foundations one for each with a suffix. A
  // name without a file still yields a suffixed address but a null image, and the card and the
  // dialog must agree on the address.
  for (const auto& c : std::vector<Image>{
           {App::ApplicationTheme::Light, "Learn/bracket-mount", "ms-appx:///Assets/Images/Learn/bracket-mount.png", true},
           {App::ApplicationTheme::Dark, "Learn/bracket-mount", "ms-appx:///Assets/Images/Learn/bracket-mount.png", true},
           {App::ApplicationTheme::Light, "Learn/story-foundations", "ms-appx:///Assets/Images/Learn/story-foundations-light.png", true},
           {App::ApplicationTheme::Dark, "Learn/story-foundations", "ms-appx:///Assets/Images/Learn/story-foundations-dark.png", true},
           {App::ApplicationTheme::Light, "Learn/none", "ms-appx:///Assets/Images/Learn/none-light.png", false},
           {App::ApplicationTheme::Light, "../../../etc/passwd", "ms-appx:///Assets/Images/../../../etc/passwd-light.png", false}}) {
    SCOPED_TRACE(c.name);
    Platform::UI::ApplicationStyle::SetRequestedTheme(c.app);
    EXPECT_EQ(LearnItemCard::GetImageUri(c.name), c.uri);
    EXPECT_EQ(SubLinksDialog::GetImageUri(c.name), c.uri);
    EXPECT_EQ(!LearnItemCard::ImageFor(c.name).isNull(), c.found);
  }

  // One card shows item after item: a text the next item lacks is not kept from the one before.
  LearnItemCard card;
  int refreshes = 0;
  // True counts as 1 in the sum, so other property names add nothing and the final 2 means one
  // notice per SetItem.
  auto counted = card.PropertyChanged.Subscribe([&](const std::string& name) { refreshes += name == "Item"; });
  DashboardContentItem titled = CourseWithSubLinks();
  titled.Attribute = DashboardLocalizableString{"Learn.Card.course"};
  card.SetItem(titled);
  EXPECT_EQ(card.TitleText(), Platform::UI::Tr("Learn.BeginnersCourse2.title"));
  EXPECT_EQ(card.CardTypeText(), Platform::UI::Tr("Learn.Card.course"));
  EXPECT_TRUE(card.HasImage());
  EXPECT_EQ(card.TitleColor(), white);
  // An empty item after a full one: a text or image that is merely skipped when missing would
  // still show the course here.
  card.SetItem(DashboardContentItem{});
  EXPECT_EQ(card.TitleText(), "");
  EXPECT_EQ(card.SubtitleText(), "");
  EXPECT_EQ(card.CardTypeText(), "");
  EXPECT_FALSE(card.HasImage());
  EXPECT_EQ(refreshes, 2);
}

TEST_F(LearnContentTest, PerformDashboardItemActionOutcomes) {
  Start(0);
  StartRecording();
  RecordingFrame frame;
  DashboardContentItem bracket;
  bracket.Id = ItemId::PostOnboardingVideoBracketMount;
  bracket.Type = DashboardContentItem::ItemType::Tutorial;
  bracket.PresentedOn = DashboardContentItem::ItemPresentedOn::Courses;
  bracket.Title = DashboardLocalizableString{"Learn.BracketMount.title"};
  bracket.Action = LearnAction(DashboardAction::ActionType::ModelingTask);
  Await(LearnTab::PerformDashboardItemAction(bracket, &frame));
  ASSERT_EQ(frame.pages, std::vector<std::string>{App::kEditorPage});
  // A modeling task sends the editor its source, an onboarding task an OnboardingData; any_cast
  // throws if the stored type differs, so the kind of parameter is checked along with its value.
  EXPECT_EQ(std::any_cast<App::NavigationHelper::OpenEditorSource>(frame.parameters[0]),
            App::NavigationHelper::OpenEditorSource::TutorialVideoFromLearn);

  DashboardContentItem restart = bracket;
  restart.Id = ItemId::NewUpdates1_Windows;
  restart.Action = LearnAction(DashboardAction::ActionType::OnboardingTask);
  Await(LearnTab::PerformDashboardItemAction(restart, &frame));
  ASSERT_EQ(frame.pages.size(), 2u);
  EXPECT_EQ((std::any_cast<Onboarding::OnboardingData>(frame.parameters[1])),
            (Onboarding::OnboardingData{ModelCore::OnboardingTypeEnum::Manual, ModelCore::ModelingSetupEnum::Pencil, false}));

  DashboardContentItem nothing = bracket;
  nothing.Action.reset();
  // With no action the call still completes, but adds neither a page nor an event to the 2 of
  // each.
  Await(LearnTab::PerformDashboardItemAction(nothing, &frame));
  EXPECT_EQ(frame.pages.size(), 2u);
  EXPECT_EQ(EventNames(), (std::vector<std::string>{"onboarding_tutorial_course_opened", "onboarding_tutorial_course_opened"}));

  // Sub-links replace an open dialog and the wait ends when the dialog closes.
  auto other = Platform::UI::MakeDialog<UI::Controls::ConfirmDialog>("other", "");
  App::DialogManager::ShowAsync(other, App::DialogMode::Replace);
  // The first dialog has to be open before the action runs, otherwise there would be nothing for
  // the sub-links to replace.
  ProcessEventsUntil([&] { return OpenDialog() == other.get(); });
  auto shown = LearnTab::PerformDashboardItemAction(CourseWithSubLinks(), &frame);
  ASSERT_TRUE(ProcessEventsUntil([&] { return qobject_cast<SubLinksDialog*>(OpenDialog()) != nullptr; }));
  EXPECT_FALSE(other->IsOpen());
  EXPECT_FALSE(shown.IsCompleted());
  OpenDialog()->CloseButton()->click();
  EXPECT_TRUE(ProcessEventsUntil([&] { return shown.IsCompleted(); }));
  // The dialog needs no navigation, so the frame still has its 2 pages, and nothing is launched
  // while no link is pressed.
  EXPECT_EQ(frame.pages.size(), 2u);
  EXPECT_TRUE(launcher->launched.empty());
}

TEST_F(LearnContentTest, SubLinksDialogSectionsAndLinks) {
  Start(0);
  StartRecording();
  auto dialog = Platform::UI::MakeDialog<SubLinksDialog>(CourseWithSubLinks());
  App::DialogManager::ShowAsync(dialog, App::DialogMode::Replace);
  ASSERT_TRUE(ProcessEventsUntil([&] { return OpenDialog() == dialog.get(); }));
  EXPECT_EQ(dialog->TitleText->text(), Platform::UI::Tr("Learn.BeginnersCourse2.title"));
  EXPECT_EQ(dialog->CloseButton()->text(), Platform::UI::Tr("General.cancel"));
  EXPECT_FALSE(dialog->CardImage->isHidden());
  ASSERT_EQ(dialog->SectionHeaders.size(), 2u);
  EXPECT_FALSE(dialog->SectionHeaders[0]->isHidden());
  EXPECT_TRUE(dialog->SectionHeaders[1]->isHidden());  // untitled: no room taken, its link still shows
  // Links run on across sections: 0 and 1 are the video and the restart of the first, 2 is the
  // page link of the untitled second.
  ASSERT_EQ(dialog->Links.size(), 3u);
  EXPECT_FALSE(dialog->Links[2]->isHidden());
  EXPECT_FALSE(dialog->Links[0]->Image->isHidden());
  EXPECT_TRUE(dialog->Links[1]->Image->isHidden());  // no image name

  // Sends a mouse press to the widget and then runs events for the whole limit of 50, as the
  // condition is never true. That leaves time for an unwanted launch or event to turn up before
  // the counts are read.
  auto press = [&](int link) {
    auto* target = dialog->Links[link];
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &down);
    ProcessEventsUntil([] { return false; }, 50);
  };
  press(0);
  press(0);
  EXPECT_EQ(launcher->launched, (std::vector<std::string>{"https://example.org/v", "https://example.org/v"}));
  EXPECT_EQ(EventNames(), (std::vector<std::string>{"onboarding_tutorial_video_started", "onboarding_tutorial_video_started"}));
  EXPECT_EQ(Analytics::Testing::TextOf(tool->events[0], "video"), "Learn.BeginnersCourse2.Section.sketching - Link.video");
  press(1);  // an onboarding restart does nothing here
  EXPECT_EQ(launcher->launched.size(), 2u);
  EXPECT_EQ(tool->events.size(), 2u);
  EXPECT_EQ(CurrentPage(), App::kDashboardPage);
  press(2);
  EXPECT_EQ(launcher->launched.back(), "https://example.org/p");
  EXPECT_EQ(OpenDialog(), dialog.get());  // stays open

  // Thin or broken modal content: no sections, an empty section, a link without action or
  // image; a card without modal content is refused.
  DashboardContentItem thin = CourseWithSubLinks();
  thin.ImageName = "Learn/none";
  // The first section has a title and no links, the second no title and one link with nothing in
  // it, so exactly one link results.
  thin.ModalContent->Sections = {{DashboardLocalizableString{"Learn.BeginnersCourse2.Section.sketching"}, {}},
                                 {std::nullopt, {DashboardModalItem{}}}};
  auto thinDialog = Platform::UI::MakeDialog<SubLinksDialog>(thin);
  EXPECT_TRUE(thinDialog->CardImage->isHidden());
  ASSERT_EQ(thinDialog->Links.size(), 1u);
  launcher->launched.clear();
  thinDialog->OnSectionContentPointerPressed(thinDialog->Links[0]->Link());
  EXPECT_TRUE(launcher->launched.empty());
  thin.ModalContent->Sections.clear();
  EXPECT_TRUE(Platform::UI::MakeDialog<SubLinksDialog>(thin)->Links.empty());
  // An empty section list still makes a dialog, while absent content throws from the construction,
  // so no dialog exists to be shown.
  thin.ModalContent.reset();
  EXPECT_THROW(Platform::UI::MakeDialog<SubLinksDialog>(thin), std::invalid_argument);
}

TEST_F(LearnContentTest, LearnTabsShowTheirListsAndWhatsNewActsThroughThePagesFrame) {
  Start(0);
  StartRecording();
  ASSERT_FALSE(DashboardContentStore::CourseItems().empty());
  struct Case {
    DashboardTab tab;
    std::vector<Dashboard::DashboardContentItemPtr> items;
    const char* header;
  };
  // Rows are compared with the store's own lists, order included. The click after the loop works
  // on the tab that the last row leaves shown, so Stories has to stay last.
  for (const auto& c : std::vector<Case>{{DashboardTab::Tutorials, DashboardContentStore::CourseItems(), "Dashboard.Learn.Tabs.tutorials"},
                                         {DashboardTab::Workflows, DashboardContentStore::WebinarItems(), "Dashboard.Learn.Tabs.webinars"},
                                         {DashboardTab::Stories, DashboardContentStore::StoryItems(), "Dashboard.Learn.Tabs.stories"}}) {
    Await(page->HandleNavMenuItemClick(c.tab));
    auto* learn = page->ShownLearnTab();
    ASSERT_NE(learn, nullptr);
    EXPECT_EQ(learn->HeaderText->text(), Platform::UI::Tr(c.header));
    EXPECT_EQ(learn->GridView->ItemsModel()->Rows(), c.items);
    EXPECT_FALSE(learn->GridView->ShouldDisplayCardType());
  }
  // A click on the first story opens its address.
  auto* stories = page->ShownLearnTab();
  stories->OnGridViewItemClick(stories->GridView->ItemsModel()->At(0));
  // The launch is waited for, as it may come through the event loop. That the first event is the
  // story's shows that the tab switches recorded none.
  EXPECT_TRUE(ProcessEventsUntil([&] { return !launcher->launched.empty(); }));
  EXPECT_EQ(EventNames().front(), "onboarding_tutorial_story_opened");

  // What's new on the recents tab: the labelled cards of the store; a tap acts through the page.
  Await(page->HandleNavMenuItemClick(DashboardTab::Recents));
  auto* recents = page->ShownRecentsTab();
  ASSERT_NE(recents, nullptr);
  EXPECT_EQ(recents->WhatsNewGrid->ItemsModel()->Rows(), DashboardContentStore::RecentsItems());
  EXPECT_TRUE(recents->WhatsNewGrid->ShouldDisplayCardType());
  const auto whatsNew = DashboardContentStore::RecentsItems();
  auto onboarding = std::find_if(whatsNew.begin(), whatsNew.end(), [](const auto& item) { return item->Id == ItemId::NewUpdates1_Windows; });
  ASSERT_NE(onboarding, whatsNew.end());
  // Goes by way of the recents view model to the application's own frame, hence the check on
  // CurrentPage and not on a RecordingFrame.
  recents->ViewModel()->HandleDashboardContentItemTapped(*onboarding);
  EXPECT_TRUE(ProcessEventsUntil([&] { return CurrentPage() == App::kEditorPage; }));
}

// What's new is one row of cards that scrolls sideways, so at 1280 × 800 the user's own designs
// keep most of the tab.
TEST_F(LearnContentTest, WhatsNewIsOneRowThatScrollsSideways) {
  Start(4);
  app->MainWindow()->resize(1280, 800);
  // Item positions and scroll ranges are read further down, so the window is shown and given time
  // to lay itself out.
  app->MainWindow()->show();
  Settle();
  auto* recents = page->ShownRecentsTab();
  ASSERT_NE(recents, nullptr);
  auto* grid = recents->WhatsNewGrid;
  const int count = grid->ItemsModel()->rowCount();
  ASSERT_GT(count, 3);
  const int top = grid->visualRect(grid->ItemsModel()->index(0, 0)).top();
  for (int i = 1; i < count; ++i) EXPECT_EQ(grid->visualRect(grid->ItemsModel()->index(i, 0)).top(), top) << i;
  const int bar = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
  // One item's height, a horizontal scroll bar and the frame on both sides are allowed, which
  // leaves no room for a second row.
  EXPECT_LE(grid->height(), grid->ItemHeight() + bar + 2 * grid->frameWidth());
  // Scrolling is checked only where the cards together are wider than the viewport, as otherwise
  // there is nothing to scroll.
  if (count * grid->ItemWidth() > grid->viewport()->width()) {
    EXPECT_GT(grid->horizontalScrollBar()->maximum(), 0);
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    EXPECT_TRUE(grid->viewport()->rect().intersects(grid->visualRect(grid->ItemsModel()->index(count - 1, 0))));
  }
  auto* viewport = recents->ContentScroller->viewport();
  // The top of the designs in the scroller's own viewport; the height below it is what shows
  // without scrolling.
  const int designsTop = recents->RecentDesigns->mapTo(viewport, QPoint(0, 0)).y();
  EXPECT_GE(viewport->height() - designsTop, 250) << "of the designs, only this shows";
}

// A catalogue that could not be read leaves the lists empty: no what's-new section on recents,
// and a shown learn grid follows the emptied list.
TEST_F(LearnContentTest, AnEmptyCatalogueHidesWhatsNewAndEmptiesTheShownGrid) {
  Start(1);
  auto* recents = page->ShownRecentsTab();
  ASSERT_NE(recents, nullptr);
  EXPECT_FALSE(recents->WhatsNewHeader->isHidden());
  EXPECT_FALSE(recents->WhatsNewGrid->isHidden());
  Await(page->HandleNavMenuItemClick(DashboardTab::Tutorials));
  auto* learn = page->ShownLearnTab();
  ASSERT_NE(learn, nullptr);
  EXPECT_GT(learn->GridView->ItemsModel()->rowCount(), 0);

  DashboardContentStore::ResetForTesting();
  // The learn tab stays shown, and its grid must drop its rows by itself. `learn` can still be
  // used, as nothing has navigated since it was fetched.
  DashboardContentStore::Setup(false);
  EXPECT_EQ(learn->GridView->ItemsModel()->rowCount(), 0);
  EXPECT_EQ(learn->HeaderText->text(), Platform::UI::Tr("Dashboard.Learn.Tabs.tutorials"));
  Await(page->HandleNavMenuItemClick(DashboardTab::Recents));
  recents = page->ShownRecentsTab();
  ASSERT_NE(recents, nullptr);
  EXPECT_TRUE(recents->WhatsNewHeader->isHidden());
  EXPECT_TRUE(recents->WhatsNewGrid->isHidden());
  Settle();
  // The design comes from storage and not from the catalogue, so it stays listed.
  EXPECT_EQ(recents->RecentDesigns->model()->rowCount(), 1);
}

// The real window under Xvfb (also offscreen): six designs as cards in both tabs, a grab kept as
// PNG, and a restart on the same local folder that lists them again.
TEST_F(DashboardTest, DashboardScreenShowsTheDesignsAndARestartKeepsThem) {
  Start(6);
  app->MainWindow()->show();
  // The banners as a user meets them: a design this build cannot open, one whose upload failed.
  WorkspaceStorage::OrderedProjects()[1]->SetCompatibility(ModelCore::ProjectCompatibility::NewerThanSupported);
  WorkspaceStorage::OrderedProjects()[3]->SetSyncState(ModelCore::SyncUIState::UploadError);
  Settle();
  auto* recents = page->ShownRecentsTab();
  ASSERT_NE(recents, nullptr);
  EXPECT_EQ(recents->RecentDesigns->model()->rowCount(), 6);
  EXPECT_TRUE(recents->EmptyState->isHidden());
  // Pictures go to the folder the environment variable names, or to the test's home folder without
  // it.
  const std::filesystem::path shots = std::getenv("KORVANE_SCREENSHOT_DIR") ? std::getenv("KORVANE_SCREENSHOT_DIR") : home.string();
  auto grab = [&](const char* name) {
    FlushDeferredDeletes();
    QPixmap pixmap = app->MainWindow()->screen()->grabWindow(app->MainWindow()->winId());
    if (pixmap.isNull()) pixmap = app->MainWindow()->grab();  // offscreen has no window system to grab from
    EXPECT_FALSE(pixmap.isNull());
    EXPECT_TRUE(pixmap.save(QString::fromStdString((shots / name).string()), "PNG"));
  };
  grab("dashboard-recents.png");
  Await(page->HandleNavMenuItemClick(DashboardTab::Designs));
  Settle();
  ASSERT_NE(Designs(), nullptr);
  EXPECT_EQ(Designs()->GridView->model()->rowCount(), 6);
  // The cells fill the width: as many columns as fit, none left over.
  const auto* grid = Designs()->GridView;
  // Whole cells that fit side by side. The last of them must lie as high as the first; had the
  // grid used fewer columns, it would already be in the next row.
  const int columns = grid->viewport()->width() / grid->gridSize().width();
  EXPECT_EQ(grid->visualRect(grid->model()->index(columns - 1, 0)).top(), grid->visualRect(grid->model()->index(0, 0)).top());
  grab("dashboard-designs.png");
  EXPECT_TRUE(std::filesystem::file_size(shots / "dashboard-designs.png") > 1000);

  // With project folders: the folder tree, the breadcrumb and folder cards; both themes.
  Preferences::UserPreferences::SetIsProjectFoldersEnabledForTesting(true);
  WorkspaceStorage::AddLeafFolder("Brackets");
  WorkspaceStorage::AddLeafFolder("Brackets/Archive");
  WorkspaceStorage::AddLeafFolder("Housings");
  // Taken before the move, so both ids come from the same order. The move leaves Brackets with two
  // designs and one subfolder, the 3 rows expected further down.
  auto ordered = WorkspaceStorage::OrderedProjects();
  WorkspaceStorage::MoveProjects({ordered[0]->ProjectID(), ordered[1]->ProjectID()}, FolderPath("Brackets"));
  app->RootFrame()->Navigate(App::kDashboardPage, DashboardTab::Designs);
  page = qobject_cast<DashboardPage*>(app->RootFrame()->Content());
  auto path = WorkspaceStorage::NavItemVMsInPathFor(WorkspaceStorage::AllNavItemVMs()[1]);
  page->OnChevronButtonClick(WorkspaceStorage::AllNavItemVMs()[0]);  // the root row
  page->OnChevronButtonClick(WorkspaceStorage::AllNavItemVMs()[1]);  // Brackets
  Settle();
  grab("dashboard-folders-root-light.png");
  WorkspaceStorage::NavigateTo(FolderPath("Brackets"));
  Settle();
  ASSERT_NE(page->BreadcrumbBar, nullptr);
  EXPECT_EQ(page->BreadcrumbBar->Items(), (QStringList{Platform::UI::Tr("Dashboard.Tabs.designsTab"), "Brackets"}));
  EXPECT_EQ(Designs()->GridView->model()->rowCount(), 3);  // Archive, then the two designs
  grab("dashboard-folders-light.png");
  Platform::UI::ApplicationStyle::SetRequestedTheme(App::ApplicationTheme::Dark);
  // DashboardTest's TearDown does not touch the theme, so this guard puts light back when the test
  // ends, an early ASSERT included.
  struct LightAgain {
    ~LightAgain() { Platform::UI::ApplicationStyle::SetRequestedTheme(App::ApplicationTheme::Light); }
  } lightAgain;
  Settle();
  grab("dashboard-folders-dark.png");
  Await(page->HandleNavMenuItemClick(DashboardTab::Recents));
  Settle();
  grab("dashboard-recents-dark.png");
  Preferences::UserPreferences::SetIsProjectFoldersEnabledForTesting(false);

  // The what's-new row, the learn tabs and a sub-links dialog, in both themes.
  const auto courses = Dashboard::DashboardContentStore::CourseItems();
  // The iterator points into `courses`, the local copy that has to live as long as it is used.
  auto withLinks = std::find_if(courses.begin(), courses.end(), [](const auto& item) { return item->ModalContent.has_value(); });
  ASSERT_NE(withLinks, courses.end());
  for (auto theme : {App::ApplicationTheme::Light, App::ApplicationTheme::Dark}) {
    Platform::UI::ApplicationStyle::SetRequestedTheme(theme);
    const std::string suffix = theme == App::ApplicationTheme::Dark ? "-dark.png" : "-light.png";
    Await(page->HandleNavMenuItemClick(DashboardTab::Recents));
    Settle();
    EXPECT_GT(page->ShownRecentsTab()->WhatsNewGrid->ItemsModel()->rowCount(), 0);
    grab(("dashboard-whatsnew" + suffix).c_str());
    for (auto [tab, name] : {std::pair{DashboardTab::Tutorials, "learn-tutorials"}, std::pair{DashboardTab::Stories, "learn-stories"}}) {
      Await(page->HandleNavMenuItemClick(tab));
      Settle();
      ASSERT_NE(page->ShownLearnTab(), nullptr);
      // As many columns as the width holds, the first row filled before the next begins.
      const auto* grid = page->ShownLearnTab()->GridView;
      const int rows = grid->model()->rowCount();
      const int extent = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
      // The width of a scroll bar is taken off whether or not one shows, and the cast drops the
      // part of a column that is left over.
      const int columns = static_cast<int>((grid->width() - extent - 1) / grid->ItemWidth());
      EXPECT_GE(columns, 3);  // 1300 wide with the pane open
      ASSERT_GT(rows, 0);
      // Stops at the smaller of both, so a list with fewer cards than columns is not asked for
      // rows it lacks.
      for (int i = 1; i < std::min(rows, columns); ++i)
        EXPECT_EQ(grid->visualRect(grid->model()->index(i, 0)).top(), grid->visualRect(grid->model()->index(0, 0)).top()) << i;
      grab((name + suffix).c_str());
    }
    auto shown = Dashboard::LearnTab::PerformDashboardItemAction(**withLinks, app->RootFrame());
    ASSERT_TRUE(ProcessEventsUntil([&] { return qobject_cast<Dashboard::SubLinksDialog*>(OpenDialog()) != nullptr; }));
    Settle();
    grab(("learn-sublinks" + suffix).c_str());
    OpenDialog()->CloseButton()->click();
    // The action must be over before the next theme's pass opens its own dialog.
    EXPECT_TRUE(ProcessEventsUntil([&] { return shown.IsCompleted(); }));
  }
  Platform::UI::ApplicationStyle::SetRequestedTheme(App::ApplicationTheme::Light);

  // A restart on the same folder.
  app.reset();
  FlushDeferredDeletes();
  // This clears the state held by the process; the design files in the local folder stay, and the
  // six must come back from there.
  ResetStorage();
  Shell::App::ResetProcessStateForTesting();
  // Set again as in SetUp, after the process state was reset and before the next launch.
  App::StartupServices::Current().WorkspaceStorage = std::make_shared<Workspace::WorkspaceStorageService>();
  // Makes no designs, so those listed were read back from the folder. It also points `page` at the
  // new application's page, as the old one went with the old application.
  Start(0);
  Settle();
  ASSERT_NE(page->ShownRecentsTab(), nullptr);
  EXPECT_EQ(page->ShownRecentsTab()->RecentDesigns->model()->rowCount(), 6);
}

}  // namespace
}  // namespace Korvane::Tests
