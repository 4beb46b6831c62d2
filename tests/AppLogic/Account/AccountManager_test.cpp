/*
 * Tests the account manager and the state handler beneath it: start-up from stored settings,
 * sign-in, profile refresh, hand-off pages and sign-out. Most tests put canned answers on a client
 * with a mock transport, while those about timeouts, unreachable services and malformed answers
 * use real loopback connections. The fixture turns the manager's user and state events into
 * strings in one log, so a test can compare both what was announced and in which order. The local
 * user settings are static and outlive a manager, so tests that build several managers reset them
 * in between.
 */
#include <gtest/gtest.h>

#include "AppLogic/Account/AccountManager.h"
#include "AppLogic/Account/AccountTasks.h"
#include "AppLogic/Account/RemoteProperties.h"
#include "AppLogic/Account/UMSClient.h"
#include "AppLogic/Foundation/EncryptionHelper.h"
#include "AppLogic/Preferences/SettingsValues.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "TestSupport/LoopbackServer.h"
#include "tests/AppLogic/Account/AccountTestSupport.h"

namespace Korvane::Account {
namespace {

using namespace std::chrono_literals;
// Canned answers are registered under this address plus a path, so the config given to the client
// must use the same one.
constexpr const char* kBase = "http://127.0.0.1:9";

// Without a body the answer has no content at all, which is distinct from an empty string.
HttpResponseMessage Answer(int status, std::optional<std::string> body = std::nullopt) {
  HttpResponseMessage response;
  response.StatusCode = status;
  response.Content = std::move(body);
  return response;
}

// A task that runs until the test lets it finish.
class GateTask : public AccountTask<int> {
public:
  GateTask(TaskType type, int value, std::vector<int>& log) : AccountTask(type), _value(value), _log(log) {}
  Task<int> Run(std::shared_ptr<UMSClient>, AccountStateHandler&) override {
    // Logged before waiting on the gate, so the log lists the tasks that were started, finished or
    // not.
    _log.push_back(_value);
    co_return co_await gate.Task();
  }
  TaskCompletionSource<int> gate;

private:
  int _value;
  std::vector<int>& _log;
};

class AccountManagerTest : public Testing::AccountTest {
protected:
  // The user preferences are static: what an earlier test left there is dropped before this test's
  // settings are installed.
  void SetUp() override {
    AccountTest::SetUp();
    Preferences::UserPreferences::SetLocalUserSettings(nullptr);
    Preferences::UserPreferences::Initialize(settings);
    Preferences::UserPreferences::SetShouldAllowRequestMocking(false);
    config = std::make_shared<Testing::FakeUserManagementConfig>(kBase, "https://account.test");
  }
  void TearDown() override {
    Preferences::UserPreferences::SetLocalUserSettings(nullptr);
    Preferences::UserPreferences::SetShouldAllowRequestMocking(false);
    AccountTest::TearDown();
  }

  // A signed-in manager over a mock-transport client.
  std::shared_ptr<AccountManager> SignedIn(std::optional<std::string> refreshToken = std::nullopt) {
    // The client takes its in-memory refresh token from the parameter, while the settings get a
    // stored one in any case. That stored token together with the user id is what makes Start
    // restore "u1".
    client = std::make_shared<UMSClient>(settings, config, refreshToken, true);
    Preferences::SetValue<std::string>(*settings, UMSClientKeys::kUserRefreshTokenKey,
                          Foundation::EncryptionHelper::EncryptAsync(std::string("stored")).Result());
    Preferences::SetValue<std::string>(*settings, AccountManager::kUserIdKey, std::string("u1"));
    auto manager = std::make_shared<AccountManager>(client, config, settings);
    // Observing before Start puts the start-up announcement into the log as well, which is why
    // tests clear the log before the step they check.
    Observe(*manager);
    manager->Start("5.3.1.0", "D1");
    return manager;
  }
  // Entries read like "user:u1+permissions", "user:none" or "state:unauthorized". The permissions
  // suffix tells a user with sync permissions from one without them. The subscriptions live in the
  // fixture, and clearing that list stops an old manager from writing to the log.
  void Observe(AccountManager& manager) {
    subscriptions.push_back(manager.LoginUserChanged.Subscribe([this](std::shared_ptr<const LoginUser> user) {
      log.push_back(user ? "user:" + user->UserID + (user->SyncPermissions ? "+permissions" : "") : "user:none");
    }));
    subscriptions.push_back(manager.LoginStateChanged.Subscribe(
        [this](AuthState state) { log.push_back("state:" + Foundation::EnumExtensions::SerializeToString(state)); }));
  }

