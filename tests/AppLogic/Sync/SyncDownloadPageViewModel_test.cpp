#include "AppLogic/Sync/SyncDownloadPageViewModel.h"

#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>

#include "AppLogic/Sync/MTSyncStub.h"
#include "Core/ManualDispatcher.h"
#include "ModelCore/Localization.h"
#include "TestSupport/TemporaryHome.h"

namespace Korvane::Sync {
namespace {

using ModelCore::MTProjectID;
using ModelCore::ProgressIndicatorStatus;
using ModelCore::SyncUIState;
using Result = SyncDownloadPageViewModel::Result;

// Writes both kinds of request into one list, so a test can check their order as well as their
// number. No request causes a status report by itself; tests raise those through Report.
class RecordingEngine : public MTSyncStub {
public:
  void ScheduleProject(const MTProjectID& id) override { calls.push_back("ScheduleProject " + id.Value); }
  void RequestProjectStatus(const MTProjectID& id) override { calls.push_back("RequestProjectStatus " + id.Value); }
  std::vector<std::string> calls;
};

// Reports no current design and no access token, yet Init is still expected to close the workspace
// once.
class ClosingDesign : public ISyncOpenDesign {
public:
  std::optional<MTProjectID> CurrentProjectID() const override { return std::nullopt; }
  std::shared_ptr<ModelCore::IMTProjectAccessToken> CurrentAccessToken() const override { return nullptr; }
  Task<void> CloseCurrentWorkspace() override {
    ++closes;
    co_return;
  }
  int closes = 0;
};

class SyncDownloadPageViewModelTest : public ::testing::Test {
protected:
  // The dispatcher is made current before the storage is configured, and it is drained before the
  // view model exists, so work queued by creating and renaming the design is not mistaken for the
  // view model's own.
  void SetUp() override {
    Dispatcher::SetCurrent(dispatcher);
    ASSERT_TRUE(ModelCore::MTProjectStorage::Configure(home.Path() / "projects", home.Path() / "support") ==
                ModelCore::ProjectStorageInitializeResult::Success);
    storage = ModelCore::MTProjectStorage::Instance();
    design = *storage->CreateProject("u1");
    storage->RenameProject(design, "Bracket");
    // The design gets exactly the version that kMode loads, so a finished download counts as
    // compatible unless a test raises the version.
    storage->SetProjectVersion(design, ModelCore::MTProjectVersion::GetRawProjectVersionOfProjectLoadedInMode(kMode));
    dispatcher->RunUntilIdle();
    vm = std::make_shared<SyncDownloadPageViewModel>(storage, engine, openDesign, kMode);
    // Each result is kept as the design's id, a space and the enum's number, so one string
    // comparison checks both which design finished and how.
    finished = vm->DownloadFinished.Subscribe([this](MTProjectID id, Result result) {
      results.push_back(id.Value + " " + std::to_string(static_cast<int>(result)));
    });
  }
  // Undoes SetUp in reverse: the view model goes before the storage it was built on, and the
  // dispatcher is emptied before it stops being the current one.
  void TearDown() override {
    vm.reset();
    ModelCore::MTProjectStorage::Reset();
    dispatcher->Clear();
    Dispatcher::SetCurrent(nullptr);
  }

  // Init is a task, so it completes only once the dispatcher has run. The && keeps Result from
  // being read on a task that has not completed.
  void Started() {
    auto init = vm->Init(design);
    dispatcher->RunUntilIdle();
    ASSERT_TRUE(init.IsCompleted() && init.Result());
  }
  // Without an id the report is about the fixture's design; a pointer to another id tests that
  // foreign reports are ignored.
  void Report(SyncUIState state, std::optional<float> progress = std::nullopt, const MTProjectID* id = nullptr) {
    engine->ProjectStatusChanged.Raise(id ? *id : design, state, progress, true);
  }

