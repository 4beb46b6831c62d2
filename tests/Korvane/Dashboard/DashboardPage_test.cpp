/*
 * Drives the dashboard page inside a launched application and checks its tabs, commands, import,
 * folders and screen pictures. Each test calls Start, which signs in, creates the wanted number of
 * designs and sets page. A navigation puts another page into the frame, so the tests fetch page
 * again from the root frame before going on. List updates and dialogs arrive through the event
 * loop, which is why checks on them follow Settle, Await or ProcessEventsUntil.
 */
#include "AppLogic/Overlay/InfoBubble/InfoBubbleData.h"
#include "AppLogic/Overlay/InfoBubble/InfoBubbleViewModel.h"
#include "Korvane/Overlay/InfoBubble/InfoBubble.h"
#include "Korvane/Overlay/InfoBubble/InfoBubbleContentControl/MessageControls.h"
#include "tests/Korvane/Dashboard/DashboardTestFixture.h"
#include "tests/Korvane/Editor/EditorScreenPicture.h"

namespace Korvane::Testing {
namespace {

// The first part checks the tab after launch, the second the tab chosen by each kind of navigation
// parameter, and the last the page shared by the learn tabs.
TEST_F(DashboardTest, ASignedInUserStartsOnRecentsAndNavigationParametersPickTheTab) {
  Start(3);
  EXPECT_EQ(CurrentPage(), App::kDashboardPage);
  EXPECT_EQ(page->ViewModel().ActiveTab(), DashboardTab::Recents);
  ASSERT_NE(page->ShownRecentsTab(), nullptr);
  // The tab's list is refreshed with a delay, so its three rows are counted after the wait.
  Settle();
  EXPECT_EQ(page->ShownRecentsTab()->RecentDesigns->model()->rowCount(), 3);

  struct Case {
    const char* name;
    std::any parameter;
    DashboardTab tab;
  };
  App::NavigationHelper::NavigateToDashboardsLastOpenedTab(*app->RootFrame());  // nothing left yet: the new page's tab
  EXPECT_EQ(qobject_cast<DashboardPage*>(app->RootFrame()->Content())->ViewModel().ActiveTab(), DashboardTab::Recents);
  // The order of the cases matters. "designs" leaves Designs as the last opened tab, which is what
  // "last tab" then resolves to; run first, it would find Recents, as the check above shows. The
  // final case passes a string, which is neither a tab nor LastDashboardTab, and so falls back to
  // Recents.
  for (const auto& c : std::vector<Case>{{"designs", DashboardTab::Designs, DashboardTab::Designs},
                                         {"last tab", App::NavigationHelper::LastDashboardTab{}, DashboardTab::Designs},
                                         {"recents", DashboardTab::Recents, DashboardTab::Recents},
                                         {"anything else keeps the new page's tab", std::string("x"), DashboardTab::Recents}}) {
    SCOPED_TRACE(c.name);
    app->RootFrame()->Navigate(App::kDashboardPage, c.parameter);
    // Without this, the checks below would look at the page shown before the navigation.
    page = qobject_cast<DashboardPage*>(app->RootFrame()->Content());
    EXPECT_EQ(page->ViewModel().ActiveTab(), c.tab);
    EXPECT_EQ(page->ShownDesignsTab() != nullptr, c.tab == DashboardTab::Designs);
    EXPECT_EQ(page->GetActiveTabDebugName(), c.tab == DashboardTab::Designs ? "Designs" : "Recents");
  }
  // The three learn tabs share one page, given the learn view model on its sub-type.
  for (auto [tab, subType] : {std::pair{DashboardTab::Tutorials, Dashboard::LearnSubtype::Tutorials},
                              std::pair{DashboardTab::Stories, Dashboard::LearnSubtype::Stories}}) {
    // The tab is switched on the same page, with no navigation, so page stays valid through this
    // loop.
    Await(page->HandleNavMenuItemClick(tab));
    ASSERT_NE(page->ShownLearnTab(), nullptr);
    EXPECT_EQ(page->ShownLearnTab()->ViewModel(), page->ViewModel().LearnTab());
    EXPECT_EQ(page->ViewModel().LearnTabVM().ActiveSubType(), subType);
    EXPECT_EQ(page->ShownLearnTab()->RootFrame(), app->RootFrame());
  }
  // Still on Stories here, the last tab of the loop, where designs can be neither created nor
  // selected.
  EXPECT_FALSE(page->NewDesignCommand->isEnabled());
  EXPECT_FALSE(page->MultiSelectCommand->isEnabled());
}

// The scripted picker gives no answer until Cancel is called, so the first import stays pending
// while the other attempts are made.
TEST_F(DashboardTest, TwoImportClicksStartOneImport) {
  // The application's import picker over a platform picker the test answers.
  auto platform = std::make_shared<Testing::ScriptedFileOpenPicker>();
  // Held outside the callback so that the picker lives on while its pick is pending.
  std::shared_ptr<ImportExport::ImportFilePicker> picker;
  Start(0);
  App::NavigationHelper::SetImportFilePicker([&] {
    picker = std::make_shared<ImportExport::ImportFilePicker>(platform);
    return picker->PickSingleFileAsync();
  });
  page->ImportCommand->trigger();
  page->ImportCommand->trigger();
  // Calls the method directly, past the command's enabled state, to show that the import itself
  // also refuses a second run.
  page->ImportFileAsync(std::nullopt);
  EXPECT_EQ(platform->PickCount, 1);
  EXPECT_TRUE(page->IsImporting());
  EXPECT_FALSE(page->ImportCommand->isEnabled());
  platform->Cancel();
  // Cancelling the pick ends the import through the event loop, not within the Cancel call.
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->IsImporting(); }));
  EXPECT_EQ(CurrentPage(), App::kDashboardPage);  // cancelled: nowhere to go
  // A third click must reach the platform picker again, which raises the count from 1 to 2: a
  // cancelled import does not block the next one.
  page->ImportCommand->trigger();
  EXPECT_EQ(platform->PickCount, 2);
  // Leaves no pick pending when the locals captured by the callback go out of scope.
  platform->Cancel();
}

