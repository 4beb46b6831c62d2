/*
 * Gives editor page tests a launched application with real pages and storage, and resets the
 * process-wide state before and after each test. SetUp registers pages and the storage service but
 * launches nothing: a test calls Start, or StartOnTheEditorPage to fill `page` and `vm` too.
 */
#pragma once

#include <memory>

#include "AppLogic/App/DialogManager.h"
#include "AppLogic/Editor/EditorPageViewModel.h"
#include "AppLogic/Sync/SyncController.h"
#include "AppLogic/Workspace/WorkspaceKernelInterop.h"
#include "AppLogic/Workspace/WorkspaceStorage.h"
#include "AppLogic/Workspace/WorkspaceStorageService.h"
#include "Korvane/Dashboard/DashboardPage.h"
#include "Korvane/Dashboard/DesignsTab.h"
#include "Korvane/Dashboard/RecentsTab.h"
#include "Korvane/Editor/EditorPage.h"
#include "ModelCore/MTProjectStorage.h"
#include "Platform.UI/Frame.h"
#include "Platform.UI/Window.h"
#include "tests/Korvane/AppTestFixture.h"

namespace Korvane::Testing {

// The application signed in locally, with the real dashboard and editor pages and design storage.
class EditorPageAppTest : public AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    ResetStorage();
    Dashboard::DashboardPage::RegisterPageTypes();
    Editor::EditorPage::RegisterPageType();
    App::StartupServices::Current().WorkspaceStorage = std::make_shared<Workspace::WorkspaceStorageService>();
  }
  void TearDown() override {
    App::DialogManager::DismissDialogs();
    // The raw pointer must not outlive the application, and `vm` gives up its share of the view
    // model before the application goes.
    page = nullptr;
    vm.reset();
    app.reset();
    // Runs the pending deletions before the page types are unregistered and the storage is reset.
    FlushDeferredDeletes();
    for (const char* type : {Dashboard::RecentsTab::kPageType, Dashboard::DesignsTab::kPageType})
      Platform::UI::Frame::UnregisterPageType(type);
    Dashboard::DashboardPage::ResetRememberedStateForTesting();
    Editor::EditorPage::ResetForTesting();
    ResetStorage();
    AppTest::TearDown();
  }
  static void ResetStorage() {
    Workspace::WorkspaceStorage::ResetForTesting();
    Workspace::WorkspaceKernelInterop::ResetForTesting();
    ModelCore::MTProjectStorage::Reset();
    // SetUp comes through here, so a test sets its own controller after SetUp or loses it.
    Sync::SyncController::SetInstance(nullptr);
  }

  // Launched signed in, the window at the size the page's layout is tested at.
  void Start() {
    MakeApp();
    ASSERT_TRUE(Launch("-localLoginUser u1"));
    ASSERT_TRUE(ProcessEventsUntil([] { return Workspace::WorkspaceStorage::IsInitialized(); }));
    app->MainWindow()->resize(1300, 860);
  }
  // On the editor page with a new design: `page` and `vm`.
  void OpenEditorPage() {
    app->RootFrame()->Navigate(App::kEditorPage);
    page = qobject_cast<Editor::EditorPage*>(app->RootFrame()->Content());
    ASSERT_NE(page, nullptr);
    vm = page->GetEditorPageViewModel();
  }
  void StartOnTheEditorPage() {
    Start();
    // A failed ASSERT in Start returns only from Start, so the failure is checked before the frame
    // is used.
    if (!HasFatalFailure()) OpenEditorPage();
  }

  // Not owned; null until OpenEditorPage or the test itself sets it.
  Editor::EditorPage* page = nullptr;
  std::shared_ptr<Editor::EditorPageViewModel> vm;
};

}  // namespace Korvane::Testing