  static constexpr ModelCore::ProjectMode kMode = ModelCore::ProjectMode::Stable;
  // Declared first and therefore destroyed last, after the storage and view model members that
  // work on its directories.
  Testing::TemporaryHome home{"korvane-sync-download"};
  std::shared_ptr<ManualDispatcher> dispatcher = std::make_shared<ManualDispatcher>();
  std::shared_ptr<ModelCore::IMTProjectStorage> storage;
  std::shared_ptr<RecordingEngine> engine = std::make_shared<RecordingEngine>();
  std::shared_ptr<ClosingDesign> openDesign = std::make_shared<ClosingDesign>();
  MTProjectID design;
  std::shared_ptr<SyncDownloadPageViewModel> vm;
  Subscription finished;
  std::vector<std::string> results;
};

TEST_F(SyncDownloadPageViewModelTest, InitClosesTheEditorsDesignAndStartsTheDownload) {
  Started();
  EXPECT_EQ(openDesign->closes, 1);
  // Comparing the whole list fixes the order too: the status is requested before the project is
  // scheduled.
  EXPECT_EQ(engine->calls,
            (std::vector<std::string>{"RequestProjectStatus " + design.Value, "ScheduleProject " + design.Value}));
  EXPECT_EQ(vm->Title(), ModelCore::Localization::LocalizedString("Sync.Editor.Download.downloading"));
  EXPECT_EQ(vm->Description(), "Bracket");
  EXPECT_EQ(vm->ProgressState().status, ProgressIndicatorStatus::Working);
  EXPECT_EQ(vm->ProgressState().phase, ModelCore::ProgressIndicatorPhase::Sync_Downloading);
  EXPECT_EQ(vm->ProgressState().totalUnitCount, 100);
  EXPECT_FALSE(vm->IsTryAgainButtonVisible());

  // The second view model shares the engine with the first, so any request for the unknown id
  // would raise the count above the two already recorded.
  auto unknown = std::make_shared<SyncDownloadPageViewModel>(storage, engine, openDesign, kMode);
  auto init = unknown->Init(MTProjectID{"no-such-design"});
  dispatcher->RunUntilIdle();
  ASSERT_TRUE(init.IsCompleted());
  EXPECT_FALSE(init.Result());
  EXPECT_EQ(engine->calls.size(), 2u);  // nothing asked for it
}

// The rows run in order against one view model, so each expected value depends on those before it.
// Halves go to the even neighbour: 0.125 is 12.5 percent and shows 12, while 0.375 is 37.5 percent
// and shows 38. After 0.3 has shown 30, a report of 0.2 leaves it at 30.
TEST_F(SyncDownloadPageViewModelTest, TheBarRoundsToEvenPercentsAndNeverMovesBack) {
  Started();
  struct Row {
    std::optional<float> progress;
    std::int32_t shown;
  };
  // A report that is no fraction is not shown: nothing past the whole, nothing that is no number.
  const std::vector<Row> rows{{0.125f, 12}, {0.3f, 30},  {0.2f, 30},  {std::nullopt, 30}, {std::nanf(""), 30},
                              {-2.0f, 30},  {0.375f, 38}, {1.0f, 100}, {7.5f, 100}};
  const MTProjectID other{"other"};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.progress.value_or(-1));
    Report(SyncUIState::Downloading, row.progress);
    // If the id were ignored, the bar would jump to 99 here and, as it does not move back, would
    // spoil the following rows too.
    Report(SyncUIState::Downloading, 0.99f, &other);  // another design's progress
    EXPECT_EQ(vm->ProgressState().currentUnitCount, row.shown);
  }
  Report(SyncUIState::Synced, std::nullopt, &other);
  EXPECT_TRUE(results.empty());
}

