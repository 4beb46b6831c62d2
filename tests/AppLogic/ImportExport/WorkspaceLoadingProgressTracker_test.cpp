/*
 * Checks how a loading tracker turns two inputs, a workspace description set by the caller and
 * progress states raised by a controller, into notifications. A fixture wires a fake controller to
 * a real tracker and writes every notification it subscribes to into one ordered text log. Tests
 * push an input, then compare the whole log, so a missing, extra or reordered notification fails.
 * The last test works without the fixture because it must end the tracker's life before the
 * controller's.
 */
#include "AppLogic/ImportExport/WorkspaceLoadingProgressTracker.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TestSupport/FakeEditorController.h"

namespace Korvane::ImportExport {
namespace {

using ModelCore::CompatibilityError;
using ModelCore::ProgressIndicatorPhase;
using ModelCore::ProgressIndicatorState;
using ModelCore::ProgressIndicatorStatus;

// The braces take total before current, the reverse of the parameters: State(Working, 1, 4) means
// 1 done out of 4.
ProgressIndicatorState State(ProgressIndicatorStatus status, int current = 0, int total = 0,
                             std::optional<CompatibilityError> error = std::nullopt) {
  return {status, ProgressIndicatorPhase::Load_ReadingWorkspaceObjects, total, current, error};
}

class WorkspaceLoadingProgressTrackerTest : public ::testing::Test {
protected:
  WorkspaceLoadingProgressTrackerTest() {
    _subscriptions.push_back(_tracker.PropertyChanged.Subscribe([this](const std::string& name) { Log.push_back(name); }));
    _subscriptions.push_back(_tracker.IsUIAvailableChanged.Subscribe(
        [this](bool available) { Log.push_back(available ? "UI available" : "UI unavailable"); }));
    _subscriptions.push_back(
        _tracker.ImportFinished.Subscribe([this](Foundation::ImportResult result, std::optional<CompatibilityError> error) {
          std::string text = result == Foundation::ImportResult::Success ? "Success" : result == Foundation::ImportResult::Fail ? "Fail" : "Cancel";
          // The error's numeric value is appended only when one is present, so a failure reads
          // "finished Fail" without an error and "finished Fail 1" with NewerThanSupported.
          if (error) text += " " + std::to_string(static_cast<int>(*error));
          Log.push_back("finished " + text);
        }));
  }

