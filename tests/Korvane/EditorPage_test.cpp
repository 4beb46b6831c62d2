// The editor page in the application, offscreen (the render panel headless): what a navigation
// to it opens, going back, the one page per process, and files handed to it.

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include "AppLogic/App/NavigationHelper.h"
#include "AppLogic/Sync/SyncController.h"
#include "AppLogic/Workspace/WorkspaceKernelInterop.h"
#include "AppLogic/Workspace/WorkspaceStorage.h"
#include "AppLogic/Workspace/WorkspaceStorageService.h"
#include "AppTestFixture.h"
#include "Korvane/Dashboard/DashboardPage.h"
#include "Korvane/Dashboard/DesignsTab.h"
#include "Korvane/Dashboard/RecentsTab.h"
#include "Korvane/Editor/EditorPage.h"
#include "Korvane/ProjectSidebar/ProjectNavigationView.h"
#include "ModelCore.UI/RenderPanel.h"
#include "ModelCore/MTProjectStorage.h"
#include "Platform/UI/Frame.h"
#include "UI.Controls/TitleBarControl.h"

namespace Korvane::Tests {
namespace {

using Dashboard::DashboardPage;
using Editor::EditorPage;
using Workspace::WorkspaceStorage;

// Drives the real application through its root frame. Storage, page registrations and the editor
// page are process-wide, so they are reset both before and after a test.
class EditorPageTest : public AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    ResetStorage();
    DashboardPage::RegisterPageTypes();
    EditorPage::RegisterPageType();
    App::StartupServices::Current().WorkspaceStorage = std::make_shared<Workspace::WorkspaceStorageService>();
  }
  // The order matters: dialogs go while the application still exists, then the application, then
  // the widgets queued for deletion. Page types and static state are reset after that, when no
  // live widget should still need them.
  void TearDown() override {
    App::DialogManager::DismissDialogs();
    app.reset();
    FlushDeferredDeletes();
    for (const char* page : {Dashboard::RecentsTab::kPageType, Dashboard::DesignsTab::kPageType})
      Platform::UI::Frame::UnregisterPageType(page);
    DashboardPage::ResetRememberedStateForTesting();
    EditorPage::ResetForTesting();
    ResetStorage();
    AppTest::TearDown();
  }
  static void ResetStorage() {
    WorkspaceStorage::ResetForTesting();
    Workspace::WorkspaceKernelInterop::ResetForTesting();
    ModelCore::MTProjectStorage::Reset();
    Sync::SyncController::SetInstance(nullptr);
  }

  // Storage gets ready through the event loop, so events are pumped until it reports initialized;
  // navigating earlier would race with it.
  void Start() {
    MakeApp();
    ASSERT_TRUE(Launch("-localLoginUser u1"));
    ASSERT_TRUE(ProcessEventsUntil([] { return WorkspaceStorage::IsInitialized(); }));
    app->MainWindow()->resize(1300, 860);
  }
  Platform::UI::Frame& Frame() { return *app->RootFrame(); }
  // Null when the frame shows another kind of page, so a null check after navigating also proves
  // where the navigation ended.
  EditorPage* Editor() { return qobject_cast<EditorPage*>(Frame().Content()); }
};

TEST_F(EditorPageTest, OnePageForTheProcessWithItsNamedElements) {
  Start();
  Frame().Navigate(App::kEditorPage);
  EditorPage* page = Editor();
  ASSERT_NE(page, nullptr);
  // With Required the frame keeps this instance after leaving it, which the comparison with the
  // same pointer further down relies on.
  EXPECT_EQ(page->GetNavigationCacheMode(), Platform::UI::NavigationCacheMode::Required);
  EXPECT_EQ(EditorPage::AppInterfaceInstanceForTesting(), page->GetKorvaAppInterface());
  EXPECT_TRUE(page->GetRenderPanel()->IsHeadless());
  for (const char* name : {"rootGrid", "projectSidebar", "titleBarControl", "tutorialModeGrid", "sharingOverlay",
                           "kernelBusyOverlay", "menuGrid", "MainGrid", "RenderPanel", "shadowGrid", "Overlay",
                           "DrawingsOverlay", "SideMenuContainer", "ItemsMenuSidebar", "PropertiesSidebar", "nonModalPanel",
                           "FakePointerCanvas", "FakePointer", "leftMenuCommandBar", "designTitleTextBlock",
                           "middleMenuCommandBar", "rightMenuCommandBar", "sharingButton", "searchButton",
                           "EditorPage_MoreButton", "toggleSectionViewButton", "snapButton", "viewsButton", "unitsButton",
                           "drawingsExportButton", "ItemsButton", "SyncButton"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(page->findChild<QWidget*>(name), nullptr);
  }
  // These entries are actions inside the flyout, not widgets, so they are looked up there instead
  // of among the page's child widgets.
  for (const char* name : {"toggleSectionViewMenuItem", "ImportButton", "ExportButton", "EditorPage_SettingsButton"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(page->toolbarMenuFlyout->findChild<QAction*>(name), nullptr);
  }

  // A second visit is the same page, wired once again.
  auto vm = page->GetEditorPageViewModel();
  // Takes a snapshot of the handler counts of seven event sources. The position identifies the
  // source in a failure message: "source 3" is ImportFailed, for example.
  auto handlers = [&] {
    return std::vector<std::size_t>{vm->ActiveEditorChanged.HandlerCount(), vm->PopoverDataChanged.HandlerCount(),
                                    vm->DialogRequested.HandlerCount(), vm->Importer()->ImportFailed.HandlerCount(),
                                    vm->ProgressTracker()->IsUIAvailableChanged.HandlerCount(),
                                    vm->NonModalData().VectorChanged.HandlerCount(), vm->PropertyChanged.HandlerCount()};
  };
  const auto firstVisit = handlers();
  App::NavigationHelper::NavigateToDashboardsLastOpenedTab(Frame());
  EXPECT_EQ(Frame().CurrentSourcePageType(), App::kDashboardPage);
  // Leaving hides the page and stops its rendering, but the cached object stays alive, so the
  // pointer can still be used here.
  EXPECT_FALSE(page->isVisible());
  EXPECT_FALSE(page->GetRenderPanel()->IsRendering());
  auto left = handlers();
  // Less than before, not zero, because subscribers other than the page may remain. A source that
  // had no handler on the first visit would fail here too.
  for (std::size_t i = 0; i < left.size(); ++i) EXPECT_LT(left[i], firstVisit[i]) << "source " << i;
  Frame().Navigate(App::kEditorPage);
  EXPECT_EQ(Editor(), page);
  // Exact equality catches both mistakes a return can make: a subscription not restored, and one
  // added twice. Counts of 2, then 1, then 2 pass; 2, 1, 3 would not.
  EXPECT_EQ(handlers(), firstVisit);
  EXPECT_TRUE(page->GetRenderPanel()->IsRendering());
}

}  // namespace
}  // namespace Korvane::Tests