TEST_F(DashboardTest, ImportWithoutAFileOpensTheApplicationsPicker) {
  // The application's own picker: a file dialog over the window for the importable types.
  Start(0);
  page->ImportCommand->trigger();
  QFileDialog* dialog = nullptr;
  // The lambda both looks up the dialog and stores it in the outer variable. It is looked for
  // under the main window, so a dialog without that parent would not be found.
  ASSERT_TRUE(ProcessEventsUntil([&] { return (dialog = app->MainWindow()->findChild<QFileDialog*>()) && dialog->isVisible(); }));
  EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
  // Each letter is a pair of both cases, so the pattern matches "part.step" as well as "part.STEP"
  // on file systems that tell case apart.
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
  // Import follows new design, and multi-select follows new folder, so two flags cover four
  // commands. Recents allows the first pair, Designs both and Stories neither.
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

  // The page on screen was built with folders off and has no breadcrumb. The setting shows on the
  // page created by the navigation below.
  Preferences::UserPreferences::SetIsProjectFoldersEnabledForTesting(true);
  auto folder = WorkspaceStorage::AddLeafFolder("A");
  WorkspaceStorage::AddLeafFolder("A/B");
  app->RootFrame()->Navigate(App::kDashboardPage, DashboardTab::Designs);
  page = qobject_cast<DashboardPage*>(app->RootFrame()->Content());
  ASSERT_NE(page->BreadcrumbBar, nullptr);
  ASSERT_NE(page->NewFolderButton, nullptr);
  // At the root the breadcrumb is empty; in A/B it has three entries, the tab's own name and then
  // one for each folder level.
  EXPECT_TRUE(page->BreadcrumbBar->Items().isEmpty());
  WorkspaceStorage::NavigateTo(FolderPath("A/B"));
  EXPECT_EQ(page->BreadcrumbBar->Items(), (QStringList{"Designs", "A", "B"}));
  // Collapse: 527 leaves the breadcrumb 279 beside the full bar; 528 leaves 280.
  page->OnCommandBarContainerSizeChanged(527);
  EXPECT_TRUE(page->ViewModel().IsCommandBarCollapsed());
  EXPECT_TRUE(page->CommandBar->IsCollapsed());
  // Both widths differ from the breadcrumb's share by 248, the room of the full bar. The limit is
  // therefore 280, and exactly 280 still counts as enough to stay expanded.
  page->OnCommandBarContainerSizeChanged(528);
  EXPECT_FALSE(page->ViewModel().IsCommandBarCollapsed());
  // Index 0 is the "Designs" entry, so the click leads from A/B straight to the root.
  page->BreadcrumbBar->ItemClicked.Raise(0);
  EXPECT_TRUE(WorkspaceStorage::CurrentFolder().IsRoot());
  (void)folder;

  // Multi-select replaces the command bar; its label counts the selection.
  page->MultiSelectCommand->trigger();
  // The two bars take turns: one is hidden while the other shows, and cancelling the selection
  // swaps them back.
  EXPECT_TRUE(page->CommandBarContainer->isHidden());
  EXPECT_FALSE(page->MultiSelectCommandBar->isHidden());
  page->CancelSelectCommand->trigger();
  EXPECT_FALSE(page->CommandBarContainer->isHidden());
}

