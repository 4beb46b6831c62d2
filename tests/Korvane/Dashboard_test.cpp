#include <QAbstractButton>
#include <QFontMetricsF>
#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include "AppLogic/App/NavigationHelper.h"
#include "AppLogic/ImportExport/ImportFilePicker.h"
#include "Platform/UI/Texts.h"
#include "TestSupport/FakePickers.h"
#include "AppLogic/Sync/SyncController.h"
#include "AppLogic/Workspace/WorkspaceKernelInterop.h"
#include "AppLogic/Workspace/WorkspaceStorage.h"
#include "AppLogic/Workspace/WorkspaceStorageService.h"
#include "AppTestFixture.h"
#include "Core/ManualDispatcher.h"
#include "Korvane/Dashboard/DashboardPage.h"
#include "Korvane/Dashboard/DesignsTab.h"
#include "Korvane/Dashboard/NavigationPane.h"
#include "Korvane/Dashboard/RecentsTab.h"
#include "ModelCore/MTProjectStorage.h"
#include "Platform/UI/ApplicationStyle.h"
#include "Platform/UI/BreadcrumbBar.h"
#include "Platform/UI/CommandBar.h"
#include "Platform/UI/Frame.h"
#include "Platform/UI/SplitView.h"
#include "UI.Controls/Dialogs/ConfirmDialog.h"

namespace Korvane::Tests {
namespace {

using Dashboard::DashboardPage;
using Dashboard::DashboardTab;
using Dashboard::DesignsTab;
using Dashboard::FolderPath;
using Dashboard::RecentsTab;
using Workspace::WorkspaceStorage;

// The application with the real dashboard pages and design storage, and a signed-in user.
class DashboardTest : public AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    ResetStorage();
    DashboardPage::RegisterPageTypes();
    App::StartupServices::Current().WorkspaceStorage = std::make_shared<Workspace::WorkspaceStorageService>();
  }
  void TearDown() override {
    App::DialogManager::DismissDialogs();
    App::NavigationHelper::SetImportFilePicker({});
    app.reset();
    FlushDeferredDeletes();
    for (const char* page : {RecentsTab::kPageType, DesignsTab::kPageType}) Platform::UI::Frame::UnregisterPageType(page);
    DashboardPage::ResetRememberedStateForTesting();
    Account::UserPreferences::SetIsProjectFoldersEnabledForTesting(false);
    ResetStorage();
    AppTest::TearDown();
  }
  static void ResetStorage() {
    WorkspaceStorage::ResetForTesting();
    Workspace::WorkspaceKernelInterop::ResetForTesting();
    ModelCore::MTProjectStorage::Reset();
    Sync::SyncController::SetInstance(nullptr);
  }

  // Launches signed in and shows the dashboard on `tab` with `designs` designs made through the storage.
  void Start(int designs, std::optional<std::any> parameter = std::nullopt) {
    MakeApp();
    ASSERT_TRUE(Launch("-localLoginUser u1"));
    ASSERT_TRUE(ProcessEventsUntil([] { return WorkspaceStorage::IsInitialized(); }));
    for (int i = 0; i < designs; ++i) Create("Design " + std::to_string(i));
    if (parameter) app->RootFrame()->Navigate(App::kDashboardPage, *parameter);
    page = qobject_cast<DashboardPage*>(app->RootFrame()->Content());
    ASSERT_NE(page, nullptr);
    app->MainWindow()->resize(1300, 860);
    FlushDeferredDeletes();
  }
  ModelCore::MTProjectID Create(const std::string& title) {
    auto id = Await(WorkspaceStorage::CreateWorkspace(true));
    EXPECT_TRUE(id);
    WorkspaceStorage::RenameWorkspace(*id, title);
    auto listed = [&] {
      const auto& all = WorkspaceStorage::AllProjects();
      return all.contains(*id) && all.at(*id)->Title() == title;
    };
    EXPECT_TRUE(ProcessEventsUntil(listed));
    return *id;
  }
  // Lets the throttled list refreshes run.
  void Settle() { ProcessEventsUntil([] { return false; }, 1200); }
  DesignsTab* Designs() { return page->ShownDesignsTab(); }
  Platform::UI::ContentDialog* OpenDialog() { return Platform::UI::ContentDialog::OpenDialogIn(app->MainWindow()); }
  QString DialogTitle() {
    auto* dialog = qobject_cast<UI::Controls::ConfirmDialog*>(OpenDialog());
    return dialog ? dialog->TitleBlock->text() : QString();
  }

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
  // A learn tab's page is not built yet: the frame stays empty, the dashboard usable.
  Await(page->HandleNavMenuItemClick(DashboardTab::Tutorials));
  EXPECT_EQ(page->ContentFrame->Content(), nullptr);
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
  EXPECT_EQ(std::any_cast<ModelCore::MTProjectID>(editor->parameter), card->ProjectID());