  std::shared_ptr<Testing::FakeUserManagementConfig> config;
  std::shared_ptr<UMSClient> client;
  std::vector<std::string> log;
  std::vector<Subscription> subscriptions;
};

// Walks the handler through its states and records the user before and after each transition, with
// "-" for nobody.
TEST_F(AccountManagerTest, TransitionsCallBackWithBothUsersAndNeverReturnToUninitialized) {
  std::vector<std::pair<std::string, std::string>> calls;
  AccountStateHandler handler([&](std::shared_ptr<const LoginUser> previous, std::shared_ptr<const LoginUser> next) {
    calls.emplace_back(previous ? previous->UserID : "-", next ? next->UserID : "-");
  });
  auto loggedIn = [](const char* id) { return std::make_shared<LoggedInState>(std::make_shared<LoginUser>(id, "")); };
  // A new handler is already uninitialized, and even then setting that state again is refused.
  EXPECT_THROW(handler.SetCurrentState(std::make_shared<UninitializedState>()), AccountStateMismatchException);
  handler.SetCurrentState(loggedIn("a"));
  handler.SetCurrentState(loggedIn("b"));
  handler.SetCurrentState(std::make_shared<LoggedOutState>());
  handler.SetCurrentState(std::make_shared<LoggedOutState>());
  handler.SetCurrentState(loggedIn("c"));
  try {
    handler.SetCurrentState(std::make_shared<UninitializedState>());
    ADD_FAILURE();
  } catch (const AccountStateMismatchException& e) {
    EXPECT_STREQ(e.what(), "Unexpected state transition (old: LoggedIn, new: Uninitialized)");
  }
  EXPECT_EQ(handler.CurrentState()->Type(), StateType::LoggedIn);
  // Five accepted transitions give five calls. Going from signed out to signed out still calls
  // back, as the pair of dashes shows, and the two refused transitions add nothing.
  EXPECT_EQ(calls, (std::vector<std::pair<std::string, std::string>>{
                       {"-", "a"}, {"a", "b"}, {"b", "-"}, {"-", "-"}, {"-", "c"}}));
}

// The gates let the test hold the first task open while the others wait behind it, so the order of
// starting can be seen.
TEST_F(AccountManagerTest, TasksRunOneAtATimeInOrderAgainstTheStateTheEarlierOnesLeft) {
  AccountStateHandler handler(nullptr);
  std::vector<int> ran;
  auto first = std::make_shared<GateTask>(TaskType::GetProfile, 1, ran);
  auto second = std::make_shared<GateTask>(TaskType::Logout, 2, ran);
  auto signIn = std::make_shared<GateTask>(TaskType::LoginWithOAuth, 3, ran);

  // Before start-up every task but sign-in fails its state check.
  auto early = handler.AddTask<int>(first, nullptr);
  ASSERT_TRUE(early.IsFaulted());
  EXPECT_THROW(early.Result(), AccountUnexpectedStateException);

  handler.SetCurrentState(std::make_shared<LoggedInState>(std::make_shared<LoginUser>("u", "")));
  // The same task object is used again: its first attempt failed the state check before Run, so
  // its gate is still unset.
  auto a = handler.AddTask<int>(first, nullptr);
  // Queued second although it logs 3. When its turn comes the user is signed in, so the state
  // check refuses it.
  auto b = handler.AddTask<int>(signIn, nullptr);
  auto c = handler.AddTask<int>(second, nullptr);
  dispatcher->RunUntilIdle();
  EXPECT_EQ(ran, std::vector<int>{1});
  // The running task counts too: one running and two waiting make 3.
  EXPECT_EQ(handler.QueuedCount(), 3u);
  // Finishing the first task lets the handler go on through the refused sign-in to the second
  // task, which then waits at its own gate.
  first->gate.SetResult(10);
  dispatcher->RunUntilIdle();
  EXPECT_EQ(a.Result(), 10);
  try {
    b.Result();
    ADD_FAILURE();
  } catch (const AccountUnexpectedStateException& e) {
    EXPECT_STREQ(e.what(), "Unexpected state: LoggedIn while processing task: LoginWithOAuth");
  }
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));  // the sign-in never ran; the next task still does
  second->gate.SetException(std::make_exception_ptr(std::runtime_error("boom")));
  dispatcher->RunUntilIdle();
  EXPECT_THROW(c.Result(), std::runtime_error);
  EXPECT_EQ(handler.QueuedCount(), 0u);  // a failed task releases the queue
}

