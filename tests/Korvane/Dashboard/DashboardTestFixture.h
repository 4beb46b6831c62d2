/*
 * Extends the application fixture with the real dashboard pages, real design storage and a
 * signed-in user, so that tests work on what a user would see. A test calls Start once its fakes
 * are in place, and then uses page, Create, Settle and the dialog helpers. Storage and sync are
 * static state, reset both before and after each test. The rest builds learn content by hand,
 * records navigations, and adds a fixture that captures launched links and analytics events.
 */
#pragma once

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
#include "AppLogic/Workspace/LegacyWorkspaceHandling.h"
#include "ModelCore/MTProjectVersion.h"
#include "AppLogic/Workspace/WorkspaceStorageService.h"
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
#include "tests/Korvane/AppTestFixture.h"

namespace Korvane::Testing {

using Dashboard::DashboardPage;
using Dashboard::DashboardTab;
using Dashboard::DesignsTab;
using Workspace::FolderPath;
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
    // Dialogs are dismissed while the window that holds them still exists. The storage is reset
    // once the application is gone, and the base runs last because it removes the home folder.
    App::DialogManager::DismissDialogs();
    App::NavigationHelper::SetImportFilePicker({});
    app.reset();
    FlushDeferredDeletes();
    // Just the tab pages; the dashboard page itself is unregistered by the base class.
    for (const char* page : {RecentsTab::kPageType, DesignsTab::kPageType, Dashboard::LearnTab::kPageType})
      Platform::UI::Frame::UnregisterPageType(page);
    DashboardPage::ResetRememberedStateForTesting();
    Preferences::UserPreferences::SetIsProjectFoldersEnabledForTesting(false);
    ResetStorage();
    AppTest::TearDown();
  }
  static void ResetStorage() {
    WorkspaceStorage::ResetForTesting();
    Workspace::WorkspaceKernelInterop::ResetForTesting();
    ModelCore::MTProjectStorage::Reset();
    // Also drops a fake installed by a test, which must therefore call SetInstance after SetUp.
    Sync::SyncController::SetInstance(nullptr);
  }

  // Launches signed in and shows the dashboard on `tab` with `designs` designs made through the storage.
  void Start(int designs, std::optional<std::any> parameter = std::nullopt) {
    MakeApp();
    // A failed ASSERT leaves Start but not the calling test, which then goes on with page unset or
    // still pointing to an earlier page.
    ASSERT_TRUE(Launch("-localLoginUser u1"));
    ASSERT_TRUE(ProcessEventsUntil([] { return WorkspaceStorage::IsInitialized(); }));
    for (int i = 0; i < designs; ++i) Create("Design " + std::to_string(i));
    // Without a parameter the page stays the one that the launch itself opened.
    if (parameter) app->RootFrame()->Navigate(App::kDashboardPage, *parameter);
    page = qobject_cast<DashboardPage*>(app->RootFrame()->Content());
    ASSERT_NE(page, nullptr);
    // A fixed size keeps column counts and pictures comparable between runs.
    app->MainWindow()->resize(1300, 860);
    FlushDeferredDeletes();
  }
  // Returns once the design is listed under its title, so callers can look it up at once.
  ModelCore::MTProjectID Create(const std::string& title) {
    auto id = Await(WorkspaceStorage::CreateWorkspace(true));
    EXPECT_TRUE(id);
    // Its document, as the editor writes it once the design is made: a restart keeps it.
    std::ofstream(Workspace::LegacyWorkspaceHandling::GetProjectFolderPath(*id) / "workspace")
        << ModelCore::MTProjectVersion::HeaderLine(5);
    WorkspaceStorage::RenameWorkspace(*id, title);
    // The rename reaches the list through the event loop. Presence is tested before at(), which
    // would throw for an id not yet listed.
    auto listed = [&] {
      const auto& all = WorkspaceStorage::AllProjects();
      return all.contains(*id) && all.at(*id)->Title() == title;
    };
    EXPECT_TRUE(ProcessEventsUntil(listed));
    return *id;
  }
  // Lets the throttled list refreshes run.
  void Settle() { ProcessEventsUntil([] { return false; }, 1200); }
  // Null while another tab is showing, and it needs Start to have set page.
  DesignsTab* Designs() { return page->ShownDesignsTab(); }
  Platform::UI::ContentDialog* OpenDialog() { return Platform::UI::ContentDialog::OpenDialogIn(app->MainWindow()); }
  // Empty both when no dialog is open and when the open one is not a ConfirmDialog.
  QString DialogTitle() {
    auto* dialog = qobject_cast<UI::Controls::ConfirmDialog*>(OpenDialog());
    return dialog ? dialog->TitleBlock->text() : QString();
  }

  // Not owned here: it points at the root frame's content, so it has to be fetched again after a
  // navigation and must not be used once the application is reset.
  DashboardPage* page = nullptr;
};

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

