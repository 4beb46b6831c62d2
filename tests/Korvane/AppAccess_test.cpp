/*
 * Checks the delegate through which the in-app test runner drives the app: signing in, opening a
 * packaged design, triggering an export and resetting. Operations take a completion, and the
 * fixture counts the calls, which tells apart an operation that has not finished, has finished
 * once or has reported twice. The plain fixture puts fakes in place of the editor's test side and
 * the onboarding; the derived one adds the design storage and the editor page so that designs can
 * be opened. Storage, preferences and startup services are process-wide, so set-up and tear-down
 * reset them in a fixed order.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppLogic/Sync/SyncController.h"
#include "AppLogic/Workspace/LegacyWorkspaceHandling.h"
#include "AppLogic/Workspace/WorkspaceKernelInterop.h"
#include "AppLogic/Workspace/WorkspaceStorage.h"
#include "AppLogic/Workspace/WorkspaceStorageService.h"
#include "CadReading/XcafReaders.h"
#include "Korvane/Editor/EditorPage.h"
#include "Korvane/Shell/AppAccess.h"
#include "ModelCore/KorvaAppInterface.h"
#include "ModelCore/MTDesignBodies.h"
#include "ModelCore/MTDesignDocument.h"
#include "ModelCore/MTEditorController.h"
#include "ModelCore/MTInAppTests.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "ModelCore/MTProjectStorage.h"
#include "ModelCore/MTProjectVersion.h"
#include "TestSupport/ScopedEnvironment.h"
#include "TestSupport/TemporaryFolder.h"
#include "tests/Korvane/AppTestFixture.h"

namespace Korvane::Testing {
namespace {

using Preferences::UserPreferences;
using AppAccess = Shell::App::AppAccess;
using DummyFilePicker = Shell::App::DummyFilePicker;

// The editor's test side as a recording: an editor is on screen when `onScreen`.
struct FakeEditorTests : App::IEditorTestService {
  bool onScreen = true;
  int resets = 0, overridesCleared = 0;
  // The picker of the last accepted export; null when there was none or when the override has been
  // cleared since.
  std::shared_ptr<ImportExport::IExportFilePicker> picker;
  void ResetExportChoices() override { ++resets; }
  // Keeps the picker only when an editor is on screen and reports which case it was. A false
  // answer is what TriggerExport turns into the logic_error expected below.
  bool ShowExportDialog(std::shared_ptr<ImportExport::IExportFilePicker> p) override {
    if (onScreen) picker = std::move(p);
    return onScreen;
  }
  void ClearPickerOverride() override {
    ++overridesCleared;
    picker.reset();
  }
  // Calls back at once, so with this fake nothing has to wait for a model tree.
  void WhenModelTreeBuilt(std::function<void()> built) override { built(); }
};

class AppAccessTest : public AppTest {
protected:
  // Clears any runner an earlier test started, then registers the fakes before MakeApp, so that
  // they are in place when the app is created.
  void SetUp() override {
    AppTest::SetUp();
    ModelCore::MTInAppTests::ResetForTesting();
    App::StartupServices::Current().EditorTests = editor;
    App::StartupServices::Current().OnboardingFlow = onboarding;
    MakeApp();
  }
  // Emptying the startup services as a whole drops the fakes along with anything a test added. It
  // happens before the base tears down, and the runner state is cleared again so that none stays
  // started.
  void TearDown() override {
    ModelCore::MTInAppTests::ResetForTesting();
    App::StartupServices::Current() = {};
    AppTest::TearDown();
  }
  // The completions share one counter, so a test with several operations checks a running total: 1
  // after the first, 2 after the second. The lambda holds this and must not be called once the
  // fixture is gone.
  ModelCore::Completion Counting() {
    return [this] { ++completions; };
  }

  // Held here as well as in the startup services, so that tests can steer and read the fakes
  // directly.
  std::shared_ptr<FakeEditorTests> editor = std::make_shared<FakeEditorTests>();
  std::shared_ptr<FakeOnboarding> onboarding = std::make_shared<FakeOnboarding>();
  int completions = 0;
};

TEST_F(AppAccessTest, AnInAppTestLaunchStartsTheRunnerWithAnAppAccess) {
  ASSERT_TRUE(Launch("-startInAppTests -skipSurvey"));
  ASSERT_TRUE(ModelCore::MTInAppTests::IsStarted());
  const auto arguments = ModelCore::MTInAppTests::Arguments();
  // The launch text is split at the space and "dummy" stands in front, so two options give three
  // arguments.
  EXPECT_EQ(arguments, (std::vector<std::string>{"dummy", "-startInAppTests", "-skipSurvey"}));
  EXPECT_NE(std::dynamic_pointer_cast<AppAccess>(ModelCore::MTInAppTests::Delegate()), nullptr);
}

TEST_F(AppAccessTest, SimpleOperationsDoTheirWorkAndCompleteOnce) {
  ASSERT_TRUE(Launch());
  AppAccess access;
  access.SetHasSeen3MFIsBetterThanSTLDialog(Counting());
  EXPECT_TRUE(UserPreferences::HasSeen3MFIsBetterThanSTLDialog());
  access.ResetExportSettings(Counting());
  EXPECT_EQ(editor->resets, 1);
  // No events run between the calls and this check, so both operations must have completed before
  // they returned.
  EXPECT_EQ(completions, 2);
  // No completion given: nothing to call.
  access.ResetExportSettings(nullptr);
  // A null completion skips only the call; the reset itself still takes place.
  EXPECT_EQ(editor->resets, 2);
}

// Follows one picker override through its life: refused without an editor, put in place by the
// export, removed by the reset. The second reset finds none, so the clear count stays at 1.
TEST_F(AppAccessTest, TriggerExportNeedsTheEditorAndResetPutsThePickerBack) {
  ASSERT_TRUE(Launch());
  AppAccess access;
  editor->onScreen = false;
  EXPECT_THROW(access.TriggerExport(Counting()), std::logic_error);
  // A refused export throws and does not complete, so the runner cannot take it for a finished
  // one.
  EXPECT_EQ(completions, 0);

  editor->onScreen = true;
  access.TriggerExport(Counting());
  EXPECT_EQ(completions, 1);  // at once, not when an export ends
  EXPECT_NE(std::dynamic_pointer_cast<DummyFilePicker>(editor->picker), nullptr);

  UserPreferences::SetHasSeen3MFIsBetterThanSTLDialog(true);
  access.ResetToKnownState(Counting());
  // Unlike the export, the reset may finish later, so events have to run before its effects are
  // checked.
  ASSERT_TRUE(ProcessEventsUntil([&] { return completions == 2; }));
  EXPECT_EQ(editor->resets, 1);
  EXPECT_EQ(editor->overridesCleared, 1);
  EXPECT_EQ(editor->picker, nullptr);
  EXPECT_FALSE(UserPreferences::HasSeen3MFIsBetterThanSTLDialog());  // preferences cleared

  // A second reset has no export to undo.
  access.ResetToKnownState(Counting());
  ASSERT_TRUE(ProcessEventsUntil([&] { return completions == 3; }));
  EXPECT_EQ(editor->overridesCleared, 1);
}

TEST_F(AppAccessTest, LoginAsMarksOnboardingDoneAndSignsInWithTheTestLogin) {
  onboarding->welcome = Onboarding::OnboardingFlowStep::SignUpPrompt;  // a new user, on the welcome page
  ASSERT_TRUE(Launch("-startInAppTests"));  // which lets the test login through
  ASSERT_EQ(CurrentPage(), App::kWelcomePage);
  AppAccess access;
  access.LoginAs("Free", Counting());
  ASSERT_TRUE(ProcessEventsUntil([&] { return completions == 1; }));
  EXPECT_TRUE(UserPreferences::AutoLogin());
  EXPECT_NE(Account::AccountManager::Instance()->CurrentUser(), nullptr);
  // Compares whole vectors, so the steps must be recorded in this order, with none missing and
  // none extra.
  EXPECT_EQ(onboarding->completed,
            (std::vector<std::string>{"work survey", "tutorial keyboard and mouse", "get started"}));
}

// Changes the suggested name and the file type between two picks and still expects the same path.
// Each pick also empties the file, so one export's content does not reach the next, and raises
// Closed once, hence 2 at the end.
TEST_F(AppAccessTest, DummyFilePickerAlwaysAnswersTheSameEmptiedFile) {
  ASSERT_TRUE(Launch());
  DummyFilePicker picker;
  int closed = 0;
  auto subscription = picker.Closed.Subscribe([&] { ++closed; });
  picker.SetSuggestedFileName("design");
  picker.FileTypeChoices() = {{"STEP", {".step"}}};
  auto first = Await(picker.PickSaveFileAsync());
  ASSERT_TRUE(first);
  EXPECT_EQ(first->filename(), DummyFilePicker::kFileName);
  EXPECT_EQ(first->parent_path(), Platform::AppModel::ApplicationData::Current()->LocalFolder());
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // second pick has to empty the file.
  std::ofstream(*first) << "an export";
  picker.SetSuggestedFileName("other");
  picker.FileTypeChoices() = {{"IGES", {".igs"}}};
  auto second = Await(picker.PickSaveFileAsync());
  EXPECT_EQ(second, first);
  EXPECT_EQ(std::filesystem::file_size(*second), 0u);
  EXPECT_EQ(closed, 2);
}

// An existing folder below the packaged one is found, at either depth. Empty and absolute paths
// and the two with ".." are refused, even "sample/../sample", which would lead back to an existing
// folder.
TEST_F(AppAccessTest, TestDesignsComeOnlyFromTheirPackagedFolder) {
  const auto assets = home / "assets";
  std::filesystem::create_directories(assets / AppAccess::kTestWorkspacesFolder / "sample" / "project");
  // This folder really exists, so a lookup that followed "../../outside" could find something; a
  // missing folder would prove less.
  std::filesystem::create_directories(home / "outside");
  Testing::ScopedEnvironment environment;
  environment.Set("KORVANE_ASSETS", assets.c_str());
  struct Case {
    const char* path;
    bool found;
  };
  for (const Case& c : {Case{"sample", true}, Case{"sample/project", true}, Case{"missing", false}, Case{"", false},
                        Case{"../../outside", false}, Case{"sample/../sample", false}, Case{"/etc", false}}) {
    SCOPED_TRACE(c.path);
    auto folder = AppAccess::TestWorkspaceFolder(c.path);
    EXPECT_EQ(folder.has_value(), c.found);
    if (folder) {
      EXPECT_EQ(*folder, assets / AppAccess::kTestWorkspacesFolder / c.path);
    }
  }
}

// Nobody is signed in: the design that must have an owner is not made, nothing opens, and the
// runner is never told it is done.
TEST_F(AppAccessTest, OpenWorkspaceWithoutAnOwnerOpensNothing) {
  ASSERT_TRUE(Launch());
  const std::string page = CurrentPage();
  AppAccess access;
  access.OpenWorkspace("sample", Counting());
  // The condition never holds, so this just runs events for the given time. Only after that does a
  // count of 0 show that no completion was on its way.
  ProcessEventsUntil([] { return false; }, 300);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(CurrentPage(), page);
}

// The application with the design storage and the editor page, a user signed in.
class AppAccessEditorTest : public AppAccessTest {
protected:
  // The storage is reset before its service is registered, and the tests launch only afterwards,
  // so no earlier test's projects are carried into the app.
  void SetUp() override {
    AppAccessTest::SetUp();
    ResetStorage();
    Editor::EditorPage::RegisterPageType();
    App::StartupServices::Current().WorkspaceStorage = std::make_shared<Workspace::WorkspaceStorageService>();
  }
  // The order matters: dialogs and app go first, then the deferred deletes run, so that pages and
  // widgets are gone before the editor and storage state is reset. Resetting earlier would take
  // that state away from objects still alive.
  void TearDown() override {
    App::DialogManager::DismissDialogs();
    app.reset();
    FlushDeferredDeletes();
    Editor::EditorPage::ResetForTesting();
    ResetStorage();
    AppAccessTest::TearDown();
  }
  // Runs before and after each test. The four are cleared together because they are process-wide,
  // and one left behind could still refer to another test's projects.
  static void ResetStorage() {
    Workspace::WorkspaceStorage::ResetForTesting();
    Workspace::WorkspaceKernelInterop::ResetForTesting();
    ModelCore::MTProjectStorage::Reset();
    Sync::SyncController::SetInstance(nullptr);
  }
};

// A packaged test design is copied into a new design of the signed-in user, the editor opens it,
// and the runner hears once, when the editor has built its model tree.
TEST_F(AppAccessEditorTest, OpenWorkspaceCopiesTheTestDesignOpensItInTheEditorAndCompletesOnce) {
  ASSERT_TRUE(Launch("-localLoginUser u1"));
  ASSERT_TRUE(ProcessEventsUntil([] { return Workspace::WorkspaceStorage::IsInitialized(); }));
  // The test design: a real design's folder, packaged, with a file of its own.
  auto original = Await(Workspace::WorkspaceStorage::CreateWorkspace(true));
  ASSERT_TRUE(original);
  const auto sample = home / "assets" / AppAccess::kTestWorkspacesFolder / "sample";
  std::filesystem::create_directories(sample.parent_path());
  std::filesystem::copy(Workspace::LegacyWorkspaceHandling::GetWorkspaceFolderPath(*original), sample,
                        std::filesystem::copy_options::recursive);
  // A file added by the test and not by the design, so finding it in the new design shows that the
  // folder's other files are copied too.
  std::ofstream(sample / "notes.txt") << "copied along";
  // The original must be listed before the snapshot below is taken. If it appeared later, it would
  // be counted as a design made by OpenWorkspace.
  ASSERT_TRUE(ProcessEventsUntil([&] { return Workspace::WorkspaceStorage::AllProjects().contains(*original); }));
  const auto before = Workspace::WorkspaceStorage::AllProjects();

  AppAccess access;
  access.OpenWorkspace("sample", Counting());
  ASSERT_TRUE(ProcessEventsUntil([&] { return completions > 0; }));
  EXPECT_EQ(CurrentPage(), App::kEditorPage);
  EXPECT_NE(qobject_cast<Editor::EditorPage*>(app->RootFrame()->Content()), nullptr);

  std::vector<ModelCore::MTProjectID> created;
  // Collects the ids that are not in the snapshot and reports whether there are any. It runs on
  // every poll, so the list is cleared first; otherwise an id could be added twice and break the
  // check for exactly one.
  auto listed = [&] {
    created.clear();
    for (const auto& [id, project] : Workspace::WorkspaceStorage::AllProjects())
      if (!before.contains(id)) created.push_back(id);
    return !created.empty();
  };
  ASSERT_TRUE(ProcessEventsUntil(listed));
  ASSERT_EQ(created.size(), 1u);
  const auto folder = Workspace::LegacyWorkspaceHandling::GetWorkspaceFolderPath(created.front());
  std::ifstream copied(folder / "notes.txt");
  std::string text;
  std::getline(copied, text);
  EXPECT_EQ(text, "copied along");

  // Gives a second completion time to arrive; the earlier wait stopped at the first.
  ProcessEventsUntil([] { return false; }, 300);
  EXPECT_EQ(completions, 1);
}

// The test design the package ships, opened as the in-app test runner does: the launch hands the
// runner its delegate, which signs in and opens the design by its folder name. The editor then
// holds the packaged design's bodies in a new design of the signed-in user.
TEST_F(AppAccessEditorTest, ThePackagedTestDesignOpensThroughTheRunnersDelegate) {
  const auto packaged = std::filesystem::path(KORVANE_SOURCE_ASSETS_DIR) / AppAccess::kTestWorkspacesFolder / "Bracket";
  // Reads the packaged document directly, which gives the counts the editor has to reach and stops
  // the test early when the package itself cannot be read.
  const auto read = ModelCore::MTDesignDocument::Read(packaged / "project" / ModelCore::MTProjectVersion::kDocumentFileName,
                                                      nullptr);
  ASSERT_EQ(read.status, ModelCore::DesignReadStatus::Done) << "the packaged design is damaged";
  const auto expected = ModelCore::CountDesign(read.document);
  CadReading::CloseDocument(read.document);
  // With an empty design the comparison further down could succeed before the editor has loaded
  // anything.
  ASSERT_GT(expected.bodyCount, 0);

  // The package's assets outside the local folder, which an in-app test launch empties.
  Testing::TemporaryFolder package("korvane-package");
  Testing::ScopedEnvironment environment;
  environment.Set("KORVANE_ASSETS", CopyAssetsWithoutVideos(package / "assets").c_str());
  onboarding->welcome = Onboarding::OnboardingFlowStep::SignUpPrompt;  // signed out, on the welcome page
  ASSERT_TRUE(Launch("-startInAppTests"));
  auto runner = ModelCore::MTInAppTests::Delegate();
  ASSERT_NE(runner, nullptr);
  runner->LoginAs("Free", Counting());
  ASSERT_TRUE(ProcessEventsUntil([&] { return completions == 1; }));
  ASSERT_NE(Account::AccountManager::Instance()->CurrentUser(), nullptr);
  // Signing in and getting the storage ready are waited for separately; the design is requested
  // only when both are done.
  ASSERT_TRUE(ProcessEventsUntil([] { return Workspace::WorkspaceStorage::IsInitialized(); }));

  runner->OpenWorkspace("Bracket", Counting());
  ASSERT_TRUE(ProcessEventsUntil([&] { return completions == 2; }));
  auto* page = qobject_cast<Editor::EditorPage*>(app->RootFrame()->Content());
  ASSERT_NE(page, nullptr);
  auto controller = std::dynamic_pointer_cast<ModelCore::MTEditorController>(
      ModelCore::MTKorvaAppEntryPoint::GetKorvaAppInterface()->GetEditorController());
  ASSERT_NE(controller, nullptr);
  // The counts may arrive after the completion, so they are polled. The whole complexity value is
  // compared, and on a timeout the number of bodies reached is printed.
  ASSERT_TRUE(ProcessEventsUntil([&] { return controller->DesignComplexity() == expected; }))
      << controller->DesignComplexity().bodyCount << " bodies";
  auto id = Workspace::WorkspaceKernelInterop::CurrentProjectID();
  ASSERT_TRUE(id);
  EXPECT_TRUE(ProcessEventsUntil([&] { return Workspace::WorkspaceStorage::AllProjects().contains(*id); }));

  // No meshed design outlives the test.
  app->RootFrame()->Navigate(App::kEditorPage, Analytics::DesignCreated::Reason::Toolbar);
  // A body count of 0 shows that the new design has replaced the packaged one before TearDown
  // begins.
  ASSERT_TRUE(ProcessEventsUntil([&] { return controller->DesignComplexity().bodyCount == 0; }));
}

}  // namespace
}  // namespace Korvane::Testing
