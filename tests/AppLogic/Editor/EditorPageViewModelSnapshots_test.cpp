/*
 * Checks how the editor view model answers requests for a copy of a project and for an exported
 * picture. A request for the open design runs the fixture's thumbnail operation first and only
 * then reaches the fake controller, whose pending answer the test calls by hand to finish the
 * awaited result. A request for another design ends in a failure before either step.
 */
#include <gtest/gtest.h>

#include "TestSupport/Await.h"
#include "tests/AppLogic/Editor/EditorTestSupport.h"

namespace Korvane::Editor::Testing {
namespace {

using ModelCore::ProjectSnapshotError;

using EditorSnapshotsTest = EditorTest;

struct FolderSnapshot : ModelCore::IMTProjectSnapshot {
  std::filesystem::path Folder() const override { return "/tmp/copy"; }
};

TEST_F(EditorSnapshotsTest, AnotherDesignGetsNotOpenInStorageWithoutRendering) {
  for (bool open : {false, true}) {
    SCOPED_TRACE(open ? "another design open" : "no design open");
    // The first pass has no design storage configured, so the refusal must hold there as well as
    // next to an open design.
    if (open) OpenDesignInStorage();
    auto answer = Korvane::Testing::Await(*dispatcher, vm->GetSnapshotForProject({"someone-else"}, true, false, nullptr));
    auto failure = std::dynamic_pointer_cast<Sync::ProjectSnapshotResult::Failure>(answer);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->Error, ProjectSnapshotError::NotOpenInStorage);
    EXPECT_EQ(thumbnailSaves, 0);
    EXPECT_TRUE(controller->Calls.empty());
  }
}

TEST_F(EditorSnapshotsTest, TheOpenDesignSavesThumbnailsThenAsksTheComponent) {
  auto id = OpenDesignInStorage();
  holdThumbnails = true;
  auto token = std::make_shared<ModelCore::MTCancellationToken>();
  auto asked = vm->GetSnapshotForProject(id, true, false, token);
  EXPECT_EQ(thumbnailSaves, 1);
  EXPECT_TRUE(controller->Calls.empty());  // not before the thumbnails are written
  // SaveThumbnails puts a fresh source here on each held call, so this works only after the
  // request has been made. The request then resumes without a dispatcher run.
  heldThumbnails.SetResult();
  ASSERT_EQ(controller->Calls, std::vector<std::string>{"CreateSnapshot"});
  EXPECT_EQ(controller->SnapshotToken, token);

  token->Cancel();  // the component answers the held request as cancelled
  controller->PendingSnapshotAnswer(nullptr, ProjectSnapshotError::Cancelled);
  auto failure = std::dynamic_pointer_cast<Sync::ProjectSnapshotResult::Failure>(Korvane::Testing::Await(*dispatcher, asked));
  ASSERT_NE(failure, nullptr);
  EXPECT_EQ(failure->Error, ProjectSnapshotError::Cancelled);

  // With the hold off no thumbnail step can block, so the controller already has the second
  // request when its answer is called.
  holdThumbnails = false;
  auto again = vm->GetSnapshotForProject(id, false, true, nullptr);
  auto copy = std::make_shared<FolderSnapshot>();
  controller->PendingSnapshotAnswer(copy, ProjectSnapshotError::None);
  auto success = std::dynamic_pointer_cast<Sync::ProjectSnapshotResult::Success>(Korvane::Testing::Await(*dispatcher, again));
  ASSERT_NE(success, nullptr);
  EXPECT_EQ(success->Snapshot, copy);
}

TEST_F(EditorSnapshotsTest, AVisualizationPictureGoesToTheImageExport) {
  TaskCompletionSource<std::shared_ptr<ModelCore::IMTSnapshot>> rendered;
  auto exported = vm->CreateVisualizationSnapshot(rendered.Task());
  EXPECT_FALSE(exported.IsCompleted());
  // Even a null picture finishes the export.
  rendered.SetResult(nullptr);
  EXPECT_TRUE(exported.IsCompleted());

  auto saved = vm->SaveThumbnail();
  EXPECT_TRUE(saved.IsCompleted());
  EXPECT_EQ(thumbnailSaves, 1);
}

}  // namespace
}  // namespace Korvane::Editor::Testing