TEST_F(SyncDownloadPageViewModelTest, RetryAfterAFailureStartsAfresh) {
  Started();
  Report(SyncUIState::Downloading, 0.4f);
  Report(SyncUIState::DownloadError);
  EXPECT_EQ(vm->Title(), ModelCore::Localization::LocalizedString("Sync.Editor.Download.downloadFailed"));
  EXPECT_EQ(vm->Description(), ModelCore::Localization::LocalizedString("Sync.Editor.Download.downloadFailedMessage"));
  EXPECT_EQ(vm->ProgressState().status, ProgressIndicatorStatus::Failed);
  EXPECT_TRUE(vm->IsTryAgainButtonVisible());

  // The dispatcher is not run after this call, so the title, the progress and the new request must
  // all be in place when Restart returns.
  vm->Restart();
  EXPECT_EQ(vm->Title(), ModelCore::Localization::LocalizedString("Sync.Editor.Download.downloading"));
  EXPECT_EQ(vm->Description(), "Bracket");
  EXPECT_EQ(vm->ProgressState().status, ProgressIndicatorStatus::Working);
  // The bar had reached 40 before the failure. Restart has to drop that mark, or the rule against
  // moving back would hold the new download at 40.
  EXPECT_EQ(vm->ProgressState().currentUnitCount, 0);
  EXPECT_FALSE(vm->IsTryAgainButtonVisible());
  EXPECT_EQ(engine->calls.back(), "ScheduleProject " + design.Value);
  // Init already ended with the same call, so the check on the last entry would pass without a
  // second request. The count of two, one from Init and one from Restart, rules that out.
  EXPECT_EQ(std::count(engine->calls.begin(), engine->calls.end(), "ScheduleProject " + design.Value), 2);
}

// One view model takes all the rows, so reporting one end must not keep it from reporting the
// next. States that are not an end, such as Uploading, are expected to produce an empty list.
TEST_F(SyncDownloadPageViewModelTest, EachEndOfTheDownloadHasItsResult) {
  struct Row {
    const char* name;
    SyncUIState state;
    std::optional<std::int64_t> version;  // the downloaded design's version; none: as set up
    std::vector<int> results;
  };
  const auto newer = ModelCore::MTProjectVersion::GetRawProjectVersionOfProjectLoadedInMode(kMode) + 1000;
  const std::vector<Row> rows{
      {"downloaded", SyncUIState::Synced, std::nullopt, {static_cast<int>(Result::Success)}},
      {"downloaded, too new", SyncUIState::Synced, newer, {static_cast<int>(Result::Incompatible)}},
      {"deleted meanwhile", SyncUIState::BeingDeleted, std::nullopt, {static_cast<int>(Result::Cancel)}},
      {"in conflict", SyncUIState::Conflict, std::nullopt, {static_cast<int>(Result::Conflict)}},
      {"uploading", SyncUIState::Uploading, std::nullopt, {}},
      {"changed here", SyncUIState::LocalChange, std::nullopt, {}},
  };
  Started();
  // Remembered so that rows without a version of their own put it back; otherwise the version from
  // the too-new row would stay on the design for the rows after it.
  const auto setUp = storage->GetProject(design)->ProjectVersion();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    results.clear();
    storage->SetProjectVersion(design, row.version ? row.version : setUp);
    Report(row.state);
    std::vector<std::string> expected;
    for (int result : row.results) expected.push_back(design.Value + " " + std::to_string(result));
    EXPECT_EQ(results, expected);
  }

  // Gone from the storage when it reports synced: nothing to open.
  results.clear();
  // The results were cleared before the deletion, so the check below covers the deletion itself as
  // well as the Synced report that follows.
  storage->DeleteProject(design);
  dispatcher->RunUntilIdle();
  Report(SyncUIState::Synced);
  EXPECT_TRUE(results.empty());

  vm->Deinit();  // no longer listening
  // Conflict gave a result in the table above while the view model was listening, which makes it a
  // telling state to send after Deinit.
  Report(SyncUIState::Conflict);
  EXPECT_TRUE(results.empty());
}

}  // namespace
}  // namespace Korvane::Sync