// Each case writes stored settings, starts a manager on them and checks the restored user. The
// refresh token decides whether anyone is signed in; a missing or mistyped detail falls back to a
// default instead of failing the start.
TEST_F(AccountManagerTest, StartRestoresTheStoredUserOrSignsOut) {
  struct Case {
    const char* name;
    bool token;
    std::optional<std::string> email;
    std::optional<Platform::AppModel::PropertyValue> flag;
    std::optional<Platform::AppModel::ApplicationDataCompositeValue> permissions;
    bool loggedIn;
    std::string expectedEmail;
    bool expectedFlag;
    // The outer optional is the whole permissions record and the inner one its entry. An empty
    // stored composite gives a record without a value, while no stored composite gives no record.
    std::optional<SyncPermissions> expectedPermissions;
  };
  const Case cases[] = {
      {"no refresh token", false, "e@x", true, std::nullopt, false, "", false, std::nullopt},
      {"missing e-mail", true, std::nullopt, true, std::nullopt, true, "", true, std::nullopt},
      {"flag not a Boolean", true, "e@x", Platform::AppModel::PropertyValue(std::string("yes")), std::nullopt, true, "e@x", false, std::nullopt},
      {"permissions without entry", true, "e@x", false, Platform::AppModel::ApplicationDataCompositeValue{}, true, "e@x", false,
       SyncPermissions{std::nullopt}},
      {"permissions allowed", true, "e@x", false,
       Platform::AppModel::ApplicationDataCompositeValue{{AccountManager::kUserSyncPermissionsIsAllowedKey, true}}, true, "e@x", false,
       SyncPermissions{true}},
  };
  for (const auto& c : cases) {
    settings->Clear();
    // Plain text stands where an encrypted token would be; for these cases it is enough that a
    // token is there.
    if (c.token) Preferences::SetValue<std::string>(*settings, UMSClientKeys::kUserRefreshTokenKey, std::string("protected"));
    Preferences::SetValue<std::string>(*settings, AccountManager::kUserIdKey, std::string("u1"));
    Preferences::SetValue<std::string>(*settings, AccountManager::kUserEmailKey, c.email);
    settings->SetItem(AccountManager::kUserIterativeSnapshotFeatureFlagKey, c.flag);
    Preferences::SetValue<Platform::AppModel::ApplicationDataCompositeValue>(*settings, AccountManager::kUserSyncPermissionsKey, c.permissions);
    auto manager = std::make_shared<AccountManager>(std::make_shared<UMSClient>(settings, config, std::nullopt, true),
                                                    config, settings);
    std::vector<std::shared_ptr<const LoginUser>> announced;
    auto subscription = manager->LoginUserChanged.Subscribe([&](auto user) { announced.push_back(user); });
    manager->Start("5.3.1.0", "D1");
    // Start announces exactly once, also when nobody is signed in; the announced user is then
    // null.
    ASSERT_EQ(announced.size(), 1u) << c.name;
    auto user = manager->CurrentUser();
    EXPECT_EQ(user != nullptr, c.loggedIn) << c.name;
    // Compares the pointers, so the announced user must be the very object that CurrentUser
    // returns.
    EXPECT_EQ(announced[0], user) << c.name;
    if (user) {
      EXPECT_EQ(user->UserEmail, c.expectedEmail) << c.name;
      EXPECT_EQ(user->IterativeSnapshotFeatureFlag, c.expectedFlag) << c.name;
      EXPECT_EQ(user->SyncPermissions, c.expectedPermissions) << c.name;
      EXPECT_TRUE(Preferences::UserPreferences::LocalUserSettings()) << c.name;
    } else {
      // A start without a token also removes the stored user's details, although this case wrote
      // an id, an e-mail and a flag.
      for (const char* key : {AccountManager::kUserIdKey, AccountManager::kUserEmailKey,
                              AccountManager::kUserSyncPermissionsKey, AccountManager::kUserIterativeSnapshotFeatureFlagKey})
        EXPECT_FALSE(settings->Item(key)) << c.name << " " << key;
    }
    // Otherwise the check for local settings in the next case could pass on what this one left.
    Preferences::UserPreferences::SetLocalUserSettings(nullptr);
  }
}