  // Declaration order matters: the controller must exist before the tracker is built from it, and
  // the subscriptions, declared last, are destroyed first, while the log and tracker their
  // handlers use still exist.
  std::shared_ptr<Testing::FakeEditorController> _controller = std::make_shared<Testing::FakeEditorController>();
  WorkspaceLoadingProgressTracker _tracker{_controller};
  std::vector<std::string> Log;

private:
  std::vector<Subscription> _subscriptions;
};

TEST_F(WorkspaceLoadingProgressTrackerTest, StartsIdleAndNotLoading) {
  EXPECT_FALSE(_tracker.IsLoadingWorkspace());
  EXPECT_EQ(_tracker.LoadingWorkspaceInfo(), nullptr);
  EXPECT_EQ(_tracker.WorkspaceLoadingProgress(), ProgressIndicatorState{});
}

TEST_F(WorkspaceLoadingProgressTrackerTest, DescriptionSetReplacedRepeatedAndCleared) {
  auto first = std::make_shared<LoadingWorkspaceInfo>();
  auto second = std::make_shared<LoadingWorkspaceInfo>();
  _tracker.SetLoadingWorkspaceInfo(first);
  EXPECT_TRUE(_tracker.IsLoadingWorkspace());
  // Vector equality also fixes the order: both property names come before the availability change.
  EXPECT_EQ(Log, (std::vector<std::string>{"LoadingWorkspaceInfo", "IsLoadingWorkspace", "UI unavailable"}));

  Log.clear();
  _tracker.SetLoadingWorkspaceInfo(first);  // the same object: nothing
  EXPECT_TRUE(Log.empty());

  _tracker.SetLoadingWorkspaceInfo(second);  // another one, even if equal in content: announced again
  // No clear is needed before this replacement, since the repeated set above left the log empty.
  EXPECT_EQ(Log, (std::vector<std::string>{"LoadingWorkspaceInfo", "IsLoadingWorkspace", "UI unavailable"}));
  EXPECT_EQ(_tracker.LoadingWorkspaceInfo(), second);

  Log.clear();
  _tracker.SetLoadingWorkspaceInfo(nullptr);
  EXPECT_FALSE(_tracker.IsLoadingWorkspace());
  EXPECT_EQ(Log, (std::vector<std::string>{"LoadingWorkspaceInfo", "IsLoadingWorkspace", "UI available"}));
  Log.clear();
  _tracker.SetLoadingWorkspaceInfo(nullptr);
  EXPECT_TRUE(Log.empty());
}

TEST_F(WorkspaceLoadingProgressTrackerTest, NativeProgressBecomesPropertyAndOutcome) {
  struct Step {
    const char* name;
    ProgressIndicatorState state;
    std::vector<std::string> expected;
  };
  // The steps run in order on one tracker, so each expectation depends on the state left by the
  // step before. A property change is logged only when the state differs, whereas an outcome
  // follows every Completed or Failed: the second Completed 4 of 4 logs just "finished Success".
  // The two Failed steps differ only in their error, which is enough to count as a change.
  const Step steps[] = {
      {"all zero, as at start", ProgressIndicatorState{}, {}},
      {"working", State(ProgressIndicatorStatus::Working, 1, 4), {"WorkspaceLoadingProgress"}},
      {"working, same counts", State(ProgressIndicatorStatus::Working, 1, 4), {}},
      {"working, counted on", State(ProgressIndicatorStatus::Working, 2, 4), {"WorkspaceLoadingProgress"}},
      {"completed", State(ProgressIndicatorStatus::Completed, 4, 4), {"WorkspaceLoadingProgress", "finished Success"}},
      {"completed twice", State(ProgressIndicatorStatus::Completed, 4, 4), {"finished Success"}},
      {"failed", State(ProgressIndicatorStatus::Failed), {"WorkspaceLoadingProgress", "finished Fail"}},
      {"failed, too new",
       State(ProgressIndicatorStatus::Failed, 0, 0, CompatibilityError::NewerThanSupported),
       {"WorkspaceLoadingProgress", "finished Fail 1"}},
      {"completed with an error hands it on",
       State(ProgressIndicatorStatus::Completed, 0, 0, CompatibilityError::UnsupportedBeta),
       {"WorkspaceLoadingProgress", "finished Success 2"}},
      {"unknown status: stored, no outcome", State(static_cast<ProgressIndicatorStatus>(7)), {"WorkspaceLoadingProgress"}},
  };
  for (const auto& step : steps) {
    Log.clear();
    _controller->ProjectLoadingProgressChanged.Raise(step.state);  // no description set: outcomes still raised
    EXPECT_EQ(Log, step.expected) << step.name;
    // Checked even when nothing was logged, as the stored state must match the last one raised.
    EXPECT_EQ(_tracker.WorkspaceLoadingProgress(), step.state) << step.name;
  }
  EXPECT_FALSE(_tracker.IsLoadingWorkspace());  // the tracker never clears or sets the description itself
}

TEST_F(WorkspaceLoadingProgressTrackerTest, ImportingDescription) {
  auto info = LoadingWorkspaceInfo::MakeForImporting("bracket.step");
  // Stops the test here if there is no title, because the next line dereferences it.
  ASSERT_TRUE(info->Title);
  EXPECT_FALSE(info->Title->empty());
  EXPECT_EQ(info->Description, "bracket.step");
  EXPECT_FALSE(info->ProjectID);
  EXPECT_EQ(info->ProgressPresentation, ProgressPresentation::Detailed);
  EXPECT_EQ(LoadingWorkspaceInfo{}.ProgressPresentation, ProgressPresentation::Detailed);
}

// The inner scope destroys the tracker while the shared controller lives on. Raising Completed
// afterwards has no expectation of its own; it exercises the path where a leftover handler would
// run on a destroyed tracker.
TEST(WorkspaceLoadingProgressTrackerLifetimeTest, ControllerOutlivingTheTrackerNoLongerCallsIt) {
  auto controller = std::make_shared<Testing::FakeEditorController>();
  { WorkspaceLoadingProgressTracker tracker(controller); }
  EXPECT_FALSE(controller->ProjectLoadingProgressChanged.HasHandlers());
  controller->ProjectLoadingProgressChanged.Raise(State(ProgressIndicatorStatus::Completed));
}

}  // namespace
}  // namespace Korvane::ImportExport
