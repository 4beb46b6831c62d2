/*
 * Checks the browser addresses that start sign-in and sign-up, and the code verifier kept for each
 * start. The fixture sets the inputs that end up in an address (account host, tracking id, device
 * id) through process-wide setters, so a whole address can be compared as text apart from its
 * random challenge. Tests run InitLogin or InitSignup through Await, then check the returned
 * address, the recorded analytics events or the verifier stored under the challenge.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "AppLogic/Account/AuthHelper.h"
#include "AppLogic/Account/Pkce.h"
#include "AppLogic/Account/UserManagementConfig.h"
#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "Core/ManualDispatcher.h"
#include "Platform/AppModel/ApplicationData.h"
#include "TestSupport/Await.h"
#include "TestSupport/FakeUserManagementConfig.h"
#include "TestSupport/RecordingAnalyticsTool.h"
#include "TestSupport/TemporaryHome.h"

namespace Korvane::Account {
namespace {

namespace fs = std::filesystem;

class AuthHelperTest : public Analytics::Testing::AnalyticsTest {
protected:
  void SetUp() override {
    AnalyticsTest::SetUp();
    _home.emplace("korvane-auth");
    home = _home->Path();
    Dispatcher::SetCurrent(dispatcher);
    Preferences::UserPreferences::Initialize(std::make_shared<Preferences::MockLocalApplicationSettings>());
    UserManagementConfig::Initialize(std::make_shared<Korvane::Testing::FakeUserManagementConfig>(
        "https://api.example", "https://account.example", ModelCore::ServiceEnvironment::Local));
    Analytics::AnalyticsHelper::UpdateUserID(std::nullopt, "track-1");
    Analytics::AnalyticsHelper::SetDeviceID("device-1");
  }
  void TearDown() override {
    // Auto login is switched off while SetUp's preferences are still installed; it and the
    // configuration are process-wide and could otherwise carry over into later tests.
    Preferences::UserPreferences::SetAutoLogin(false);
    UserManagementConfig::Initialize(nullptr);
    Preferences::UserPreferences::Initialize(std::make_shared<Preferences::MockLocalApplicationSettings>());
    Dispatcher::SetCurrent(nullptr);
    _home.reset();
    AnalyticsTest::TearDown();
  }

  template <typename T>
  T Await(Task<T> task) {
    return Korvane::Testing::Await(*dispatcher, task);
  }

  // 15 is the length of "code_challenge=", so start lands on the value, which runs to the next
  // '&'. The address must contain the parameter.
  static std::string ChallengeOf(const std::string& address) {
    auto start = address.find("code_challenge=") + 15;
    return address.substr(start, address.find('&', start) - start);
  }

  std::optional<Korvane::Testing::TemporaryHome> _home;
  fs::path home;
  std::shared_ptr<ManualDispatcher> dispatcher = std::make_shared<ManualDispatcher>();
};

TEST_F(AuthHelperTest, SignInAndSignUpAddresses) {
  std::string login = Await(AuthHelper::InitLogin());
  std::string challenge = ChallengeOf(login);
  // The challenge differs on every call, so the expected text takes it from the address itself;
  // the comparison still pins the host, the parameter order and the empty lang of a call without a
  // language.
  EXPECT_EQ(login, "https://account.example/auth/app?code_challenge=" + challenge +
                       "&tracking_id=track-1&device_id=device-1&beta=true&lang=");
  std::string signup = Await(AuthHelper::InitSignup("de-DE"));
  EXPECT_EQ(signup, "https://account.example/auth/app?code_challenge=" + ChallengeOf(signup) +
                        "&tracking_id=track-1&device_id=device-1&signup=true&beta=true&lang=de-DE");

  ASSERT_EQ(tool->events.size(), 2u);
  EXPECT_EQ(Analytics::Testing::TextOf(tool->events[0], "source"), "login");
  EXPECT_EQ(Analytics::Testing::TextOf(tool->events[1], "source"), "signup");
}

TEST_F(AuthHelperTest, EveryQueryValueIsPercentEncoded) {
  Analytics::AnalyticsHelper::UpdateUserID(std::nullopt, "t&x=1 #");
  Analytics::AnalyticsHelper::SetDeviceID("d/?é");
  std::string login = Await(AuthHelper::InitLogin("en&signup=true"));
  // Reserved characters must not open a new parameter: "en&signup=true" has to stay one lang
  // value. A space becomes %20 rather than '+', and é is encoded by its two UTF-8 bytes, C3 A9.
  EXPECT_EQ(login, "https://account.example/auth/app?code_challenge=" + ChallengeOf(login) +
                       "&tracking_id=t%26x%3D1%20%23&device_id=d%2F%3F%C3%A9&beta=true&lang=en%26signup%3Dtrue");
}

TEST_F(AuthHelperTest, WithoutConfiguredAccountPagesThereIsNothingToOpen) {
  UserManagementConfig::Initialize(nullptr);
  EXPECT_EQ(Await(AuthHelper::InitLogin()), "");
  EXPECT_EQ(Await(AuthHelper::InitSignup()), "");
  EXPECT_TRUE(tool->events.empty());
}

TEST_F(AuthHelperTest, EveryBrowserStartKeepsItsOwnVerifier) {
  std::string first = ChallengeOf(Await(AuthHelper::InitLogin()));
  std::string second = ChallengeOf(Await(AuthHelper::InitLogin()));
  EXPECT_NE(first, second);
  // The first page's return still finds its verifier, and the verifier belongs to the challenge.
  auto verifier = Await(Preferences::UserPreferences::GetAuthorizationCodeVerifier(first));
  ASSERT_TRUE(verifier);
  EXPECT_EQ(Pkce::CreateCodeChallenge(*verifier), first);
  EXPECT_TRUE(Await(Preferences::UserPreferences::GetAuthorizationCodeVerifier(second)));
}

TEST_F(AuthHelperTest, AutomatedSignInReturnsToTheAppDirectly) {
  Preferences::UserPreferences::SetAutoLogin(true);
  std::string address = Await(AuthHelper::InitLogin());
  // rfind with position 0 can match only at the start, so this is a prefix test; it is an ASSERT
  // because the next line cuts off that many characters.
  ASSERT_EQ(address.rfind(AuthHelper::kUITestingUriPrefix(), 0), 0u);
  std::string challenge = address.substr(AuthHelper::kUITestingUriPrefix().size());
  // What follows the prefix is the bare challenge: 32 bytes of SHA-256 in unpadded base64url take
  // 43 characters.
  EXPECT_EQ(challenge.size(), 43u);
  EXPECT_TRUE(Await(Preferences::UserPreferences::GetAuthorizationCodeVerifier(challenge)));
  EXPECT_TRUE(tool->events.empty());
}

}  // namespace
}  // namespace Korvane::Account