// One refresh per answer: a profile updates the user, a refused session or an unknown user signs
// out, and a server failure is reported to the caller only, with no event and no change of state.
TEST_F(AccountManagerTest, ProfileRefreshMapsEachAnswer) {
  struct Case {
    const char* name;
    std::optional<HttpResponseMessage> answer;
    // No value means that the refresh reached no verdict, which is different from an AuthState
    // that names a failure.
    std::optional<AuthState> result;
    StateType state;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"profile", Answer(200, R"({"id":"u1","email":"new@x","syncPermissions":{"projectSyncAllowed":true}})"),
       AuthState::LoggedIn, StateType::LoggedIn, {"user:u1+permissions"}},
      {"null profile", Answer(200, "null"), std::nullopt, StateType::LoggedIn, {}},
      {"refused session", Answer(401), AuthState::Unauthorized, StateType::LoggedOut, {"user:none", "state:unauthorized"}},
      {"user not found", Answer(404, R"({"code":"USER_NOT_FOUND"})"), AuthState::Unauthorized, StateType::LoggedOut,
       {"user:none", "state:unauthorized"}},
      {"server failure", Answer(500, "down"), AuthState::NetworkError, StateType::LoggedIn, {}},
  };
  for (const auto& c : cases) {
    // A new manager for each answer, since the refused ones end signed out.
    auto manager = SignedIn();
    // Drops the "user:u1" entry that starting the manager wrote.
    log.clear();
    client->AddTestHandler(std::string(kBase) + "/profile-with-device", *c.answer, std::nullopt);
    EXPECT_EQ(Await(manager->GetProfile()), c.result) << c.name;
    EXPECT_EQ(manager->CurrentState()->Type(), c.state) << c.name;
    EXPECT_EQ(log, c.events) << c.name;
    // Being signed out by the service must also remove the stored token, or the next start would
    // restore the user.
    if (c.state == StateType::LoggedOut) {
      EXPECT_FALSE(settings->Item(UMSClientKeys::kUserRefreshTokenKey)) << c.name;
      EXPECT_FALSE(Preferences::UserPreferences::LocalUserSettings()) << c.name;
    }
    // Ends the old manager's subscriptions before the next SignedIn adds its own.
    subscriptions.clear();
    Preferences::UserPreferences::SetLocalUserSettings(nullptr);
  }

  // Signed out: no value and nothing queued.
  auto manager = SignedIn();
  // Forcing no user puts the manager in the signed-out state without any request.
  manager->ForceLocalLoginUser(nullptr);
  EXPECT_EQ(Await(manager->GetProfile()), std::nullopt);
}

