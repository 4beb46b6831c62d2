/*
 * Drives the static DialogManager with fake dialogs and a hand-run dispatcher, checking which
 * dialog shows, in what order, and what the caller's task yields. A typical test requests a
 * dialog, runs the dispatcher until idle so that it shows, closes the fake, and runs the
 * dispatcher again so that the task completes. The fakes append to a shared log, a counting
 * controller tracks keyboard capture scopes, and a collector records breadcrumbs. The manager's
 * state outlives a test, so the fixture resets it before and after.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "AppLogic/Diagnostics/BreadCrumbCollector.h"
#include "AppLogic/App/DialogManager.h"
#include "Core/ManualDispatcher.h"
#include "TestSupport/TemporaryHome.h"

namespace Korvane::App {

using Diagnostics::NullBreadCrumbCollector;
using Diagnostics::BreadCrumbCollector;
namespace {

// Shows itself until the test closes it; checks that the manager counts it as open while shown.
class FakeDialog : public IContentDialog {
public:
  // The log is a plain pointer to the fixture's vector, so a dialog must not be shown or closed
  // after the fixture is gone.
  explicit FakeDialog(std::vector<std::string>* log, std::string name) : _log(log), _name(std::move(name)) {}

  Task<ContentDialogResult> ShowAsync() override {
    // An injected failure is used once: it is cleared before the faulted task is returned, so a
    // second call on the same fake would show normally. Returning here also skips the log entry
    // and leaves the dialog closed.
    if (failWith) {
      auto error = failWith;
      failWith = nullptr;
      return Task<ContentDialogResult>::FromException(error);
    }
    EXPECT_TRUE(DialogManager::IsDialogOpen()) << _name << " shown while the manager counts no dialog";
    _log->push_back("show " + _name);
    // Each show gets a new completion, since the one from an earlier show may already hold a
    // result.
    _completion = TaskCompletionSource<ContentDialogResult>();
    _open = true;
    return _completion.Task();
  }
  // None is therefore the result a caller sees when the manager itself takes the dialog down, as
  // in the Replace and dismiss tests.
  void Hide() override { Close(ContentDialogResult::None); }

  void Close(ContentDialogResult result) {
    // A second Close or a late Hide does nothing, so the log gets one close entry per show and
    // Closed is raised once.
    if (!_open) return;
    _open = false;
    _log->push_back("close " + _name);
    // Code run by TrySetResult could call ShowAsync on this dialog again, which assigns
    // _completion. Completing through a local copy, with _open already false, keeps this close
    // apart from such a new show.
    auto completion = _completion;
    completion.TrySetResult(result);
    Closed.Raise(result);
  }
  bool IsOpen() const { return _open; }
  std::string SimpleName() const override { return _name; }
  std::string QualifiedName() const override { return "Tests." + _name; }

  std::exception_ptr failWith;

private:
  std::vector<std::string>* _log;
  std::string _name;
  TaskCompletionSource<ContentDialogResult> _completion;
  bool _open = false;
};

// Keeps the names in the order they arrive and inherits everything else from the null collector.
class RecordingCollector : public NullBreadCrumbCollector {
public:
  void AddDialogBreadCrumb(const std::string& name) override { dialogs.push_back(name); }
  std::vector<std::string> dialogs;
};

// The counter goes up when a scope is made and down when it is destroyed, so it equals the number
// of scopes alive. Scopes refer to the controller's own counter, so the controller must outlive
// them.
class CountingKeyboardController : public IKeyboardController {
public:
  class Scope : public IKeyboardCaptureScope {
  public:
    explicit Scope(int& open) : _open(open) { ++_open; }
    ~Scope() override { --_open; }

  private:
    int& _open;
  };
  KeyboardCaptureScope CreateCaptureScope() override { return std::make_unique<Scope>(open); }
  int open = 0;
};

class DialogManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    _home.emplace("korvane-dialogs");
    home = _home->Path();
    Dispatcher::SetCurrent(dispatcher);
    DialogManager::ResetForTesting();
    BreadCrumbCollector::SetInstance(collector);
    DialogManager::SetKeyboardController(keyboard);
  }
  void TearDown() override {
    DialogManager::ResetForTesting();
    BreadCrumbCollector::SetInstance(nullptr);
    // One test installs a provider that reports ColorFlyout; an empty function removes it so that
    // later tests do not see that popup.
    ContentDialogConflictException::SetOpenPopupsProvider({});
    // Work left over from the reset runs here, while the dispatcher is still the current one, and
    // does not leak into the next test.
    dispatcher->RunUntilIdle();
    Dispatcher::SetCurrent(nullptr);
    _home.reset();
  }
  std::shared_ptr<FakeDialog> Make(const std::string& name) { return std::make_shared<FakeDialog>(&log, name); }

  // The optional lets SetUp create the temporary home and TearDown release it explicitly, after
  // everything else has been shut down.
  std::optional<Korvane::Testing::TemporaryHome> _home;
  std::filesystem::path home;
  std::shared_ptr<ManualDispatcher> dispatcher = std::make_shared<ManualDispatcher>();
  std::shared_ptr<RecordingCollector> collector = std::make_shared<RecordingCollector>();
  std::shared_ptr<CountingKeyboardController> keyboard = std::make_shared<CountingKeyboardController>();
  std::vector<std::string> log;
};

// The scope must be back by the time the result is there. The breadcrumb carries the qualified
// name, Tests.A, while the log uses the simple one.
TEST_F(DialogManagerTest, ShowsAndReportsTheChosenButtonHoldingTheKeyboardMeanwhile) {
  auto a = Make("A");
  auto shown = DialogManager::ShowAsync(a, DialogMode::Enqueue);
  dispatcher->RunUntilIdle();
  EXPECT_TRUE(a->IsOpen());
  EXPECT_TRUE(DialogManager::IsDialogOpen());
  EXPECT_EQ(keyboard->open, 1);

  a->Close(ContentDialogResult::Primary);
  dispatcher->RunUntilIdle();
  ASSERT_TRUE(shown.IsCompleted());
  EXPECT_EQ(shown.Result(), ContentDialogResult::Primary);
  EXPECT_FALSE(DialogManager::IsDialogOpen());
  EXPECT_EQ(keyboard->open, 0);
  EXPECT_EQ(collector->dialogs, std::vector<std::string>{"Tests.A"});
}

// A skipped request is answered before the dispatcher runs again. TryShowAsync can say false and
// leaves its callback alone; ShowAsync can only give None, the same value as a dialog closed
// without a choice. Breadcrumbs therefore count requests, not dialogs that were shown.
TEST_F(DialogManagerTest, SkipWhileOpenAnswersFalseAtOnceButLeavesABreadcrumb) {
  auto a = Make("A");
  auto first = DialogManager::ShowAsync(a, DialogMode::Enqueue);
  dispatcher->RunUntilIdle();

  bool called = false;
  auto skipped = DialogManager::TryShowAsync(Make("B"), DialogMode::Skip, [&](ContentDialogResult) { called = true; });
  ASSERT_TRUE(skipped.IsCompleted());
  EXPECT_FALSE(skipped.Result());
  EXPECT_FALSE(called);
  auto skippedShow = DialogManager::ShowAsync(Make("C"), DialogMode::Skip);
  ASSERT_TRUE(skippedShow.IsCompleted());
  EXPECT_EQ(skippedShow.Result(), ContentDialogResult::None);
  EXPECT_EQ(collector->dialogs, (std::vector<std::string>{"Tests.A", "Tests.B", "Tests.C"}));
  EXPECT_EQ(keyboard->open, 1);  // only A's scope is left
  EXPECT_TRUE(a->IsOpen());

  a->Close(ContentDialogResult::None);
  dispatcher->RunUntilIdle();
  // With nothing open, Skip shows the dialog.
  auto d = Make("D");
  auto shownWhenFree = DialogManager::TryShowAsync(d, DialogMode::Skip);
  dispatcher->RunUntilIdle();
  EXPECT_TRUE(d->IsOpen());
  d->Close(ContentDialogResult::Secondary);
  dispatcher->RunUntilIdle();
  // True means that the dialog was shown, whichever button closed it; here it was Secondary.
  EXPECT_TRUE(shownWhenFree.Result());
}

// The two cancelled callers learn different things. A's callback gets None because Hide closes it,
// while B never shows, so its task gives None and its name is missing from the log.
TEST_F(DialogManagerTest, ReplaceHidesTheOpenDialogAndCancelsTheWaitingOnes) {
  auto a = Make("A");
  auto b = Make("B");
  auto c = Make("C");
  std::vector<ContentDialogResult> aResults;
  auto aShown = DialogManager::TryShowAsync(a, DialogMode::Enqueue, [&](ContentDialogResult r) { aResults.push_back(r); });
  dispatcher->RunUntilIdle();
  auto bShown = DialogManager::ShowAsync(b, DialogMode::Enqueue);
  dispatcher->RunUntilIdle();
  EXPECT_EQ(keyboard->open, 1);  // B waits holding its scope; A came without one

  auto cShown = DialogManager::ShowAsync(c, DialogMode::Replace);
  dispatcher->RunUntilIdle();

  ASSERT_TRUE(aShown.IsCompleted());
  EXPECT_TRUE(aShown.Result());  // A was shown, then hidden
  EXPECT_EQ(aResults, std::vector<ContentDialogResult>{ContentDialogResult::None});
  ASSERT_TRUE(bShown.IsCompleted());
  EXPECT_EQ(bShown.Result(), ContentDialogResult::None);
  EXPECT_TRUE(c->IsOpen());
  EXPECT_TRUE(DialogManager::IsDialogOpen());
  EXPECT_EQ(log, (std::vector<std::string>{"show A", "close A", "show C"}));
  // Still one scope, but not the same one: B gave its own back when it was cancelled, and C now
  // holds one.
  EXPECT_EQ(keyboard->open, 1);

  c->Close(ContentDialogResult::Primary);
  dispatcher->RunUntilIdle();
  EXPECT_EQ(cShown.Result(), ContentDialogResult::Primary);
  EXPECT_EQ(keyboard->open, 0);
}

// B and C are requested without running the dispatcher in between, so their order rests on the
// calls alone. In the log each close comes before the next show.
TEST_F(DialogManagerTest, EnqueuedDialogsFollowInCallOrderEachAfterThePreviousClosed) {
  auto a = Make("A");
  auto b = Make("B");
  auto c = Make("C");
  auto aShown = DialogManager::ShowAsync(a, DialogMode::Enqueue);
  dispatcher->RunUntilIdle();
  auto bShown = DialogManager::ShowAsync(b, DialogMode::Enqueue);
  auto cShown = DialogManager::ShowAsync(c, DialogMode::Enqueue);
  dispatcher->RunUntilIdle();
  EXPECT_FALSE(b->IsOpen());

  a->Close(ContentDialogResult::Primary);
  dispatcher->RunUntilIdle();
  EXPECT_TRUE(b->IsOpen());
  EXPECT_FALSE(c->IsOpen());
  EXPECT_TRUE(DialogManager::IsDialogOpen());

  b->Close(ContentDialogResult::Secondary);
  dispatcher->RunUntilIdle();
  EXPECT_TRUE(c->IsOpen());
  EXPECT_TRUE(DialogManager::IsDialogOpen());  // the next dialog is never taken for closed
  c->Close(ContentDialogResult::None);
  dispatcher->RunUntilIdle();

  EXPECT_EQ(log, (std::vector<std::string>{"show A", "close A", "show B", "close B", "show C", "close C"}));
  EXPECT_EQ(bShown.Result(), ContentDialogResult::Secondary);
  EXPECT_FALSE(DialogManager::IsDialogOpen());
}

// The first call must leave no pending cancellation behind that would hit A. The second one closes
// A through the manager, which is why the result is None.
TEST_F(DialogManagerTest, DismissDialogsWithNothingOpenDoesNothing) {
  DialogManager::DismissDialogs();
  auto a = Make("A");
  auto shown = DialogManager::ShowAsync(a, DialogMode::Enqueue);
  dispatcher->RunUntilIdle();
  EXPECT_TRUE(a->IsOpen());  // a later request is not cancelled by it
  DialogManager::DismissDialogs();
  dispatcher->RunUntilIdle();
  EXPECT_EQ(shown.Result(), ContentDialogResult::None);
}

// The wait is tied to A alone. B is queued after the wait began and is open when it completes; a
// wait for the whole queue would still be pending then. With nothing open the task is complete
// from the start.
TEST_F(DialogManagerTest, WaitForDialogCloseFollowsTheDialogOpenAtTheCall) {
  auto idle = DialogManager::WaitForDialogCloseAsync();
  EXPECT_TRUE(idle.IsCompleted());

  auto a = Make("A");
  auto b = Make("B");
  auto aShown = DialogManager::ShowAsync(a, DialogMode::Enqueue);
  dispatcher->RunUntilIdle();
  auto waited = DialogManager::WaitForDialogCloseAsync();
  auto bShown = DialogManager::ShowAsync(b, DialogMode::Enqueue);
  EXPECT_FALSE(waited.IsCompleted());
  a->Close(ContentDialogResult::Primary);
  dispatcher->RunUntilIdle();
  EXPECT_TRUE(waited.IsCompleted());
  EXPECT_TRUE(b->IsOpen());
  b->Close(ContentDialogResult::Primary);
  dispatcher->RunUntilIdle();
}

// A's refusal is wrapped in a conflict that keeps the original as its inner exception, while B's
// logic_error comes through unchanged. C is requested last because it could not show if either
// failure had kept the lock.
TEST_F(DialogManagerTest, RefusalOfASecondDialogBecomesAConflictNamingTheOpenPopupsAndFreesTheLock) {
  ContentDialogConflictException::SetOpenPopupsProvider([] { return std::vector<std::string>{"ColorFlyout"}; });
  auto a = Make("A");
  a->failWith = std::make_exception_ptr(std::runtime_error("Only a single ContentDialog can be open at any time."));
  auto failed = DialogManager::ShowAsync(a, DialogMode::Enqueue);
  dispatcher->RunUntilIdle();
  ASSERT_TRUE(failed.IsFaulted());
  try {
    failed.Result();
    FAIL() << "expected a conflict";
  } catch (const ContentDialogConflictException& conflict) {
    EXPECT_STREQ(conflict.what(), "ShowAsync was called from A when ColorFlyout was open");
    EXPECT_TRUE(conflict.InnerException());
  }
  EXPECT_EQ(keyboard->open, 0);  // the scope is given back after a failure
  EXPECT_FALSE(DialogManager::IsDialogOpen());

  auto other = Make("B");
  other->failWith = std::make_exception_ptr(std::logic_error("broken"));
  auto otherFailure = DialogManager::ShowAsync(other, DialogMode::Enqueue);
  dispatcher->RunUntilIdle();
  EXPECT_THROW(otherFailure.Result(), std::logic_error);

  auto next = Make("C");
  auto nextShown = DialogManager::ShowAsync(next, DialogMode::Enqueue);
  dispatcher->RunUntilIdle();
  EXPECT_TRUE(next->IsOpen());
  next->Close(ContentDialogResult::Primary);
  dispatcher->RunUntilIdle();
  EXPECT_EQ(nextShown.Result(), ContentDialogResult::Primary);
}

// With no popup names to insert, the name simply drops out of the sentence, and the test pins that
// exact wording.
TEST_F(DialogManagerTest, ConflictMessageWithoutOpenPopups) {
  auto a = Make("A");
  EXPECT_EQ(ContentDialogConflictException::CreateMessage(*a), "ShowAsync was called from A when was open");
}

// SetUp has already installed a controller, so a counter that stays at 0 shows that null really
// replaced it. Replace is used with nothing open and shows the dialog just the same.
TEST_F(DialogManagerTest, NullKeyboardControllerStillShows) {
  DialogManager::SetKeyboardController(nullptr);
  auto a = Make("A");
  auto shown = DialogManager::ShowAsync(a, DialogMode::Replace);
  dispatcher->RunUntilIdle();
  EXPECT_EQ(keyboard->open, 0);
  a->Close(ContentDialogResult::Primary);
  dispatcher->RunUntilIdle();
  EXPECT_EQ(shown.Result(), ContentDialogResult::Primary);
}

}  // namespace
}  // namespace Korvane::App
