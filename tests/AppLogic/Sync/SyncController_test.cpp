/*
 * Checks how the sync controller drives its engine, using a recording engine and small fakes for
 * the account, remote properties, reachability and the open design. The fixture sets up the
 * process-wide preferences, version and storage first, then Make builds the controller, which may
 * start the engine during construction. From there a test plays the outside world: it raises
 * events, completes starts and stops, or answers token requests, and compares the engine's ordered
 * call log and the controller's state. Token answers, snapshots and storage notices need the
 * manual dispatcher to run before they are checked, while engine events are checked straight after
 * being raised.
 */
#include "AppLogic/Sync/SyncController.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "AppLogic/Preferences/AppVersionHandler.h"
#include "AppLogic/Preferences/LocalApplicationSettings.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "AppLogic/Sync/MTSyncStub.h"
#include "Core/Dispatcher.h"
#include "Core/ManualDispatcher.h"
#include "TestSupport/FakeUserManagementConfig.h"
#include "TestSupport/TemporaryHome.h"

namespace Korvane::Sync {
namespace {

using ModelCore::MTProjectID;
using ModelCore::SyncEngineState;
using ModelCore::SyncUIState;
using Kind = GlobalSyncState::Kind;

// An engine that records every call; start and stop completions wait until the test releases them.
class RecordingSync : public MTSyncStub {
public:
  void ConfigureStorage() override { calls.push_back("ConfigureStorage"); }
  void ConfigureService(ModelCore::ServiceEnvironment env, const std::string& device, const std::string& version) override {
    // Enums are logged as numbers and empty arguments as nothing, so an empty device name leaves
    // two blanks in a row.
    calls.push_back("ConfigureService " + std::to_string(static_cast<int>(env)) + " " + device + " " + version);
  }
  void Start(ModelCore::SyncStartCallback callback) override {
    calls.push_back("Start");
    starts.push_back(std::move(callback));
  }
  void Stop(ModelCore::SyncStopCallback callback) override {
    calls.push_back("Stop");
    stops.push_back(std::move(callback));
  }
  void UpdateSyncToken(const std::string& token) override { calls.push_back("UpdateSyncToken " + token); }
  void UpdateUserID(const std::string& id) override { calls.push_back("UpdateUserID " + id); }
  void SetAutomaticSyncEnabled(bool up, bool down) override {
    // The two flags are printed without a gap: up on and down off reads "10". The other calls with
    // two flags use the same form.
    calls.push_back("SetAutomaticSyncEnabled " + std::to_string(up) + std::to_string(down));
  }
  void SetReachable(bool value) override { calls.push_back("SetReachable " + std::to_string(value)); }
  void SetPeriodicFetchEnabled(bool value) override { calls.push_back("SetPeriodicFetchEnabled " + std::to_string(value)); }
  void SetNonBlockingWebExportPublishEnabled(bool value) override {
    calls.push_back("SetNonBlockingWebExportPublishEnabled " + std::to_string(value));
  }
  void RequestFetchForAll() override { calls.push_back("RequestFetchForAll"); }
  void RequestFetchForProject(const MTProjectID& id) override { calls.push_back("RequestFetchForProject " + id.Value); }
  void RequestProjectStatus(const MTProjectID& id) override { calls.push_back("RequestProjectStatus " + id.Value); }
  void SetProjectAccessChangePermissions(const MTProjectID& id, bool snapshot, bool release) override {
    calls.push_back("SetPermissions " + id.Value + " " + std::to_string(snapshot) + std::to_string(release));
  }
  void UpdateProjectChangeFlags(const MTProjectID& id, bool view, bool model) override {
    calls.push_back("UpdateProjectChangeFlags " + id.Value + " " + std::to_string(view) + std::to_string(model));
  }
  void ResolveConflict(const MTProjectID& id, ModelCore::SyncConflictResolutionStrategy strategy,
                       const std::string& title) override {
    calls.push_back("ResolveConflict " + id.Value + " " + std::to_string(static_cast<int>(strategy)) + " " + title);
  }

  // Needs a pending start, since front() on an empty deque is undefined. The callback is taken off
  // the queue before it runs, so a Start made from inside it queues behind nothing stale.
  void FinishStart(bool success) {
    auto callback = std::move(starts.front());
    starts.pop_front();
    callback(success);
  }
  // Has the same precondition as FinishStart: the controller must already have asked for a stop.
  void FinishStop() {
    auto callback = std::move(stops.front());
    stops.pop_front();
    callback();
  }
  // Only raises the state event. It completes no start or stop, so a test chooses whether the
  // state or the completion arrives first.
  void Report(SyncEngineState state) { SyncEngineStateChanged.Raise(state); }
  // Matches the whole logged line, so "UpdateSyncToken " with its trailing blank means an empty
  // token and not just any token.
  bool Called(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
  int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }

  std::vector<std::string> calls;
  std::deque<ModelCore::SyncStartCallback> starts;
  std::deque<ModelCore::SyncStopCallback> stops;
};

class FakeAccount : public ISyncAccount {
public:
  std::shared_ptr<const Account::LoginUser> CurrentUser() const override { return user; }
  // Leaves each request pending. Tests answer request n through tokens[n], in whatever order they
  // like; a deque keeps earlier sources in place while new ones are added.
  Task<std::optional<std::string>> GetSyncAccessToken() override {
    tokens.emplace_back();
    return tokens.back().Task();
  }
  void ReloadProfile() override { ++profileReloads; }

  std::shared_ptr<const Account::LoginUser> user;
  std::deque<TaskCompletionSource<std::optional<std::string>>> tokens;
  int profileReloads = 0;
};

class FakeRemoteProperties : public Account::IRemoteProperties {
public:
  Account::AppProperties AsAppProperties() const override { return {}; }
  std::shared_ptr<Account::OnboardingFlowData> OnboardingData() const override { return nullptr; }
  std::shared_ptr<Account::SyncData> SyncData() const override { return nullptr; }
  bool IsSyncEnabled() const override { return enabled; }
  // Logs the write but raises no IsSyncEnabledChanged; tests raise that themselves to act as the
  // remote side. Make assigns enabled directly, so its set-up does not show in writes.
  void SetIsSyncEnabled(bool value) override {
    enabled = value;
    writes.push_back(value);
  }
  bool IsSyncEnableForTheFirstTime() const override { return firstTime; }
  void Load() override {}
  void Clear() override {}
  void UpdateFromAppProperties(const Account::AppProperties&) override {}

  bool enabled = false;
  bool firstTime = false;
  std::vector<bool> writes;
};

// The answers are constant. Raising ReachabilityChanged delivers a value to subscribers without
// changing what IsReachable returns.
class FakeReachability : public Foundation::INetworkReachabilityChecker {
public:
  bool IsReachable() const override { return true; }
  bool IsReachableViaWWAN() const override { return false; }
  bool IsReachableViaWiFi() const override { return true; }
};

// Belongs to the project "open", the same id the design tests put in FakeOpenDesign, so only the
// access mode varies.
class FakeToken : public ModelCore::IMTProjectAccessToken {
public:
  explicit FakeToken(bool readOnly) : readOnly(readOnly) {}
  ModelCore::MTProjectID ProjectID() const override { return {"open"}; }
  bool IsReadOnly() const override { return readOnly; }
  bool IsValid() const override { return true; }
  void RelaxAccessModeToReadOnly() override { readOnly = true; }
  void Invalidate() override {}
  bool readOnly;
};

class FakeOpenDesign : public ISyncOpenDesign {
public:
  std::optional<MTProjectID> CurrentProjectID() const override { return id; }
  std::shared_ptr<ModelCore::IMTProjectAccessToken> CurrentAccessToken() const override { return token; }
  // Counts the request but leaves id and token as they were, so the design still looks open
  // afterwards.
  Task<void> CloseCurrentWorkspace() override {
    ++closes;
    co_return;
  }
  // Id and token both start empty, which stands for no open design; tests that need one set both.
  std::optional<MTProjectID> id;
  std::shared_ptr<ModelCore::IMTProjectAccessToken> token;
  int closes = 0;
};

class FakeSnapshot : public ModelCore::IMTProjectSnapshot {
public:
  std::filesystem::path Folder() const override { return "/snapshot"; }
};

class FakeProvider : public IProjectSnapshotProvider {
public:
  // Other returns the base result, which is neither a success nor a failure. Throw raises inside
  // the coroutine body, so the exception goes to the task's promise.
  enum class Answer { Success, Failure, Other, Throw };
  explicit FakeProvider(Answer answer) : answer(answer) {}
  Task<std::shared_ptr<ProjectSnapshotResult>> GetSnapshotForProject(MTProjectID, bool isIterative, bool,
                                                                     std::shared_ptr<ModelCore::IMTCancellationToken>) override {
    ++calls;
    // Recorded before the switch, so it is also set in the case that throws.
    lastIterative = isIterative;
    switch (answer) {
      case Answer::Success: co_return std::make_shared<ProjectSnapshotResult::Success>(std::make_shared<FakeSnapshot>());
      case Answer::Failure: co_return std::make_shared<ProjectSnapshotResult::Failure>(ModelCore::ProjectSnapshotError::IOError);
      case Answer::Other: co_return std::make_shared<ProjectSnapshotResult>();
      case Answer::Throw: throw std::runtime_error("provider failed");
    }
    // Reached only for a value outside the enum; a coroutine with a result must not run off its
    // end.
    co_return nullptr;
  }
  Answer answer;
  int calls = 0;
  bool lastIterative = false;
};

class SyncControllerTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Set before the settings, storage and controller are created, so they find this dispatcher if
    // they look for the current one.
    Dispatcher::SetCurrent(dispatcher);
    settings = std::make_shared<Preferences::LocalApplicationSettings>("userPreferences");
    Preferences::UserPreferences::Initialize(settings);
    Preferences::AppVersionHandler::SetInstanceForTesting(
        std::make_shared<Preferences::AppVersionHandler>(settings, Preferences::AppVersion{5, 3, 1, 7}));
    // A failed assertion leaves SetUp at once, so Instance is not asked for storage that was not
    // configured.
    ASSERT_TRUE(ModelCore::MTProjectStorage::Configure(home.Path() / "projects", home.Path() / "support") ==
                ModelCore::ProjectStorageInitializeResult::Success);
    storage = ModelCore::MTProjectStorage::Instance();
  }
  // The controller goes first, while the version handler, storage and dispatcher it was built on
  // are still in place. The process-wide instances are then reset so that the next test does not
  // inherit them.
  void TearDown() override {
    controller.reset();
    Preferences::AppVersionHandler::SetInstanceForTesting(nullptr);
    ModelCore::MTProjectStorage::Reset();
    dispatcher->Clear();
    Dispatcher::SetCurrent(nullptr);
  }