// The handler is held far beyond the 200 ms limit, so the request can end only by timing out.
// Unlike a 500 answer, which maps to NetworkError, a timeout gives no value.
TEST_F(AccountManagerTest, ProfileRefreshThatTimesOutChangesNothing) {
  Korvane::Testing::LoopbackServer server;
  server.SetHandler([&](const httplib::Request&, httplib::Response& response) {
    server.Hold();
    response.status = 200;
  });
  UMSTransportOptions transport;
  transport.Timeout = 200ms;
  client = std::make_shared<UMSClient>(settings, std::make_shared<Testing::FakeUserManagementConfig>(server.BaseUrl()),
                                       std::nullopt, false, transport);
  Preferences::SetValue<std::string>(*settings, UMSClientKeys::kUserRefreshTokenKey, std::string("protected"));
  Preferences::SetValue<std::string>(*settings, AccountManager::kUserIdKey, std::string("u1"));
  auto manager = std::make_shared<AccountManager>(client, config, settings);
  manager->Start("5.3.1.0", "D1");
  // Subscribed after Start, so the log holds only what the refresh announces, which must be
  // nothing.
  Observe(*manager);
  EXPECT_EQ(Await(manager->GetProfile()), std::nullopt);
  EXPECT_EQ(manager->CurrentUser()->UserID, "u1");
  EXPECT_TRUE(log.empty());
  // Lets the held handler return, so that the server is not left with a blocked request when it is
  // destroyed.
  server.Release();
}

// Sign-out has to clear the local state whatever happens to the request. The request fails here,
// yet the token, the user id and the current user are all gone, and only the caller sees the
// exception.
TEST_F(AccountManagerTest, LogoutEndsSignedOutEvenWhenTheExchangeThrows) {
  auto manager = SignedIn("r1");
  log.clear();
  // No canned logout answer: the mock transport fails with an error no task maps.
  auto logout = manager->LogOutCurrentUser();
  // Runs the task to its end without raising its exception, which the Result call below then
  // rethrows.
  Finish(logout);
  EXPECT_THROW(logout.Result(), NoTestHandlerMatchFoundException);
  EXPECT_EQ(manager->CurrentState()->Type(), StateType::LoggedOut);
  EXPECT_EQ(log, std::vector<std::string>{"user:none"});  // no NormalLogout after a failure
  EXPECT_FALSE(settings->Item(UMSClientKeys::kUserRefreshTokenKey));
  EXPECT_FALSE(settings->Item(AccountManager::kUserIdKey));
  // The attempt is tracked even though the exchange failed.
  EXPECT_EQ(EventsNamed("user_logout_initiated").size(), 1u);

  // Signing out while signed out is allowed and announced.
  log.clear();
  // Nobody was signed in, so no user change is announced, only the state.
  Await(manager->LogOutCurrentUser());
  EXPECT_EQ(log, std::vector<std::string>{"state:normalLogout"});
  // With nobody signed in there is no session to hand off, hence no address.
  EXPECT_EQ(Await(manager->GetAccountPage()), std::nullopt);
}

