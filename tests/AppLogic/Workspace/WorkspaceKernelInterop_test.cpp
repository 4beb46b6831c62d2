/*
 * Exercises the link between the design that is open and the native kernel: the access token,
 * closing, the stored version and the thumbnails. One design at most is active, and its token
 * decides whether it may be written, so the tests follow that token through switching, downgrading
 * and failed locks. Pictures come from a fake that records where it was asked to save, which lets
 * a test check that temporary files are gone. Closing is driven by hand through a stored callback.
 */
#include "AppLogic/Workspace/WorkspaceKernelInterop.h"

#include "tests/AppLogic/Workspace/WorkspaceTestSupport.h"

namespace Korvane::Workspace::Testing {
namespace {

using ModelCore::MTProjectID;
namespace fs = std::filesystem;

// Writes its text to the file it is given, or fails.
class FakeSnapshot : public ModelCore::IMTSnapshot {
public:
  explicit FakeSnapshot(std::string text, bool fails = false) : _text(std::move(text)), _fails(fails) {}
  bool IsEmpty() const override { return _text.empty(); }
  // Path and size are recorded before the failure, so a test can look for leftovers even after a
  // save that threw.
  Task<void> SaveToFileAsync(fs::path file, std::optional<Platform::AppModel::BitmapSize> size) override {
    saved.push_back(file);
    sizes.push_back(size);
    // The body is a coroutine, so the exception is handed to its promise instead of leaving the
    // call directly.
    if (_fails) throw std::runtime_error("cannot render");
    // The stream is a temporary and closes at the end of this statement, so the text is written
    // out before the coroutine returns.
    std::ofstream(file) << _text;
    co_return;
  }
  std::vector<fs::path> saved;
  std::vector<std::optional<Platform::AppModel::BitmapSize>> sizes;

private:
  std::string _text;
  bool _fails;
};

using WorkspaceKernelInteropTest = WorkspaceTest;

TEST_F(WorkspaceKernelInteropTest, ActiveDesignTokens) {
  auto a = MakeDesign("user-a", "A", 1000);
  auto b = MakeDesign("user-a", "B", 1000);
  Init();

  EXPECT_TRUE(WorkspaceKernelInterop::SetActiveProject(a));
  auto first = WorkspaceKernelInterop::CurrentAccessToken();
  EXPECT_EQ(WorkspaceKernelInterop::CurrentProjectID(), a);
  EXPECT_EQ(analytics->workspaceIDs.back(), a);

  // The same design with a valid writer: kept.
  EXPECT_TRUE(WorkspaceKernelInterop::SetActiveProject(a));
  EXPECT_EQ(WorkspaceKernelInterop::CurrentAccessToken(), first);

  // Left read-only: the same design again takes a fresh writer.
  WorkspaceKernelInterop::ChangeAccessToReadOnlyForCurrentProject();
  // The downgrade acts on the token already handed out: whoever holds it sees it turn read-only,
  // and the design stays active.
  EXPECT_TRUE(first->IsReadOnly());
  EXPECT_EQ(WorkspaceKernelInterop::CurrentProjectID(), a);
  EXPECT_TRUE(WorkspaceKernelInterop::SetActiveProject(a));
  // Taking the new writer ends the old read-only token, so the two are never valid together.
  EXPECT_FALSE(first->IsValid());
  EXPECT_NE(WorkspaceKernelInterop::CurrentAccessToken(), first);

  // Another design: the first one's token goes.
  auto onA = WorkspaceKernelInterop::CurrentAccessToken();
  EXPECT_TRUE(WorkspaceKernelInterop::SetActiveProject(b));
  EXPECT_FALSE(onA->IsValid());

  // A design that cannot be locked: none is active.
  EXPECT_FALSE(WorkspaceKernelInterop::SetActiveProject(MTProjectID{"unknown"}));
  // The failed switch does not fall back to "b", which was active before; its place is given up as
  // well.
  EXPECT_FALSE(WorkspaceKernelInterop::CurrentProjectID());
  EXPECT_EQ(analytics->workspaceIDs.back(), std::nullopt);

  // "b" can be locked again at once, which shows that the failed switch did not keep its lock.
  EXPECT_TRUE(WorkspaceKernelInterop::SetActiveProject(b));
  // Asking for no design is a valid request and returns true, unlike asking for an unknown one.
  EXPECT_TRUE(WorkspaceKernelInterop::SetActiveProject(std::nullopt));
  EXPECT_FALSE(WorkspaceKernelInterop::CurrentProjectID());

  // The recorded version is the one of the mode designs are opened in.
  EXPECT_TRUE(WorkspaceKernelInterop::SetActiveProject(b));
  WorkspaceKernelInterop::UpdateProjectVersionForCurrentWorkspace();
  EXPECT_EQ(NativeStorage()->GetProject(b)->ProjectVersion(),
            ModelCore::MTProjectVersion::GetRawProjectVersionOfProjectLoadedInMode(WorkspaceKernelInterop::ProjectMode()));
}

TEST_F(WorkspaceKernelInteropTest, ClosingWithoutAnActionCompletesAtOnce) {
  auto a = MakeDesign("user-a", "A", 1000);
  Init();
  WorkspaceKernelInterop::SetActiveProject(a);
  // With no close action set there is nobody to wait for, so the task is complete when it is
  // returned.
  auto closing = WorkspaceKernelInterop::CloseCurrentWorkspace();
  EXPECT_TRUE(closing.IsCompleted());
  EXPECT_EQ(WorkspaceKernelInterop::CurrentProjectID(), a);  // untouched

  WorkspaceKernelInterop::CompletionCallback pending;
  // The action stores the callback instead of calling it, so the test decides when the native
  // close ends.
  WorkspaceKernelInterop::SetCloseProjectAction([&](auto done) { pending = done; });
  closing = WorkspaceKernelInterop::CloseCurrentWorkspace();
  dispatcher->RunUntilIdle();
  EXPECT_FALSE(closing.IsCompleted());  // waits for the native close, blocking nothing
  // The callback completes the task and clears the active design directly; the dispatcher is not
  // run again before the checks.
  pending();
  EXPECT_TRUE(closing.IsCompleted());
  EXPECT_FALSE(WorkspaceKernelInterop::CurrentProjectID());
}

TEST_F(WorkspaceKernelInteropTest, VersionFromEitherForm) {
  MTProjectID newer{"newer"}, older{"older"}, none{"none"};
  // The test makes no design and does not call Init: the version is read from the header line of
  // the file alone.
  WriteFile(LegacyWorkspaceHandling::GetProjectFolderPath(newer) / "workspace", ModelCore::MTProjectVersion::HeaderLine(5));
  WriteFile(LegacyWorkspaceHandling::GetLegacyWorkspaceFilePath(older), ModelCore::MTProjectVersion::HeaderLine(3));
  EXPECT_EQ(WorkspaceKernelInterop::GetProjectVersionForWorkspace(newer), 5);
  EXPECT_EQ(WorkspaceKernelInterop::GetProjectVersionForWorkspace(older), 3);
  // A design with neither file has no version, which is different from version 0 and is not an
  // error.
  EXPECT_EQ(WorkspaceKernelInterop::GetProjectVersionForWorkspace(none), std::nullopt);
}

TEST_F(WorkspaceKernelInteropTest, ThumbnailsOfTheOpenDesign) {
  auto a = MakeDesign("user-a", "A", 1000);
  Init();
  auto light = std::make_shared<FakeSnapshot>("light"), dark = std::make_shared<FakeSnapshot>("dark");
  auto empty = std::make_shared<FakeSnapshot>("");
  Platform::AppModel::BitmapSize size{320, 240};

  Await(WorkspaceKernelInterop::UpdateCurrentThumbnails(light, dark, size));  // no open design
  EXPECT_TRUE(light->saved.empty());
  WorkspaceKernelInterop::SetActiveProject(a);
  // The pictures are handled as a pair: the empty dark one also keeps the light one from being
  // saved.
  Await(WorkspaceKernelInterop::UpdateCurrentThumbnails(light, empty, size));
  EXPECT_TRUE(light->saved.empty());  // an empty picture writes nothing

  Await(WorkspaceKernelInterop::UpdateCurrentThumbnails(light, dark, size));
  auto thumbnails = NativeStorage()->GetProject(a)->Thumbnails();
  std::string text;
  std::ifstream(thumbnails.DarkPath) >> text;
  EXPECT_EQ(text, "dark");
  EXPECT_EQ(dark->sizes.back(), size);
  // The fake kept the temporary paths, so their removal can be checked after the contents have
  // been taken over.
  EXPECT_FALSE(fs::exists(light->saved.back()));  // the temporary files are gone
  EXPECT_FALSE(fs::exists(dark->saved.back()));

  // A failed picture changes nothing and leaves nothing behind.
  auto failing = std::make_shared<FakeSnapshot>("x", true);
  // The light picture is good and the dark one throws. The failure stays inside the call, the
  // stored pair is left alone and the light temporary file is removed too.
  Await(WorkspaceKernelInterop::UpdateCurrentThumbnails(light, failing, size));
  EXPECT_EQ(NativeStorage()->GetProject(a)->Thumbnails().DarkPath, thumbnails.DarkPath);
  EXPECT_FALSE(fs::exists(light->saved.back()));
}

TEST_F(WorkspaceKernelInteropTest, EachDrawingThumbnailGoesToItsOwnPath) {
  auto light = std::make_shared<FakeSnapshot>("light"), dark = std::make_shared<FakeSnapshot>("dark");
  // Both targets have the same file name and differ in their folder, so a mix-up would show as the
  // wrong text in one of them.
  auto lightPath = Home() / "drawings" / "light" / "d1.png";
  auto darkPath = Home() / "drawings" / "dark" / "d1.png";
  fs::create_directories(lightPath.parent_path());
  fs::create_directories(darkPath.parent_path());
  // One target exists already and the other does not; replacing and creating must both work.
  WriteFile(lightPath, "old");
  int succeeded = 0;
  Await(WorkspaceKernelInterop::UpdateCurrentDrawingThumbnails(light, dark, lightPath.string(), darkPath.string(), {64, 64},
                                                               [&] { ++succeeded; }));
  EXPECT_EQ(succeeded, 1);
  std::string text;
  std::ifstream(lightPath) >> text;
  EXPECT_EQ(text, "light");
  // If this file could not be opened, the variable would still hold "light" and the next check
  // would fail.
  std::ifstream(darkPath) >> text;
  EXPECT_EQ(text, "dark");

  auto failing = std::make_shared<FakeSnapshot>("x", true);
  Await(WorkspaceKernelInterop::UpdateCurrentDrawingThumbnails(light, failing, lightPath.string(), darkPath.string(),
                                                               {64, 64}, [&] { ++succeeded; }));
  // The callback reports success of the whole pair, so a single failing picture leaves the count
  // at 1.
  EXPECT_EQ(succeeded, 1);
  EXPECT_FALSE(fs::exists(light->saved.back()));
  // An empty target path for one picture is enough to hold back the callback, although the other
  // path is usable.
  Await(WorkspaceKernelInterop::UpdateCurrentDrawingThumbnails(light, dark, "", darkPath.string(), {64, 64},
                                                               [&] { ++succeeded; }));
  EXPECT_EQ(succeeded, 1);
}

}  // namespace
}  // namespace Korvane::Workspace::Testing