  // Without an editor page the dashboard stays, and its lists follow the storage again.
  Platform::UI::Frame::UnregisterPageType(App::kEditorPage);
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
  App::NavigationHelper::NavigateToUnopenableProjectDialog(*app->RootFrame(), card->ProjectID());
  EXPECT_EQ(CurrentPage(), App::kDashboardPage);
  App::NavigationHelper::NavigateToUnopenableProjectDialog(*app->RootFrame(), ModelCore::MTProjectID{"unknown"});
  FlushDeferredDeletes();
  EXPECT_EQ(OpenDialog(), nullptr);
}

TEST_F(DashboardTest, TwoImportClicksStartOneImport) {
  // The application's import picker over a platform picker the test answers.
  auto platform = std::make_shared<Testing::ScriptedFileOpenPicker>();
  std::shared_ptr<ImportExport::ImportFilePicker> picker;
  App::NavigationHelper::SetImportFilePicker([&] {
    picker = std::make_shared<ImportExport::ImportFilePicker>(platform);
    return picker->PickSingleFileAsync();
  });
  Start(0);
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
  EXPECT_EQ(platform->PickCount, 2);
  platform->Cancel();
}

TEST_F(DashboardTest, CommandBarsPerTabAndProjectFolders) {
  Start(1);
  EXPECT_EQ(page->BreadcrumbBar, nullptr);  // folders off
  EXPECT_EQ(page->NewFolderButton, nullptr);
  struct Case {
    DashboardTab tab;
    bool newDesign, newFolder;
  };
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

  Account::UserPreferences::SetIsProjectFoldersEnabledForTesting(true);
  auto folder = WorkspaceStorage::AddLeafFolder("A");
  WorkspaceStorage::AddLeafFolder("A/B");
  app->RootFrame()->Navigate(App::kDashboardPage, DashboardTab::Designs);
  page = qobject_cast<DashboardPage*>(app->RootFrame()->Content());
  ASSERT_NE(page->BreadcrumbBar, nullptr);
  ASSERT_NE(page->NewFolderButton, nullptr);
  EXPECT_TRUE(page->BreadcrumbBar->Items().isEmpty());
  WorkspaceStorage::NavigateTo(FolderPath("A/B"));
  EXPECT_EQ(page->BreadcrumbBar->Items(), (QStringList{"Designs", "A", "B"}));
  // Collapse: 527 leaves the breadcrumb 279 beside the full bar; 528 leaves 280.
  page->OnCommandBarContainerSizeChanged(527);
  EXPECT_TRUE(page->ViewModel().IsCommandBarCollapsed());
  EXPECT_TRUE(page->CommandBar->IsCollapsed());
  page->OnCommandBarContainerSizeChanged(528);
  EXPECT_FALSE(page->ViewModel().IsCommandBarCollapsed());
  page->BreadcrumbBar->ItemClicked.Raise(0);
  EXPECT_TRUE(WorkspaceStorage::CurrentFolder().IsRoot());
  (void)folder;

  // Multi-select replaces the command bar; its label counts the selection.
  page->MultiSelectCommand->trigger();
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
  for (const auto& c : std::vector<Case>{{1000, 400, 400}, {1000, 600, 500}, {1000, 100, 240}, {700, 400, 240}, {740, 400, 240}}) {
    SCOPED_TRACE(std::to_string(c.viewWidth) + " " + std::to_string(c.requested));
    page->NavView->resize(c.viewWidth, 600);
    page->SetPaneWidth(c.requested);
    EXPECT_EQ(page->NavView->OpenPaneLength(), c.expected);
  }
  page->NavView->resize(700, 600);
  page->NavView->SetIsPaneOpen(false);
  page->OnHamburgerClick();
  EXPECT_EQ(page->NavView->GetDisplayMode(), Platform::UI::SplitView::DisplayMode::Overlay);
  page->OnHamburgerClick();
  EXPECT_FALSE(page->NavView->IsPaneOpen());

  page->NavView->resize(1200, 600);
  page->OnHamburgerClick();
  EXPECT_EQ(page->NavView->GetDisplayMode(), Platform::UI::SplitView::DisplayMode::Inline);
  page->SetPaneWidth(600);
  page->NavView->resize(900, 600);  // shrinking re-clamps so the content keeps 500
  EXPECT_EQ(page->NavView->OpenPaneLength(), 400);
  page->NavView->resize(700, 600);  // too narrow for inline: closed at 240
  EXPECT_FALSE(page->NavView->IsPaneOpen());
  EXPECT_EQ(page->NavView->OpenPaneLength(), 240);
  page->NavView->resize(900, 600);
  EXPECT_FALSE(page->NavView->IsPaneOpen());

  page->SetPaneWidth(300);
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

  tab->ContextMenuFor(cardAt(1));
  EXPECT_EQ(tab->SelectedCards(), (std::vector{cardAt(1)}));
  EXPECT_TRUE(tab->OpenMenuItem->isEnabled());
  EXPECT_TRUE(tab->RenameMenuItem->isEnabled());

  vm.SetIsMultiSelectEnabled(true);
  for (int row = 0; row < 3; ++row) tab->GridView->selectionModel()->select(tab->GridView->model()->index(row, 0), QItemSelectionModel::Select);
  EXPECT_EQ(vm.MultiSelectCount(), 3);
  tab->ContextMenuFor(cardAt(2));
  EXPECT_EQ(tab->SelectedCards().size(), 3u);
  EXPECT_FALSE(tab->OpenMenuItem->isEnabled());
  EXPECT_FALSE(tab->RenameMenuItem->isEnabled());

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
  Account::UserPreferences::SetIsProjectFoldersEnabledForTesting(true);
  WorkspaceStorage::AddLeafFolder("A");
  WorkspaceStorage::AddLeafFolder("A/B");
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
  manual->AdvanceBy(500);
  grid->OnDragLeaveCard();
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
  for (int width : {120, 180, 236, 240, 333, 480}) {
    const QRect thumb(10, 20, width, width * 3 / 4);
    for (const auto& label : texts) {
      SCOPED_TRACE(std::to_string(width) + " " + label.toStdString());
      const auto banner = DashboardItem::LayOutBanner(font, label, thumb);
      const QRectF drawn = metrics.boundingRect(QRectF(banner.Text), DashboardItem::kBannerTextFlags, label);
      EXPECT_LE(drawn.width(), banner.Text.width() + 0.01);
      EXPECT_LE(drawn.height(), banner.Text.height() + 0.01);
      EXPECT_TRUE(banner.Pill.contains(banner.Text));
      EXPECT_TRUE(thumb.contains(banner.Pill));
      // One line whenever the text fits on one.
      if (metrics.horizontalAdvance(label) <= thumb.width() - 32) {
        EXPECT_LT(banner.Text.height(), 2 * metrics.lineSpacing());
      }
    }
  }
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
  const int columns = grid->viewport()->width() / grid->gridSize().width();
  EXPECT_EQ(grid->visualRect(grid->model()->index(columns - 1, 0)).top(), grid->visualRect(grid->model()->index(0, 0)).top());
  grab("dashboard-designs.png");
  EXPECT_TRUE(std::filesystem::file_size(shots / "dashboard-designs.png") > 1000);

  // With project folders: the folder tree, the breadcrumb and folder cards; both themes.
  Account::UserPreferences::SetIsProjectFoldersEnabledForTesting(true);
  WorkspaceStorage::AddLeafFolder("Brackets");
  WorkspaceStorage::AddLeafFolder("Brackets/Archive");
  WorkspaceStorage::AddLeafFolder("Housings");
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
  struct LightAgain {
    ~LightAgain() { Platform::UI::ApplicationStyle::SetRequestedTheme(App::ApplicationTheme::Light); }
  } lightAgain;
  Settle();
  grab("dashboard-folders-dark.png");
  Await(page->HandleNavMenuItemClick(DashboardTab::Recents));
  Settle();
  grab("dashboard-recents-dark.png");
  Account::UserPreferences::SetIsProjectFoldersEnabledForTesting(false);

  // A restart on the same folder.
  app.reset();
  FlushDeferredDeletes();
  ResetStorage();
  Shell::App::ResetProcessStateForTesting();
  App::StartupServices::Current().WorkspaceStorage = std::make_shared<Workspace::WorkspaceStorageService>();
  Start(0);
  Settle();
  ASSERT_NE(page->ShownRecentsTab(), nullptr);
  EXPECT_EQ(page->ShownRecentsTab()->RecentDesigns->model()->rowCount(), 6);
}

}  // namespace
}  // namespace Korvane::Tests