// Runs the whole sign-in path on a client with request mocking, from the stored verifier to the
// user, the profile refresh that follows and the hand-off addresses.
TEST_F(AccountManagerTest, MockSignInAnnouncesTheUserRefreshesTheProfileAndPushesProperties) {
  // SetUp turned mocking off, so it is switched on here before the client is created.
  Preferences::UserPreferences::SetShouldAllowRequestMocking(true);
  auto created = Await(UMSClient::CreateUMSClient(settings, config, true));
  auto manager = std::make_shared<AccountManager>(created, config, settings);
  Observe(*manager);
  manager->Start("5.3.1.0", "D1");
  // The verifier is stored under its challenge, and the sign-in below finds it by that same
  // challenge.
  Await(Preferences::UserPreferences::AddAuthorizationCodeVerifier("challenge", "verifier"));
  log.clear();

  EXPECT_TRUE(Await(manager->LoginWithOAuth(17, "code", "challenge", AuthSource::Login)));
  // The order matters: the user comes first without permissions, then the state, and the profile
  // refresh announces the same user again with the permissions it fetched.
  EXPECT_EQ(log, (std::vector<std::string>{"user:user.id", "state:loggedIn", "user:user.id+permissions"}));
  EXPECT_EQ(EventsNamed("user_logged_in").size(), 1u);
  EXPECT_EQ(Preferences::GetValue<std::string>(*settings, AccountManager::kUserIdKey), "user.id");
  // The sign-in used up the verifier, so the same challenge cannot be exchanged again.
  EXPECT_EQ(Await(Preferences::UserPreferences::GetAuthorizationCodeVerifier("challenge")), std::nullopt);

  // A second sign-in while signed in answers false without an event.
  log.clear();
  // The task's state check refuses a sign-in while signed in; the manager turns that into false
  // instead of an exception.
  EXPECT_FALSE(Await(manager->LoginWithOAuth(17, "code", "challenge", AuthSource::Login)));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(Await(manager->GetAccountPage()), "https://account.test/login/app#token=" + std::string(UMSClient::kTestHandoffToken));
  // The redirect is form-encoded with lowercase hex: ":" becomes %3a, "/" becomes %2f, the space
  // becomes "+" and "&" becomes %26, so it cannot split the query. The token follows in the
  // fragment.
  EXPECT_EQ(Await(manager->AuthHandoff("https://x.test/a b&c")),
            "https://account.test/login/app?redirect_url=https%3a%2f%2fx.test%2fa+b%26c#token=" +
                std::string(UMSClient::kTestHandoffToken));
}

// A refused code only answers false, while a failing or unreachable service also announces a
// network error. In each case the manager stays signed out.
TEST_F(AccountManagerTest, FailedCodeExchangesMapToTheirSignInOutcome) {
  struct Case {
    const char* name;
    std::optional<HttpResponseMessage> answer;  // none: the service cannot be reached
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"code refused", Answer(400, R"({"code":"INVALID_CODE"})"), {}},
      {"service failure", Answer(503), {"state:networkError"}},
      {"unreachable", std::nullopt, {"state:networkError"}},
  };
  for (const auto& c : cases) {
    // With a canned answer the mock transport is used under kBase; without one a real request goes
    // to a loopback port where nothing listens.
    std::string base = c.answer ? std::string(kBase) : "http://127.0.0.1:" + std::to_string(Korvane::Testing::UnusedLoopbackPort());
    UMSTransportOptions transport;
    // Waiting is replaced by nothing, so pauses between attempts cost the test no time.
    transport.Wait = [](std::chrono::nanoseconds) {};
    client = std::make_shared<UMSClient>(settings, std::make_shared<Testing::FakeUserManagementConfig>(base),
                                         std::nullopt, c.answer.has_value(), transport);
    // The address shows what the exchange sends: app 3 and code "c" from the call, and verifier
    // "v" as stored under "ch". Another verifier would not match this handler.
    if (c.answer) client->AddTestHandler(std::string(kBase) + "/auth/app/3?code=c&code_verifier=v", *c.answer, std::nullopt);
    auto manager = std::make_shared<AccountManager>(client, config, settings);
    manager->Start("5.3.1.0", "D1");
    // Subscribed after Start, whose announcement of no user would otherwise be in the log.
    Observe(*manager);
    Await(Preferences::UserPreferences::AddAuthorizationCodeVerifier("ch", "v"));
    log.clear();
    EXPECT_FALSE(Await(manager->LoginWithOAuth(3, "c", "ch", AuthSource::SignUp))) << c.name;
    EXPECT_EQ(log, c.events) << c.name;
    EXPECT_EQ(manager->CurrentState()->Type(), StateType::LoggedOut) << c.name;
    subscriptions.clear();
  }
  // No stored verifier: no request and no event.
  auto manager = std::make_shared<AccountManager>(client, config, settings);
  manager->Start("5.3.1.0", "D1");
  EXPECT_FALSE(Await(manager->LoginWithOAuth(3, "c", "unknown", AuthSource::Login)));
}