  // SyncPermissions is what makes sync visible for this user; a user created without it is used
  // below to force a stop.
  static std::shared_ptr<const Account::LoginUser> PermittedUser(bool iterative = true) {
    auto user = std::make_shared<Account::LoginUser>("u1", "ada@example.com");
    user->SyncPermissions = Account::SyncPermissions{true};
    user->IterativeSnapshotFeatureFlag = iterative;
    return user;
  }

  // The user and the remote flag must be in place before the controller is created, because
  // creation already decides whether to start. The state subscription comes after that, so seen
  // misses anything raised during construction.
  void Make(bool signedIn = true, bool enabled = true) {
    if (signedIn) account->user = PermittedUser();
    remote->enabled = enabled;
    controller = SyncController::CreateForTesting(
        {engine, storage, account, remote, std::make_shared<Testing::FakeUserManagementConfig>("http://127.0.0.1:9"),
         reachability, openDesign});
    states = controller->GlobalSyncStateChanged.Subscribe([this](const GlobalSyncState& s) { seen.push_back(s.StateKind); });
  }

  // Start completed, engine alive and idle with a valid token.
  void RunToIdle() {
    // The activity comes last and needs the token flag, which is off by default: an alive engine
    // without a valid token counts as unreachable, not idle.
    engine->Report(SyncEngineState::Initializing);
    engine->Report(SyncEngineState::Alive);
    engine->FinishStart(true);
    ModelCore::MTSyncActivity idle;
    idle.IsServiceTokenValid = true;
    engine->SyncActivityChanged.Raise(idle);
  }

  // Declared first and so destroyed last, after the members that may still use files below it.
  Testing::TemporaryHome home{"korvane-sync-controller"};
  std::shared_ptr<ManualDispatcher> dispatcher = std::make_shared<ManualDispatcher>();
  std::shared_ptr<Preferences::LocalApplicationSettings> settings;
  std::shared_ptr<ModelCore::IMTProjectStorage> storage;
  // Make hands over whichever engine is held at that moment, so a row can replace it beforehand to
  // start with an empty log.
  std::shared_ptr<RecordingSync> engine = std::make_shared<RecordingSync>();
  std::shared_ptr<FakeAccount> account = std::make_shared<FakeAccount>();
  std::shared_ptr<FakeRemoteProperties> remote = std::make_shared<FakeRemoteProperties>();
  std::shared_ptr<FakeReachability> reachability = std::make_shared<FakeReachability>();
  std::shared_ptr<FakeOpenDesign> openDesign = std::make_shared<FakeOpenDesign>();
  std::shared_ptr<SyncController> controller;
  Subscription states;
  std::vector<Kind> seen;
};

TEST_F(SyncControllerTest, StartConfiguresTheEngineInOrder) {
  Make();
  EXPECT_TRUE(controller->IsVisible());
  EXPECT_TRUE(controller->IsEnabled());
  // No UpdateSyncToken appears, because the token request made by the start is still unanswered.
  // The blank device name gives the double space after 3.
  const std::vector<std::string> expected{"ConfigureStorage",
                                          "ConfigureService 3  5.3.1.7",
                                          "UpdateUserID u1",
                                          "SetPeriodicFetchEnabled 1",
                                          "SetAutomaticSyncEnabled 10",
                                          "SetNonBlockingWebExportPublishEnabled 1",
                                          "Start"};
  EXPECT_EQ(engine->calls, expected);
  ASSERT_EQ(account->tokens.size(), 1u);
  // A second start while one is in flight is refused.
  controller->SetIsEnabled(false);
  controller->SetIsEnabled(true);
  EXPECT_EQ(engine->Count("Start"), 1);
}

