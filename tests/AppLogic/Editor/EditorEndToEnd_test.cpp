/*
 * Drives one design through its life in the editor: import of a STEP assembly, meshing, a second
 * import while it is open, and closing with thumbnails. The fixture wires an EditorPageViewModel
 * to an editor controller, a fake sync controller and a thumbnail delegate whose renders are
 * answered at once with a Picture. The test runs the dispatcher until a condition holds, then
 * checks import results, recorded state changes, stored project data and sync calls. Several of
 * the pieces are process-wide, so both SetUp and TearDown reset them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AppLogic/Editor/EditorPageViewModel.h"
#include "AppLogic/Editor/ThumbnailUpdaterDelegate.h"
#include "AppLogic/Foundation/CoreDispatcherTrampoline.h"
#include "AppLogic/Input/KeyboardAndPointerInputDetector.h"
#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "AppLogic/Sync/MTSyncStub.h"
#include "ModelCore/KorvaAppInterface.h"
#include "ModelCore/MTEditorController.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "TestSupport/CadFixtures.h"
#include "tests/AppLogic/Workspace/WorkspaceTestSupport.h"

namespace Korvane::Editor {
namespace {

namespace fs = std::filesystem;
using ModelCore::EditorType;
using ModelCore::LoadingState;

// A picture the fake render panel hands back; it writes a few bytes.
struct Picture : ModelCore::IMTSnapshot {
  bool IsEmpty() const override { return false; }
  // The parent directory is made first, since an ofstream does not create one. The temporary
  // stream closes at the end of its statement, so the file is written out before the task
  // completes.
  Task<void> SaveToFileAsync(fs::path file, std::optional<Platform::AppModel::BitmapSize>) override {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << "png";
    co_return;
  }
};

// The editor over the stand-in's own editor controller, importer and storage: a STEP file becomes
// a design, opens, is meshed, takes an import, and leaving writes its thumbnails.
class EditorEndToEndTest : public Workspace::Testing::WorkspaceTest {
protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    Preferences::UserPreferences::SetLocalSettings(_settings);
    // The process-wide objects are cleared before anything is built on them, so that state from an
    // earlier test cannot carry over into this one.
    Input::KeyboardAndPointerInputDetector::ResetForTesting();
    ModelCore::MTKorvaAppEntryPoint::ResetForTesting();
    ModelCore::MTKorvaAppConfig::ResetForTesting();
    Init();
    SignIn("user-a");
    controller = std::make_shared<ModelCore::MTEditorController>(dispatcher);
    app = ModelCore::MTKorvaAppEntryPoint::GetKorvaAppInterface();
    app->SetEditorController(controller);
    auto config = ModelCore::MTKorvaAppConfig::GetInstance();
    // The view model and the updater need each other: the updater is created from vm, while vm
    // saves thumbnails through the updater. The lambda captures this and reads updater only when
    // called, so no thumbnail may be requested before the next statement has set it.
    vm = EditorPageViewModel::Create(app, config->GetEditorSettings(), config->GetCommandStore(), nullptr, nullptr,
                                     nullptr, std::make_shared<Foundation::CoreDispatcherTrampoline>(dispatcher), syncController,
                                     std::make_shared<Sync::MTSyncStub>(),
                                     [this] { return updater->SaveThumbnail(); }, nullptr);
    updater = Editor::ThumbnailUpdaterDelegate::Create(
        vm, [this](ModelCore::MTCanvasSnapshotConfiguration, Editor::ThumbnailUpdaterDelegate::SnapshotCreatedDelegate done) {
          // Counted before done is called, so a state change that follows from the finished render
          // already sees it in the count.
          ++renders;
          done(std::make_shared<Picture>());
        });
    // A change becomes a string such as "1 2 after 0 renders": editor value, loading state value
    // and renders made so far. This lets one comparison check both the states and their order
    // relative to rendering.
    _states = controller->ActiveEditorStateChanged.Subscribe([this](EditorType editor, LoadingState state) {
      states.push_back(std::to_string(static_cast<int>(editor)) + " " + std::to_string(static_cast<int>(state)) +
                       " after " + std::to_string(renders) + " renders");
    });
  }
  void TearDown() override {
    // Dropping the subscription first keeps changes raised by the teardown below out of states.
    // The updater then goes before vm, the reverse of their creation.
    _states.Reset();
    syncController->snapshotProvider = nullptr;
    updater.reset();
    vm.reset();
    controller.reset();
    ModelCore::MTKorvaAppEntryPoint::ResetForTesting();
    Input::KeyboardAndPointerInputDetector::ResetForTesting();  // it holds the application interface
    ModelCore::MTKorvaAppConfig::ResetForTesting();
    Preferences::UserPreferences::SetLocalSettings(nullptr);
    WorkspaceTest::TearDown();
  }

  // Writes a STEP file under the test's home directory and returns its path; single picks the
  // one-part fixture, otherwise the assembly is used. The source document is closed once written,
  // so the import has only the file to work from.
  fs::path Step(const std::string& name, bool single) {
    const fs::path file = Home() / "outside" / name;
    fs::create_directories(file.parent_path());
    const auto doc = single ? CadFixtures::MakeSinglePart() : CadFixtures::MakeAssembly();
    CadFixtures::WriteStep(doc, file);
    CadFixtures::Close(doc);
    return file;
  }

  std::shared_ptr<ModelCore::MTEditorController> controller;
  std::shared_ptr<ModelCore::KorvaAppInterface> app;
  std::shared_ptr<Korvane::Testing::FakeSyncController> syncController = std::make_shared<Korvane::Testing::FakeSyncController>();
  std::shared_ptr<EditorPageViewModel> vm;
  std::shared_ptr<Editor::ThumbnailUpdaterDelegate> updater;
  int renders = 0;
  std::vector<std::string> states;

private:
  std::shared_ptr<Preferences::MockLocalApplicationSettings> _settings = std::make_shared<Preferences::MockLocalApplicationSettings>();
  Subscription _states;
};

TEST_F(EditorEndToEndTest, AStepDesignOpensMeshedTakesAnImportAndLeavesItsThumbnails) {
  std::vector<Foundation::ImportResult> results;
  auto record = [&](Foundation::ImportResult result) { results.push_back(result); };
  Await(vm->Importer()->ImportFileIntoNewWorkspace(Step("bracket.step", false), false, record));
  // The result callback, the active editor and the progress tracker are separate signals, so the
  // wait ends only when they all agree.
  ASSERT_TRUE(dispatcher->RunUntil([&] {
    return vm->ActiveEditor() == EditorType::Model && !vm->IsIndeterminateLoadingInProgress() && !results.empty() &&
           !vm->ProgressTracker()->IsLoadingWorkspace();
  }));
  ASSERT_EQ(results, std::vector<Foundation::ImportResult>{Foundation::ImportResult::Success});
  // Counts taken while meshing still runs would be partial. At least one meshed body is required
  // as well, because zero left unmeshed would also hold for an empty design.
  controller->WaitIdleForTesting();
  EXPECT_GT(controller->BodiesMeshedForTesting(), 0);
  EXPECT_EQ(controller->BodiesLeftUnmeshedForTesting(), 0);
  EXPECT_EQ(states, (std::vector<std::string>{"1 0 after 0 renders", "1 2 after 0 renders"}));
  auto id = Workspace::WorkspaceKernelInterop::CurrentProjectID();
  ASSERT_TRUE(id);

  // Editing: an import into the open design reaches the index's modified time on the next tick.
  vm->StartObservingProjectSyncState();
  auto storage = ModelCore::MTProjectStorage::Instance();
  // Puts the stored time at 1000 ms after the epoch, so the later check for a value above 1000
  // passes only if the time was really updated.
  storage->SetLastModifiedAt(*id, DateTimeOffset::FromUnixMilliseconds(1000));
  // The first import's Success must go, or the wait below would already have a result before the
  // second import delivers its own.
  results.clear();
  Await(vm->Importer()->ImportFile(Step("part.step", true), true, ImportExport::LoadingWorkspaceInfo::MakeForImporting("part.step"),
                                   nullptr, record));
  ASSERT_TRUE(dispatcher->RunUntil([&] { return !results.empty() && !vm->ProgressTracker()->IsLoadingWorkspace(); }));
  controller->WaitIdleForTesting();
  dispatcher->RunUntilIdle();
  EXPECT_EQ(results, std::vector<Foundation::ImportResult>{Foundation::ImportResult::Success});
  // The import is a step of the design's history: the title bar's undo comes on.
  EXPECT_TRUE(vm->ActiveOverlayVM()->CanUndo());
  EXPECT_FALSE(vm->ActiveOverlayVM()->CanRedo());
  // Moves the dispatcher's clock on by one check interval instead of waiting in real time.
  dispatcher->AdvanceBy(EditorPageViewModel::kProjectChangeCheckIntervalMsec);
  EXPECT_GT(storage->GetProject(*id)->LastTouchedAt().ToUnixMilliseconds(), 1000);
  // The import's Model flag (2), with the default view's UIState (1) it may carry.
  const std::string flush = "UpdateChangeFlags " + id->Value + " ";
  // The flags are parsed from the text after the id and only the bit of value 2 is tested: 2 and 3
  // pass, 1 alone does not.
  EXPECT_TRUE(std::any_of(syncController->calls.begin(), syncController->calls.end(), [&](const std::string& call) {
    return call.starts_with(flush) && (std::stoi(call.substr(flush.size())) & 2) != 0;
  })) << ::testing::PrintToString(syncController->calls);

  // Leaving: both thumbnails are written before the editor goes to (None, Ready).
  states.clear();
  // Zeroed so that the count covers the closing alone: one render for the light picture and one
  // for the dark.
  renders = 0;
  auto left = vm->CleanUpEditorBeforeClosing();
  ASSERT_TRUE(dispatcher->RunUntil([&] { return left.IsCompleted(); }));
  // Completion alone does not show success, so a fault is checked for separately.
  EXPECT_FALSE(left.IsFaulted());
  EXPECT_FALSE(vm->IsNavigatingBack());
  EXPECT_EQ(states, std::vector<std::string>{"2 2 after 2 renders"});
  const auto& thumbnails = storage->GetProject(*id)->Thumbnails();
  // The stored path and the file must both be there; a path alone could name a picture that was
  // not written.
  EXPECT_TRUE(!thumbnails.LightPath.empty() && fs::exists(thumbnails.LightPath));
  EXPECT_TRUE(!thumbnails.DarkPath.empty() && fs::exists(thumbnails.DarkPath));
  vm->StopObservingProjectSyncState();
}

}  // namespace
}  // namespace Korvane::Editor