// Every account task against a service (or a captive portal) that answers 200 with something
// other than its record: one failed request, tracked once, no crash, nobody signed out.
TEST_F(AccountManagerTest, SuccessAnswersThatAreNotTheRecordFailEveryTaskOnce) {
  // WrongType is valid JSON in which a field has a type the record does not allow, so it gets past
  // the JSON parser and fails only when the record is read.
  enum class Body { Garbage, WrongType, Empty };
  struct TaskCase {
    const char* name;
    const char* path;
    // Sent as the body for WrongType, for example a number where the sign-in expects the user id
    // as a string.
    const char* wrongType;
    bool signedIn;
  };
  const TaskCase tasks[] = {
      {"sign-in", "/auth/app/3", R"({"userId":42,"refreshToken":"r","accessToken":"a"})", false},
      {"profile", "/profile-with-device", R"({"id":5,"email":"e"})", true},
      {"app properties", "/users/u1/app-properties", R"({"gdpr_acceptance_level":"high"})", true},
      {"hand-off", "/auth/handoff", R"({"token":7})", true},
      {"sync token", "/auth/refresh-token", R"({"refreshToken":"r2","accessToken":{}})", true},
      {"sign-out", "/auth/logout", R"({"done":"yes"})", true},
  };
  const std::pair<Body, const char*> bodies[] = {
      {Body::Garbage, "200 with garbage"}, {Body::WrongType, "200 with a wrong type"}, {Body::Empty, "200 with an empty body"}};

  // The app properties task works with the current instance, so one over the test's settings is
  // installed for the whole loop and removed at the end.
  RemoteProperties::SetCurrentForTesting(std::make_shared<RemoteProperties>(settings));
  for (const auto& task : tasks) {
    for (const auto& [body, bodyName] : bodies) {
      const std::string name = std::string(task.name) + ", " + bodyName;
      // Cleared for each combination, so the failures counted below belong to this run alone.
      analytics->events.clear();
      // A new server for every run starts its request count at zero, which the check for a single
      // request relies on.
      Korvane::Testing::LoopbackServer server([&](const httplib::Request& request, httplib::Response& response) {
        if (request.path != task.path) return;  // anything else: 404
        if (body == Body::Garbage)
          response.set_content("<html><body>Sign in to the hotel network</body></html>", "text/html");
        else if (body == Body::WrongType)
          response.set_content(task.wrongType, "application/json");
        else
          response.status = 200;
      });
      UMSTransportOptions transport;
      transport.Timeout = 5s;
      transport.Wait = [](std::chrono::nanoseconds) {};
      client = std::make_shared<UMSClient>(
          settings, std::make_shared<Testing::FakeUserManagementConfig>(server.BaseUrl(), "https://account.test"),
          std::string("r1"), false, transport);
      // Removes what the previous run stored. A case that is not signed in then starts without a
      // token and so signed out, as sign-in requires.
      settings->Clear();
      if (task.signedIn) {
        Preferences::SetValue<std::string>(*settings, UMSClientKeys::kUserRefreshTokenKey, std::string("protected"));
        Preferences::SetValue<std::string>(*settings, AccountManager::kUserIdKey, std::string("u1"));
      }
      auto manager = std::make_shared<AccountManager>(client, config, settings);
      manager->Start("5.3.1.0", "D1");
      Await(Preferences::UserPreferences::AddAuthorizationCodeVerifier("ch", "v"));

      // The calls return a bool or an optional, and in both a failure converts to false.
      bool failed = false;
      if (std::string_view(task.name) == "sign-in") {
        failed = !Await(manager->LoginWithOAuth(3, "c", "ch", AuthSource::Login));
      } else if (std::string_view(task.name) == "profile") {
        failed = !Await(manager->GetProfile());
      } else if (std::string_view(task.name) == "app properties") {
        failed = !Await(manager->SyncAppProperties());
      } else if (std::string_view(task.name) == "hand-off") {
        failed = !Await(manager->GetAccountPage());
      } else if (std::string_view(task.name) == "sync token") {
        failed = !Await(manager->GetSyncAccessToken());
      } else {
        Await(manager->LogOutCurrentUser());  // the service's answer does not matter
        failed = true;
      }
      EXPECT_TRUE(failed) << name;
      EXPECT_EQ(server.RequestCount(task.path), 1u) << name;  // not retried

      // Sign-in begins signed out and must stay so, sign-out ends there, and for the other tasks a
      // malformed answer must not cost the user the session.
      const bool signsOut = std::string_view(task.name) == "sign-out";
      EXPECT_EQ(manager->CurrentState()->Type(), task.signedIn && !signsOut ? StateType::LoggedIn : StateType::LoggedOut)
          << name;
      // A hand-off answered without a body is a record without a token; a sign-out reads no body.
      const bool unparsed = signsOut || (std::string_view(task.name) == "hand-off" && body == Body::Empty);
      auto failures = EventsNamed("http_request_failed");
      // Six tasks with three bodies make 18 runs. The three sign-outs and the hand-off with an
      // empty body track nothing, and the other 14 track one failure each.
      ASSERT_EQ(failures.size(), unparsed ? 0u : 1u) << name;
      if (!failures.empty()) {
        EXPECT_EQ(Analytics::Testing::TextOf(failures[0], "error"), "The answer is not the expected record") << name;
        EXPECT_EQ(Analytics::Testing::TextOf(failures[0], "request_url"), server.BaseUrl() + task.path) << name;
      }
      Preferences::UserPreferences::SetLocalUserSettings(nullptr);
    }
  }
  RemoteProperties::SetCurrentForTesting(nullptr);
}