TEST_F(SyncControllerTest, SwitchesDecideWhetherTheEngineRuns) {
  struct Row {
    const char* name;
    // Empty means no override, so the user's permission decides; false hides sync even for a
    // permitted, enabled user.
    std::optional<bool> visibleOverride;
    bool enabled;
    bool starts;
  };
  const std::vector<Row> rows{
      {"visible and enabled", std::nullopt, true, true},
      {"visible, not enabled", std::nullopt, false, false},
      {"enabled, hidden by the override", false, true, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    engine = std::make_shared<RecordingSync>();
    // Must come before Make, since the controller decides on starting while it is being created.
    Preferences::UserPreferences::SetIsSyncVisible(row.visibleOverride);
    Make(true, row.enabled);
    EXPECT_EQ(engine->Called("Start"), row.starts);
    // Releases the old controller before the next one is built; assigning over it would leave both
    // attached to the shared fakes for a moment.
    controller.reset();
  }
  Preferences::UserPreferences::SetIsSyncVisible(std::nullopt);
}

TEST_F(SyncControllerTest, OptOutDuringStartStopsOnceTheStartCompletes) {
  Make();
  controller->SetIsEnabled(false);
  EXPECT_FALSE(engine->Called("Stop"));  // refused while the start is in flight
  // The opt-out is stored remotely at once, even though the engine cannot be stopped yet.
  EXPECT_EQ(remote->writes, std::vector<bool>{false});
  engine->Report(SyncEngineState::Alive);
  engine->FinishStart(true);
  // The start's completion ran the rule again before the engine was alive: nothing stopped yet.
  controller->SetIsEnabled(true);
  controller->SetIsEnabled(false);
  // Asserted, not just expected, because FinishStop below takes the first pending stop and needs
  // one to exist.
  ASSERT_EQ(engine->Count("Stop"), 1);
  engine->calls.clear();
  engine->Report(SyncEngineState::Dead);
  engine->FinishStop();
  // Both lines end in a blank: once stopped, the engine gets an empty token and then an empty user
  // id.
  const std::vector<std::string> afterStop{"UpdateSyncToken ", "UpdateUserID "};
  EXPECT_EQ(engine->calls, afterStop);
}

TEST_F(SyncControllerTest, RemoteOptInIsAppliedButNotWrittenBack) {
  Make(true, false);
  std::vector<bool> changes;
  auto s = controller->IsEnabledChanged.Subscribe([&](bool v) { changes.push_back(v); });
  // Arrives as if changed elsewhere. An entry in writes would mean the controller had echoed the
  // value back to its source.
  remote->IsSyncEnabledChanged.Raise(true);
  EXPECT_EQ(changes, std::vector<bool>{true});
  EXPECT_TRUE(remote->writes.empty());
  EXPECT_TRUE(engine->Called("Start"));
  // The same value again: no event, no write.
  controller->SetIsEnabled(true);
  EXPECT_EQ(changes.size(), 1u);
  EXPECT_TRUE(remote->writes.empty());
}

TEST_F(SyncControllerTest, GlobalStateFollowsEngineAndActivity) {
  Make();
  engine->Report(SyncEngineState::Alive);
  engine->FinishStart(true);
  using A = ModelCore::MTSyncActivity;
  const auto retry = DateTimeOffset::FromUnixMilliseconds(5000);
  struct Row {
    const char* name;
    A activity;
    GlobalSyncState expected;
  };
  // Starts from a valid token, so a row names only what differs from idle. The "no token" row uses
  // A{} instead to leave the token invalid.
  auto with = [](auto change) {
    A a;
    a.IsServiceTokenValid = true;
    change(a);
    return a;
  };
  // Rows with two flags fix the precedence: gone over unreachable, update over forbidden,
  // forbidden over unreachable, syncing over fetching. The retry date is carried only by the
  // unreachable state.
  const std::vector<Row> rows{
      {"gone beats unreachable", with([](A& a) { a.IsServiceGone = a.IsServiceUnreachable = true; }),
       GlobalSyncState::Of(Kind::ServiceGone)},
      {"update", with([](A& a) { a.IsServiceRequiringAppUpdate = a.IsServiceForbidden = true; }),
       GlobalSyncState::Of(Kind::ServiceRequiringAppUpdate)},
      {"forbidden", with([](A& a) { a.IsServiceForbidden = a.IsServiceUnreachable = true; }), GlobalSyncState::Of(Kind::Disabled)},
      {"unreachable", with([&](A& a) { a.IsServiceUnreachable = true; a.NextRetryDate = retry; }),
       GlobalSyncState::ServiceUnreachable(retry)},
      {"no token", A{}, GlobalSyncState::ServiceUnreachable(std::nullopt)},
      {"syncing", with([](A& a) { a.IsSyncing = a.IsFetching = true; a.SyncedProjectCount = 1; a.TotalSyncingProjectCount = 3; }),
       GlobalSyncState::Syncing(1, 3)},
      {"fetching", with([](A& a) { a.IsFetching = true; }), GlobalSyncState::Of(Kind::Fetching)},
      {"idle", with([](A&) {}), GlobalSyncState::Of(Kind::Idle)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    engine->SyncActivityChanged.Raise(row.activity);
    EXPECT_EQ(controller->GlobalSyncState(), row.expected);
  }
  // Not alive: the activity is dropped and the state is Disabled.
  engine->Report(SyncEngineState::ShuttingDown);
  EXPECT_EQ(controller->GlobalSyncState(), GlobalSyncState::Of(Kind::Disabled));
}

TEST_F(SyncControllerTest, GlobalStateEquality) {
  const auto a = DateTimeOffset::FromUnixMilliseconds(1), b = DateTimeOffset::FromUnixMilliseconds(2);
  auto idleA = GlobalSyncState::Of(Kind::Idle);
  idleA.LastSuccessfulSyncDate = a;
  auto idleB = GlobalSyncState::Of(Kind::Idle);
  idleB.LastSuccessfulSyncDate = b;
  EXPECT_EQ(idleA, idleB);  // the date takes no part
  EXPECT_NE(GlobalSyncState::Of(Kind::Idle), GlobalSyncState::Of(Kind::Fetching));
  EXPECT_EQ(GlobalSyncState::Syncing(1, std::nullopt), GlobalSyncState::Syncing(1, std::nullopt));
  // The totals take part in equality, so an unknown total differs from a total of 2. The retry
  // date below counts in the same way.
  EXPECT_NE(GlobalSyncState::Syncing(1, std::nullopt), GlobalSyncState::Syncing(1, 2));
  EXPECT_NE(GlobalSyncState::ServiceUnreachable(a), GlobalSyncState::ServiceUnreachable(std::nullopt));
  EXPECT_TRUE(GlobalSyncState::Of(Kind::Idle).CanTriggerSync());
  EXPECT_FALSE(GlobalSyncState::Of(Kind::Fetching).CanTriggerSync());
}

TEST_F(SyncControllerTest, OneFetchOnlyWhenTheFirstStateAfterStartIsIdleAfterDisabled) {
  enum class First { Idle, Fetching, Disabled };
  struct Row {
    const char* name;
    First first;
    int fetches;
  };
  // The controller owes one fetch after a start, and the first state decides its fate. Going
  // straight from Disabled to Idle pays it; Fetching or another Disabled cancels it, so the Idle
  // that follows asks for nothing.
  const std::vector<Row> rows{{"disabled to idle", First::Idle, 1},
                              {"fetching first", First::Fetching, 0},
                              {"disabled first", First::Disabled, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    engine = std::make_shared<RecordingSync>();
    // Created with sync off, so the engine events below arrive before the start and not as part of
    // it.
    Make(true, false);
    // An engine left initializing with an idle activity, then started.
    engine->Report(SyncEngineState::Initializing);
    ModelCore::MTSyncActivity activity;
    activity.IsServiceTokenValid = true;
    activity.IsFetching = row.first == First::Fetching;
    engine->SyncActivityChanged.Raise(activity);
    controller->SetIsEnabled(true);
    ASSERT_EQ(engine->Count("Start"), 1);
    // Dead makes Disabled the first state after the start; in the other rows Alive comes first and
    // the stored activity decides.
    if (row.first == First::Disabled) engine->Report(SyncEngineState::Dead);
    engine->Report(SyncEngineState::Alive);
    activity.IsFetching = false;
    engine->SyncActivityChanged.Raise(activity);  // a later Idle owes nothing
    EXPECT_EQ(controller->GlobalSyncState(), GlobalSyncState::Of(Kind::Idle));
    EXPECT_EQ(engine->Count("RequestFetchForAll"), row.fetches);
    controller.reset();
  }
}

TEST_F(SyncControllerTest, TokensAnsweredInReverseOnlyTheLatestCounts) {
  Make();
  engine->Report(SyncEngineState::Alive);
  engine->FinishStart(true);
  // Makes the controller ask for a second token while the one requested at start is still open.
  engine->ServiceEventReceived.Raise(ModelCore::ServiceEvent::InvalidToken);
  ASSERT_EQ(account->tokens.size(), 2u);
  account->tokens[1].SetResult(std::optional<std::string>("second"));
  // The older request is answered last. If arrival order decided, "first" would replace the newer
  // token.
  account->tokens[0].SetResult(std::optional<std::string>("first"));
  dispatcher->RunUntilIdle();
  EXPECT_TRUE(engine->Called("UpdateSyncToken second"));
  EXPECT_FALSE(engine->Called("UpdateSyncToken first"));
  // No activity was raised, so the state is not idle and this single fetch comes from the accepted
  // token.
  EXPECT_EQ(engine->Count("RequestFetchForAll"), 1);
}

TEST_F(SyncControllerTest, EmptyTokenFetchesNothingAndReachabilityAsksAgain) {
  Make();
  engine->Report(SyncEngineState::Alive);
  engine->FinishStart(true);
  account->tokens[0].SetResult(std::optional<std::string>(""));
  dispatcher->RunUntilIdle();
  // An empty token is still passed to the engine; it is only the fetch that is left out.
  EXPECT_TRUE(engine->Called("UpdateSyncToken "));
  EXPECT_FALSE(engine->Called("RequestFetchForAll"));
  // Becoming reachable both informs the engine and requests a new token, the second after the one
  // from the start.
  reachability->ReachabilityChanged.Raise(true);
  EXPECT_TRUE(engine->Called("SetReachable 1"));
  EXPECT_EQ(account->tokens.size(), 2u);
}

TEST_F(SyncControllerTest, FailedStartHoldsNoRunSubscriptions) {
  Make();
  engine->FinishStart(false);
  // Both events are raised after the failure; an engine call or a profile reload would show a
  // handler still attached.
  reachability->ReachabilityChanged.Raise(false);
  engine->ServiceEventReceived.Raise(ModelCore::ServiceEvent::Forbidden);
  EXPECT_FALSE(engine->Called("SetReachable 0"));
  EXPECT_EQ(account->profileReloads, 0);
  // Checks that the handler was removed, not merely that it ignored the event.
  EXPECT_EQ(engine->ServiceEventReceived.HandlerCount(), 0u);
}

TEST_F(SyncControllerTest, OutdatedAppLatches) {
  Make();
  int updates = 0;
  auto s = controller->AppUpdateRequired.Subscribe([&] { ++updates; });
  engine->Report(SyncEngineState::Alive);
  engine->FinishStart(true);
  engine->ServiceEventReceived.Raise(ModelCore::ServiceEvent::OutdatedApp);
  EXPECT_EQ(updates, 1);
  // Asks for a restart that would normally lead to a new start once the stop below completes.
  controller->RestartSyncIfNeeded();
  engine->Report(SyncEngineState::Dead);
  engine->FinishStop();
  EXPECT_EQ(engine->Count("Start"), 1);  // never again in this process
  // The update state outlasts the engine: a dead engine would otherwise give Disabled.
  EXPECT_EQ(controller->GlobalSyncState(), GlobalSyncState::Of(Kind::ServiceRequiringAppUpdate));
}

TEST_F(SyncControllerTest, NewUserWithoutPermissionStopsTheEngine) {
  Make();
  engine->Report(SyncEngineState::Alive);
  engine->FinishStart(true);
  std::vector<bool> active;
  auto s = controller->IsActiveChanged.Subscribe([&](bool v) { active.push_back(v); });
  auto other = std::make_shared<Account::LoginUser>("u2", "bo@example.com");
  // account->user still holds the permitted user, so the change in visibility follows from the
  // user carried by the event.
  account->LoginUserChanged.Raise(other);
  EXPECT_FALSE(controller->IsVisible());
  EXPECT_EQ(active, std::vector<bool>{false});
  // The stop is requested but not completed here; IsActive has already turned false by then.
  EXPECT_EQ(engine->Count("Stop"), 1);
}

TEST_F(SyncControllerTest, InertEngineNeverStarts) {
  auto inert = std::make_shared<MTSyncStub>();
  account->user = PermittedUser();
  remote->enabled = true;
  // Built directly because Make would pass the recording engine. The user, permission and remote
  // flag all allow sync, so the engine alone keeps it from starting.
  controller = SyncController::CreateForTesting({inert, storage, account, remote, nullptr, reachability, nullptr});
  EXPECT_FALSE(controller->IsActive());
  EXPECT_EQ(controller->GlobalSyncState(), GlobalSyncState::Of(Kind::Disabled));
  // Reachability is followed only during a run, so with no start there is no handler.
  EXPECT_EQ(reachability->ReachabilityChanged.HandlerCount(), 0u);
}

TEST_F(SyncControllerTest, TriggerSyncGrantsTheOpenWritableDesignThenFetches) {
  Make();
  RunToIdle();  // the owed fetch
  openDesign->id = MTProjectID{"open"};
  openDesign->token = std::make_shared<FakeToken>(false);
  // Drops the start-up calls and the owed fetch, leaving only what TriggerSync causes.
  engine->calls.clear();
  controller->TriggerSync();
  // "11" grants both snapshot and release, and the grant has to reach the engine before the fetch.
  const std::vector<std::string> expected{"SetPermissions open 11", "RequestFetchForAll"};
  EXPECT_EQ(engine->calls, expected);
  engine->calls.clear();
  ModelCore::MTSyncActivity syncing;
  syncing.IsServiceTokenValid = syncing.IsSyncing = true;
  engine->SyncActivityChanged.Raise(syncing);
  // While syncing, a general trigger does nothing, whereas a trigger for one project still asks
  // for that project's status.
  controller->TriggerSync();
  controller->TriggerSyncForProject(MTProjectID{"open"});
  EXPECT_EQ(engine->calls, std::vector<std::string>{"RequestProjectStatus open"});
}

TEST_F(SyncControllerTest, ObservationsShareOneEntryAndTheSubscriptions) {
  Make();
  const MTProjectID id{"d1"};
  std::vector<InEditorSyncState> changes;
  auto s = controller->InEditorSyncStateChanged.Subscribe(
      [&](const MTProjectID&, const InEditorSyncState& state) { changes.push_back(state); });
  // Observing twice counts twice: each call requests the status, but both share one entry, and it
  // takes two stops to remove it.
  controller->StartObservingInEditorSyncStateChangesForProject(id);
  controller->StartObservingInEditorSyncStateChangesForProject(id);
  EXPECT_EQ(engine->Count("RequestProjectStatus d1"), 2);
  ASSERT_TRUE(controller->GetInEditorSyncStateForProject(id));
  // An observed project starts as Synced before the engine has reported anything about it.
  EXPECT_EQ(controller->GetInEditorSyncStateForProject(id)->UIState, SyncUIState::Synced);

  engine->ProjectStatusChanged.Raise(id, SyncUIState::Synced, std::nullopt, false);  // as stored
  // Of the five reports only two count: the first 0.5 and then 0.75. The repeated 0.5 equals the
  // stored state, and "other" is not observed.
  engine->ProjectStatusChanged.Raise(id, SyncUIState::Uploading, 0.5f, true);
  engine->ProjectStatusChanged.Raise(id, SyncUIState::Uploading, 0.5f, true);
  engine->ProjectStatusChanged.Raise(id, SyncUIState::Uploading, 0.75f, true);
  engine->ProjectStatusChanged.Raise(MTProjectID{"other"}, SyncUIState::Conflict, std::nullopt, false);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[1].Progress, 0.75f);

  controller->StopObservingInEditorSyncStateChangesForProject(id);
  // One observer is left, so the handler and the entry stay; the second stop releases both, along
  // with the storage subscription.
  EXPECT_EQ(engine->ProjectStatusChanged.HandlerCount(), 1u);
  EXPECT_TRUE(controller->GetInEditorSyncStateForProject(id));
  controller->StopObservingInEditorSyncStateChangesForProject(id);
  EXPECT_EQ(engine->ProjectStatusChanged.HandlerCount(), 0u);
  EXPECT_EQ(storage->ProjectMetadataChanged.HandlerCount(), 0u);
  EXPECT_FALSE(controller->GetInEditorSyncStateForProject(id));
  controller->StopObservingInEditorSyncStateChangesForProject(id);  // not observed: nothing
}

TEST_F(SyncControllerTest, LocalChangeFollowsTheStorage) {
  Make();
  auto id = storage->CreateProject("u1");
  ASSERT_TRUE(id);
  // Delivers the notices from creating the project now, so that they cannot be mistaken for
  // changes later.
  dispatcher->RunUntilIdle();
  std::vector<bool> changes;
  auto s = controller->InEditorSyncStateChanged.Subscribe(
      [&](const MTProjectID&, const InEditorSyncState& state) { changes.push_back(state.HasLocalChange); });
  controller->StartObservingInEditorSyncStateChangesForProject(*id);
  storage->SetProjectVersion(*id, 3);  // metadata changes, the flag does not
  dispatcher->RunUntilIdle();
  EXPECT_TRUE(changes.empty());
  // This time the local-change flag itself turns on, so exactly one change is reported.
  storage->UpdateChangedProject(*id);
  dispatcher->RunUntilIdle();
  EXPECT_EQ(changes, std::vector<bool>{true});
}

TEST_F(SyncControllerTest, ChangeFlagsMapToViewAndModel) {
  using F = ModelCore::ProjectChangeFlags;
  Make();
  struct Row {
    F flags;
    const char* call;
  };
  // The digits are view, then model. Drawing alone gives 01, UIState alone 10, and UIState with
  // Visualization 11. None is still sent, as 00.
  const std::vector<Row> rows{{F::Drawing, "UpdateProjectChangeFlags d 01"},
                              {static_cast<F>(static_cast<unsigned>(F::UIState) | static_cast<unsigned>(F::Visualization)),
                               "UpdateProjectChangeFlags d 11"},
                              {F::None, "UpdateProjectChangeFlags d 00"},
                              {F::UIState, "UpdateProjectChangeFlags d 10"}};
  for (const auto& row : rows) {
    engine->calls.clear();
    controller->UpdateChangeFlagsForProject(MTProjectID{"d"}, row.flags);
    EXPECT_EQ(engine->calls, std::vector<std::string>{row.call});
  }
  engine->calls.clear();
  controller->ResolveConflictForProject(MTProjectID{"d"}, ModelCore::SyncConflictResolutionStrategy::KeepBoth, "Copy");
  // The strategy is logged by its numeric value, 2 for KeepBoth, and the title is passed on as
  // given.
  EXPECT_EQ(engine->calls, std::vector<std::string>{"ResolveConflict d 2 Copy"});
}

TEST_F(SyncControllerTest, SnapshotRequestsAreAnsweredOnce) {
  Make();
  const MTProjectID id{"d"};
  struct Row {
    const char* name;
    std::optional<FakeProvider::Answer> provider;
    ModelCore::ProjectSnapshotError error;
    bool hasSnapshot;
  };
  using E = ModelCore::ProjectSnapshotError;
  // A failure keeps its own error, while an unknown result kind and an exception both become
  // IllegalState. With no provider registered the answer is NotOpenInStorage.
  const std::vector<Row> rows{
      {"success", FakeProvider::Answer::Success, E::None, true},
      {"failure", FakeProvider::Answer::Failure, E::IOError, false},
      {"other kind", FakeProvider::Answer::Other, E::IllegalState, false},
      {"throws", FakeProvider::Answer::Throw, E::IllegalState, false},
      {"no provider", std::nullopt, E::NotOpenInStorage, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::shared_ptr<FakeProvider> provider;
    if (row.provider) {
      provider = std::make_shared<FakeProvider>(*row.provider);
      // The id is the same in every row and is not removed in between, so the newest provider has
      // to replace the one before it.
      controller->AddSnapshotProviderForProject(id, provider);
    } else {
      // Adds a provider that would succeed and removes it again, so the row fails if removal has
      // no effect.
      controller->AddSnapshotProviderForProject(id, std::make_shared<FakeProvider>(FakeProvider::Answer::Success));
      controller->RemoveSnapshotProviderForProject(id);
    }
    int answers = 0;
    ModelCore::ProjectSnapshotError error = E::None;
    bool hasSnapshot = false;
    // The callback writes to locals of this pass by reference, so the request has to finish before
    // the pass ends.
    engine->ProjectSnapshotRequested.Raise(id, std::make_shared<ModelCore::MTCancellationToken>(), false,
                                           [&](std::shared_ptr<ModelCore::IMTProjectSnapshot> s, E e) {
                                             ++answers;
                                             error = e;
                                             hasSnapshot = s != nullptr;
                                           });
    dispatcher->RunUntilIdle();
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(error, row.error);
    EXPECT_EQ(hasSnapshot, row.hasSnapshot);
    if (provider) {
      // lastIterative starts as false, so true also proves that the provider was called.
      EXPECT_TRUE(provider->lastIterative);
    }
  }
}

TEST_F(SyncControllerTest, ReleaseClosesOnlyAReadOnlyOpenDesign) {
  Make();
  struct Row {
    const char* name;
    const char* requested;
    bool readOnly;
    int closes;
  };
  // Both conditions must hold: the requested project is the open one, and it is read-only.
  // "another" is read-only but has a different id.
  const std::vector<Row> rows{{"read-only", "open", true, 1}, {"writable", "open", false, 0}, {"another", "other", true, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The fake is shared by the rows, so the count of the first row would otherwise carry over.
    openDesign->closes = 0;
    openDesign->id = MTProjectID{"open"};
    openDesign->token = std::make_shared<FakeToken>(row.readOnly);
    engine->ProjectReleaseRequested.Raise(MTProjectID{row.requested}, ModelCore::ProjectReleaseReason::Download);
    dispatcher->RunUntilIdle();
    EXPECT_EQ(openDesign->closes, row.closes);
  }
  engine->calls.clear();
  engine->ProjectAccessChangePermissionRevokeRequested.Raise(MTProjectID{"open"});
  // "00" withdraws both snapshot and release, and it is sent without running the dispatcher.
  EXPECT_EQ(engine->calls, std::vector<std::string>{"SetPermissions open 00"});
}

TEST_F(SyncControllerTest, IconKeysAndLastSyncedText) {
  using K = SyncController::IconKind;
  EXPECT_EQ(SyncController::GetBadgeIconResourceKey(K::Conflict), "sync_conflictBadge");
  EXPECT_EQ(SyncController::GetPopoverIconResourceKey(K::RemoteChange), "sync_remoteChangesPopover");
  // A kind without an icon gives no key instead of falling back to some default.
  EXPECT_EQ(SyncController::GetBadgeIconResourceKey(static_cast<K>(42)), std::nullopt);
  EXPECT_FALSE(SyncController::ShouldShowOptOutDialog());  // no instance
}

}  // namespace
}  // namespace Korvane::Sync