// The real window under Xvfb (also offscreen): six designs as cards in both tabs, a grab kept as
// PNG, and a restart on the same local folder that lists them again.
TEST_F(DashboardTest, DashboardScreenShowsTheDesignsAndARestartKeepsThem) {
  // One long pass through the screens, in an order that later steps rely on: six plain designs,
  // then folders, then the learn content, and at the end a restart that must find the same six
  // designs.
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
  // Without the variable the pictures land in the temporary home and go with it. A directory named
  // by the variable must already exist, because saving a pixmap does not create one.
  const std::filesystem::path shots = std::getenv("KORVANE_SCREENSHOT_DIR") ? std::getenv("KORVANE_SCREENSHOT_DIR") : home.string();
  auto grab = [&](const char* name) {
    // Widgets already replaced but still waiting for deletion should not appear in the picture.
    FlushDeferredDeletes();
    QPixmap pixmap = app->MainWindow()->screen()->grabWindow(app->MainWindow()->winId());
    if (pixmap.isNull()) pixmap = app->MainWindow()->grab();  // offscreen has no window system to grab from
    EXPECT_FALSE(pixmap.isNull());
    EXPECT_TRUE(pixmap.save(QString::fromStdString((shots / name).string()), "PNG"));
  };
  // A feedback over the content, as a move or a copy posts one: readable at the top, over the cards.
  page->ViewModel().InfoBubbleVM()->AddBubble(
      std::make_shared<Overlay::InfoBubble::FeedbackBubbleData>("Design copied", std::chrono::minutes(1)));
  // The bubble is given a whole minute so that it is still up after this wait and while it is
  // grabbed.
  Settle();
  auto feedbacks = page->infoBubble->findChildren<Overlay::InfoBubble::InfoBubbleContentControl::FeedbackErrorControl*>();
  ASSERT_EQ(feedbacks.size(), 1);
  EXPECT_TRUE(feedbacks.front()->isVisible());
  EXPECT_EQ(feedbacks.front()->Text(), "Design copied");
  // The whole window is grabbed and the text's area cut out of it, so anything painted over the
  // text shows in the cut. Grabbing the label alone would miss that.
  const QImage window = EditorScreen::GrabWindow(*app->MainWindow());
  EXPECT_EQ(EditorScreen::TextFaults(window.copy(EditorScreen::AreaIn(*app->MainWindow(), *feedbacks.front()->TextBlock))),
            std::vector<std::string>{});
  grab("dashboard-recents-feedback.png");
  // Clears the bubble before the next picture, which shows the same tab without it.
  page->ViewModel().InfoBubbleVM()->RemoveAll();
  Settle();
  grab("dashboard-recents.png");
  Await(page->HandleNavMenuItemClick(DashboardTab::Designs));
  Settle();
  ASSERT_NE(Designs(), nullptr);
  EXPECT_EQ(Designs()->GridView->model()->rowCount(), 6);
  // The cells fill the width: as many columns as fit, none left over.
  const auto* grid = Designs()->GridView;
  // Whole cells per viewport width: 1000 over cells of 240 gives 4, so the item at index 3 must
  // lie in the same row as index 0. With six designs that index exists for up to six columns.
  const int columns = grid->viewport()->width() / grid->gridSize().width();
  EXPECT_EQ(grid->visualRect(grid->model()->index(columns - 1, 0)).top(), grid->visualRect(grid->model()->index(0, 0)).top());
  grab("dashboard-designs.png");
  // A size check on top of the save result, so that a picture file with next to nothing in it
  // fails.
  EXPECT_TRUE(std::filesystem::file_size(shots / "dashboard-designs.png") > 1000);

  // With project folders: the folder tree, the breadcrumb and folder cards; both themes.
  Preferences::UserPreferences::SetIsProjectFoldersEnabledForTesting(true);
  WorkspaceStorage::AddLeafFolder("Brackets");
  WorkspaceStorage::AddLeafFolder("Brackets/Archive");
  WorkspaceStorage::AddLeafFolder("Housings");
  // The list is taken before the move, so both ids come from one and the same order.
  auto ordered = WorkspaceStorage::OrderedProjects();
  WorkspaceStorage::MoveProjects({ordered[0]->ProjectID(), ordered[1]->ProjectID()}, FolderPath("Brackets"));
  app->RootFrame()->Navigate(App::kDashboardPage, DashboardTab::Designs);
  page = qobject_cast<DashboardPage*>(app->RootFrame()->Content());
  auto path = WorkspaceStorage::NavItemVMsInPathFor(WorkspaceStorage::AllNavItemVMs()[1]);
  page->OnChevronButtonClick(Dashboard::ViewModelOf(WorkspaceStorage::AllNavItemVMs()[0]));  // the root row
  page->OnChevronButtonClick(Dashboard::ViewModelOf(WorkspaceStorage::AllNavItemVMs()[1]));  // Brackets
  Settle();
  grab("dashboard-folders-root-light.png");
  WorkspaceStorage::NavigateTo(FolderPath("Brackets"));
  Settle();
  ASSERT_NE(page->BreadcrumbBar, nullptr);
  EXPECT_EQ(page->BreadcrumbBar->Items(), (QStringList{Platform::UI::Tr("Dashboard.Tabs.designsTab"), "Brackets"}));
  EXPECT_EQ(Designs()->GridView->model()->rowCount(), 3);  // Archive, then the two designs
  grab("dashboard-folders-light.png");
  Platform::UI::ApplicationStyle::SetRequestedTheme(App::ApplicationTheme::Dark);
  // A failed ASSERT returns from the test at once. The destructor puts the light theme back on
  // that path too; the theme is shared by the process and the fixture's TearDown does not reset
  // it.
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
  // Not each course has sub-links, so the first one with modal content is searched for. The
  // iterator points into the local list, which lives to the end of the test.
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
      // Room for the scroll bar and one more pixel is taken off before dividing. With a width of
      // 1000, an extent of 14 and items of 300, 985 / 300 is cut down to 3 columns.
      const int columns = static_cast<int>((grid->width() - extent - 1) / grid->ItemWidth());
      EXPECT_GE(columns, 3);  // 1300 wide with the pane open
      ASSERT_GT(rows, 0);
      // Bounded by the smaller number, as a tab with fewer cards than columns has no item to
      // compare at the later positions.
      for (int i = 1; i < std::min(rows, columns); ++i)
        EXPECT_EQ(grid->visualRect(grid->model()->index(i, 0)).top(), grid->visualRect(grid->model()->index(0, 0)).top()) << i;
      grab((name + suffix).c_str());
    }
    // The returned task stays open as long as the dialog does, so it is kept here and awaited
    // after the close click.
    auto shown = Dashboard::LearnTab::PerformDashboardItemAction(**withLinks, app->RootFrame());
    ASSERT_TRUE(ProcessEventsUntil([&] { return qobject_cast<Dashboard::SubLinksDialog*>(OpenDialog()) != nullptr; }));
    Settle();
    grab(("learn-sublinks" + suffix).c_str());
    OpenDialog()->CloseButton()->click();
    // Waits for the dialog to be gone, so that the next theme's round starts on a free window.
    EXPECT_TRUE(ProcessEventsUntil([&] { return shown.IsCompleted(); }));
  }
  Platform::UI::ApplicationStyle::SetRequestedTheme(App::ApplicationTheme::Light);

  // A restart on the same folder.
  app.reset();
  FlushDeferredDeletes();
  // Drops the state held in memory but leaves the home folder alone, which is what makes this a
  // restart and not a fresh start.
  ResetStorage();
  Shell::App::ResetProcessStateForTesting();
  // Set after the reset, in the same order as in the fixture's SetUp.
  App::StartupServices::Current().WorkspaceStorage = std::make_shared<Workspace::WorkspaceStorageService>();
  // Zero new designs, so the six rows expected below can come only from the folder.
  Start(0);
  Settle();
  ASSERT_NE(page->ShownRecentsTab(), nullptr);
  EXPECT_EQ(page->ShownRecentsTab()->RecentDesigns->model()->rowCount(), 6);
}

}  // namespace
}  // namespace Korvane::Testing