// A hand-off answer that carries no token opens nothing (never a page with a made-up token).
TEST_F(AccountManagerTest, HandoffWithoutATokenOpensNothing) {
  // The bodies run from no content through JSON null and an empty object to a token that is null
  // or empty; all must count as no token.
  for (const char* body : {"", "null", "{}", R"({"token":null})", R"({"token":""})"}) {
    auto manager = SignedIn("r1");
    // Testing the first character turns the empty string into an answer without any content.
    client->AddTestHandler(std::string(kBase) + "/auth/handoff", Answer(200, *body ? std::optional<std::string>(body) : std::nullopt),
                           std::nullopt);
    // Both calls are tried on the same canned answer, with and without a redirect address.
    EXPECT_EQ(Await(manager->GetAccountPage()), std::nullopt) << body;
    EXPECT_EQ(Await(manager->AuthHandoff("https://x.test/")), std::nullopt) << body;
    Preferences::UserPreferences::SetLocalUserSettings(nullptr);
  }
}

// A forced user replaces the current one but is not written to the settings, so a new manager on
// the same settings finds the user stored before.
TEST_F(AccountManagerTest, ForcedUserLivesInMemoryOnlyAndARestartRestoresThePreviousOne) {
  auto manager = SignedIn();
  auto forced = std::make_shared<LoginUser>("forced", "f@x");
  manager->ForceLocalLoginUser(forced);
  EXPECT_EQ(manager->CurrentUser()->UserID, "forced");
  EXPECT_EQ(Preferences::GetValue<std::string>(*settings, AccountManager::kUserIdKey), "u1");

  // Drops the static settings of the forced user, so that the second manager starts as it would in
  // a new process.
  Preferences::UserPreferences::SetLocalUserSettings(nullptr);
  auto restarted = std::make_shared<AccountManager>(client, config, settings);
  restarted->Start("5.3.1.0", "D1");
  EXPECT_EQ(restarted->CurrentUser()->UserID, "u1");

  EventToken token;
  // Registering returns the user of that moment, so a caller need not wait for the first change.
  // The token it fills in is what ends the registration.
  auto current = restarted->RegisterForLoggedInUserChanges(token, [](auto) {});
  EXPECT_EQ(current->UserID, "u1");
  restarted->RemoveRegistrationForLoggedInUser(token);
}

}  // namespace
}  // namespace Korvane::Account
