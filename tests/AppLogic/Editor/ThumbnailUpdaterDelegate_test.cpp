/*
 * Tests the delegate that renders thumbnails and stores them, with a callback in place of the
 * panel that draws. A model save asks the callback for two pictures and writes them to the open
 * design's storage, while a drawing save writes to the paths of the matching item in the sidebar
 * list. Saves start either from a timer, moved on by the dispatcher's virtual time, or from a
 * direct SaveThumbnail call. The fixture counts the render requests and can hold their answers
 * back, which shows when a save is skipped, still running or given up.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "AppLogic/Editor/ThumbnailUpdaterDelegate.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "AppLogic/ToolControllers/VisualizationToolController.h"
#include "TestSupport/Await.h"
#include "TestSupport/TemporaryFolder.h"
#include "tests/AppLogic/Editor/EditorTestSupport.h"

namespace Korvane::Editor {
namespace {

using Editor::Testing::EditorType;
using Editor::Testing::LoadingState;

// A picture that writes a few bytes where it is asked to.
struct FakeSnapshot : ModelCore::IMTSnapshot {
  bool IsEmpty() const override { return false; }
  Task<void> SaveToFileAsync(std::filesystem::path file, std::optional<Platform::AppModel::BitmapSize> size) override {
    // The target folder need not exist yet, and opening the file would fail without it.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "picture";
    // The size is recorded only when one is passed, so the list shows which thumbnail size each
    // save asked for.
    if (size) sizes.push_back(*size);
    co_return;
  }
  std::vector<Platform::AppModel::BitmapSize> sizes;
};

// The render panel: answers each render at once unless told to hold them.
class ThumbnailUpdaterTest : public Editor::Testing::EditorTest {
protected:
  void SetUp() override {
    // The base has to run first, since it creates the view model the updater is built on.
    EditorTest::SetUp();
    updater = ThumbnailUpdaterDelegate::Create(vm, [this](ModelCore::MTCanvasSnapshotConfiguration configuration,
                                                          ThumbnailUpdaterDelegate::SnapshotCreatedDelegate done) {
      renders.push_back(configuration);
      // The flag is read at each render, so a test can switch between held and immediate answers
      // midway.
      if (holdRenders)
        held.push_back(std::move(done));
      else
        done(picture);
    });
  }
  void TearDown() override {
    // The updater goes before the base releases the view model and drains the dispatcher.
    updater.reset();
    EditorTest::TearDown();
  }

  std::shared_ptr<ThumbnailUpdaterDelegate> updater;
  std::shared_ptr<FakeSnapshot> picture = std::make_shared<FakeSnapshot>();
  std::vector<ModelCore::MTCanvasSnapshotConfiguration> renders;
  std::vector<ThumbnailUpdaterDelegate::SnapshotCreatedDelegate> held;
  bool holdRenders = false;
};

TEST_F(ThumbnailUpdaterTest, EditingSavesEveryThirtySecondsButNotInVisualization) {
  auto id = OpenDesignInStorage();
  OpenModel();
  // 65 seconds pass the marks at 30 and 60 seconds but not the one at 90, so two saves run with
  // two renders each.
  dispatcher->AdvanceBy(65000);
  EXPECT_EQ(renders.size(), 4u);  // two saves, light and dark each
  EXPECT_EQ(renders[0], (ModelCore::MTCanvasSnapshotConfiguration{false, false, false, false}));
  // The two renders of a save differ only in the second flag.
  EXPECT_EQ(renders[1], (ModelCore::MTCanvasSnapshotConfiguration{false, true, false, false}));
  EXPECT_FALSE(ModelCore::MTProjectStorage::Instance()->GetProject(id)->Thumbnails().LightPath.empty());
  ASSERT_FALSE(picture->sizes.empty());
  EXPECT_EQ(picture->sizes.front(), ThumbnailUpdaterDelegate::kThumbnailSize);

  auto handler = vm->ToolHandler();
  handler->SetMainToolForTesting(std::make_shared<ToolControllers::VisualizationToolController>(
      nullptr, nullptr, nullptr, std::weak_ptr<Overlay::IOverlayEditorPage>{}, nullptr, std::weak_ptr<Overlay::IPopOverManager>{},
      std::weak_ptr<Dialogs::IDialogManager>{}, std::weak_ptr<Overlay::IUserNotifications>{}, nullptr, handler));
  EXPECT_FALSE(updater->IsAutoSaveRunning());
  dispatcher->AdvanceBy(65000);
  EXPECT_EQ(renders.size(), 4u);
  // A direct save is skipped too, not just the timed ones: it completes without asking for a
  // render.
  Korvane::Testing::Await(*dispatcher, updater->SaveThumbnail());
  EXPECT_EQ(renders.size(), 4u);

  // Auto-save starts again as soon as the tool is gone, with no new editor report, and stops once
  // the editor is left.
  handler->SetMainToolForTesting(nullptr);
  EXPECT_TRUE(updater->IsAutoSaveRunning());
  Report(EditorType::None, LoadingState::Ready);
  EXPECT_FALSE(updater->IsAutoSaveRunning());
}

TEST_F(ThumbnailUpdaterTest, NothingIsSavedWhileLoadingOrWithoutAnEditor) {
  Korvane::Testing::Await(*dispatcher, updater->SaveThumbnail());
  OpenModel();
  vm->ProgressTracker()->SetLoadingWorkspaceInfo(std::make_shared<ImportExport::LoadingWorkspaceInfo>());
  Korvane::Testing::Await(*dispatcher, updater->SaveThumbnail());
  // One check covers both saves, the first without an editor and the second with the model open
  // but a workspace still loading.
  EXPECT_TRUE(renders.empty());
}

TEST_F(ThumbnailUpdaterTest, ASaveWhileOneRunsReturnsAtOnceAndAGivenUpRenderEndsIt) {
  OpenDesignInStorage();
  OpenModel();
  holdRenders = true;
  auto first = updater->SaveThumbnail();
  EXPECT_TRUE(updater->IsSavingThumbnail());
  auto second = updater->SaveThumbnail();
  EXPECT_TRUE(second.IsCompleted());
  // Still two: the first save asks for both pictures without waiting for an answer, and the second
  // save adds none.
  EXPECT_EQ(renders.size(), 2u);

  // Both renders were asked for at the same moment, so one bound ends the wait for both. The save
  // then completes normally and not as a fault.
  dispatcher->AdvanceBy(ThumbnailUpdaterDelegate::kRenderBoundMs);
  EXPECT_TRUE(first.IsCompleted());
  EXPECT_FALSE(first.IsFaulted());
  EXPECT_FALSE(updater->IsSavingThumbnail());
  for (auto& done : held) done(picture);  // late answers change nothing

  holdRenders = false;
  Korvane::Testing::Await(*dispatcher, updater->SaveThumbnail());
  // Two held renders plus two new ones make four, so giving up has left the updater able to save
  // again.
  EXPECT_EQ(renders.size(), 4u);
}

TEST_F(ThumbnailUpdaterTest, DrawingThumbnailsOnlyWithTheNewSideMenuAndForAListedDrawing) {
  const Korvane::Testing::TemporaryFolder temp("korvane-drawing");
  // Nothing has been written to these paths yet, so finding light.png later shows that the save
  // used the item's own path.
  auto item = std::make_shared<ModelCore::MTDrawingItem>(ModelCore::MTDrawingID{5, "five"}, "Five", (temp / "light.png").string(),
                                                         (temp / "dark.png").string());
  auto cell = std::make_shared<Overlay::Items::Drawings::DrawingItemCellViewModel>(item, nullptr, std::weak_ptr<Dialogs::IDialogManager>(),
                                                                                  nullptr);
  int reloaded = 0;
  auto s = cell->PropertyChanged.Subscribe([&](const std::string& name) { reloaded += name == "ImageConfiguration"; });
  controller->DrawingsEditor->OpenDrawingID = item->GetDrawingID();
  Report(EditorType::Drawings, LoadingState::Ready);  // the stand-in lists no drawings
  // The list is filled after the report, because opening the drawings editor loads the
  // controller's empty list.
  vm->DrawingsSidebarMenuVM()->SetProjectDrawingItemsForTesting({cell});

  // Requests the list has queued must be counted before the baseline is taken, or they would look
  // like requests from the save.
  dispatcher->RunUntilIdle();
  const int asked = controller->DrawingsEditor->Asked;  // the drawings list asks too
  Preferences::UserPreferences::SetNewSideMenuEnabled(false);
  Korvane::Testing::Await(*dispatcher, updater->SaveThumbnail());
  EXPECT_EQ(controller->DrawingsEditor->Asked, asked);

  Preferences::UserPreferences::SetNewSideMenuEnabled(true);
  Korvane::Testing::Await(*dispatcher, updater->SaveThumbnail());
  dispatcher->RunUntilIdle();
  // The save adds one request, and the listed drawing's cell announces its image once so that the
  // new picture is shown.
  EXPECT_EQ(controller->DrawingsEditor->Asked, asked + 1);
  EXPECT_EQ(reloaded, 1);
  EXPECT_TRUE(std::filesystem::exists(temp / "light.png"));
  ASSERT_FALSE(picture->sizes.empty());
  EXPECT_EQ(picture->sizes.back(), ThumbnailUpdaterDelegate::kDrawingThumbnailSize);

  controller->DrawingsEditor->OpenDrawingID = ModelCore::MTDrawingID{6, "six"};  // not in the list
  Korvane::Testing::Await(*dispatcher, updater->SaveThumbnail());
  dispatcher->RunUntilIdle();
  // The count stays at 1 because no cell in the list matches drawing 6.
  EXPECT_EQ(reloaded, 1);
}

}  // namespace
}  // namespace Korvane::Editor