// The address goes into one of two fields, YoutubeURL for an OnlineVideo and Url for any other
// type; the other field stays as it was. Types without an address use the empty default.
inline DashboardAction LearnAction(DashboardAction::ActionType type, std::string url = {}) {
  DashboardAction action;
  action.Type = type;
  (type == DashboardAction::ActionType::OnlineVideo ? action.YoutubeURL : action.Url) = std::move(url);
  return action;
}

// The subtitle is the same for each link, so tests tell links apart by title, image or action. An
// empty image name makes a link without an image.
inline DashboardModalItem LearnLink(std::string titleKey, DashboardAction action, std::string imageName = {}) {
  DashboardModalItem link;
  link.Title = DashboardLocalizableString{std::move(titleKey)};
  link.Subtitle = DashboardLocalizableString{"Learn.BeginnersCourse2.subtitle"};
  link.ImageName = std::move(imageName);
  link.Action = std::move(action);
  return link;
}

// A course with sub-links: a titled section with a video and an onboarding link, and an
// untitled one with a link without image.
inline DashboardContentItem CourseWithSubLinks() {
  DashboardContentItem item;
  item.Id = ItemId::TutorialBeginnersCourse2;
  item.Type = DashboardContentItem::ItemType::Tutorial;
  item.PresentedOn = DashboardContentItem::ItemPresentedOn::Courses;
  item.Theme = ItemTheme::Light;
  item.Title = DashboardLocalizableString{"Learn.BeginnersCourse2.title"};
  item.Subtitle = DashboardLocalizableString{"Learn.BeginnersCourse2.subtitle"};
  item.ImageName = "Learn/beginners-course2";
  Dashboard::DashboardModalContent modal;
  modal.Sections.push_back({DashboardLocalizableString{"Learn.BeginnersCourse2.Section.sketching"},
                            {LearnLink("Link.video", LearnAction(DashboardAction::ActionType::OnlineVideo, "https://example.org/v"),
                                       "Learn/link-video"),
                             LearnLink("Link.restart", LearnAction(DashboardAction::ActionType::OnboardingTask))}});
  // The missing title is deliberate input: it covers a section that has no heading to show.
  modal.Sections.push_back({std::nullopt, {LearnLink("Link.page", LearnAction(DashboardAction::ActionType::Url, "https://example.org/p"))}});
  item.ModalContent = modal;
  return item;
}

// Takes the place of a real frame where just the navigation requests matter. Each call adds to
// both lists, so pages[i] and parameters[i] belong together, and it reports success for any page.
struct RecordingFrame : App::INavigationFrame {
  bool Navigate(const std::string& page, std::any parameter, App::NavigationTransition) override {
    pages.push_back(page);
    parameters.push_back(std::move(parameter));
    return true;
  }
  // Acts as if the latest request had been carried out; before the first one it is empty.
  std::string CurrentSourcePageType() const override { return pages.empty() ? "" : pages.back(); }
  std::vector<std::string> pages;
  std::vector<std::any> parameters;
};

// For tests of learn items whose actions open links or report analytics: both end up in fakes that
// the fixture keeps and the test can inspect.
class LearnContentTest : public DashboardTest {
protected:
  void SetUp() override {
    DashboardTest::SetUp();
    Platform::AppModel::Launcher::SetCurrent(launcher);
  }
  void TearDown() override {
    // The launcher and the theme are process-wide, so both are put back before the base class
    // takes the application down.
    Platform::AppModel::Launcher::SetCurrent(nullptr);
    Platform::UI::ApplicationStyle::SetRequestedTheme(App::ApplicationTheme::Light);
    DashboardTest::TearDown();
  }
  // Events raised before this call do not reach the recorder, so calling it after Start leaves
  // those of the launch out.
  void StartRecording() {
    Analytics::AnalyticsHelper::SetAnalyticsDelegate(tool);
    Platform::AppModel::Launcher::SetCurrent(launcher);
  }
  // Keeps the recorded order and drops the rest of each event, so a test can compare a plain list
  // of names.
  std::vector<std::string> EventNames() const {
    std::vector<std::string> names;
    for (const auto& e : tool->events) names.push_back(e.Name());
    return names;
  }
  std::shared_ptr<Platform::AppModel::Fakes::FakeLauncher> launcher = std::make_shared<Platform::AppModel::Fakes::FakeLauncher>();
  std::shared_ptr<Analytics::Testing::RecordingAnalyticsTool> tool = std::make_shared<Analytics::Testing::RecordingAnalyticsTool>();
};

}  // namespace Korvane::Testing
