#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <thread>

#include "Crypto.h"
#include "ServiceHost.h"
#include "ServiceStore.h"
#include "TestSupport/TemporaryFolder.h"

namespace Korvane::LocalServices::Testing {

// A PKCE pair as the application makes it.
struct Pkce {
  std::string Verifier = RandomToken();
  std::string Challenge = S256Challenge(Verifier);
};

struct SignedIn {
  std::string Email;
  std::string UserId;
  std::string RefreshToken;
  std::string AccessToken;
};

// The service on a free loopback port over a fresh data folder, with a clock the test moves.
// Members are public: the table-driven tests reach them from their rows.
class ServiceTest : public ::testing::Test {
public:
  void SetUp() override {
    folder.emplace("korvane-local-services");
    dataDir = folder->Path();
    Start();
  }
  void TearDown() override {
    Stop();
    folder.reset();
  }

  void Start(std::size_t maxCrashReports = 200) {
    ServiceOptions options;
    options.DataDir = dataDir;
    options.Clock = [this] { return now.load(); };
    options.MaxCrashReports = maxCrashReports;
    options.PasswordHashIterations = 1000;  // the slow hash's cost is not what these tests look at
    options.Limits = limits;
    options.MinAppVersion = minAppVersion;
    options.SyncWithdrawn = syncWithdrawn;
    options.SyncQuotaBytes = syncQuota;
    options.ViewLinkQuotaBytes = viewLinkQuota;
    host = std::make_unique<ServiceHost>(options);
    ASSERT_TRUE(host->Bind());
    serving = std::thread([this] { host->Run(); });
    client = std::make_unique<httplib::Client>("127.0.0.1", host->Port());
    // Wait until it accepts (listen_after_bind runs on the thread).
    for (int i = 0; i < 200 && !client->Get("/account"); ++i) std::this_thread::yield();
  }
  void Stop() {
    if (!host) return;
    host->Stop();
    serving.join();
    client.reset();
    host.reset();
  }
  void Restart(std::size_t maxCrashReports = 200) {
    Stop();
    Start(maxCrashReports);
  }

  static std::string FormToken(const std::string& html) {
    std::smatch match;
    EXPECT_TRUE(std::regex_search(html, match, std::regex(R"re(name="form_token" value="([^"]+)")re"))) << html;
    return match.size() > 1 ? match[1].str() : std::string();
  }

  // The account page's form, as a browser submits it. Answers the response.
  httplib::Result SubmitSignIn(const Pkce& pkce, bool signUp, const std::string& email, const std::string& password,
                               const std::string& name = "Ann") {
    auto page = client->Get("/auth/app?code_challenge=" + pkce.Challenge + (signUp ? "&signup=true" : "") + "&beta=true&lang=");
    EXPECT_EQ(page->status, 200);
    httplib::Params form{{"form_token", FormToken(page->body)},
                         {"code_challenge", pkce.Challenge},
                         {"email", email},
                         {"password", password}};
    if (signUp) form.emplace("name", name);
    return client->Post(signUp ? "/auth/app/signup" : "/auth/app/login", form);
  }

  // The return address the page sends the browser to: user number and code.
  static std::pair<std::string, std::string> ReturnOf(const httplib::Result& result) {
    std::smatch match;
    const std::string location = result->get_header_value("Location");
    EXPECT_TRUE(std::regex_match(location, match, std::regex(R"(korvane://auth/app/(\d+)\?code=([A-Za-z0-9_-]+)&code_challenge=[A-Za-z0-9_-]{43}&source=(Login|SignUp))")))
        << location;
    return match.size() > 2 ? std::pair{match[1].str(), match[2].str()} : std::pair<std::string, std::string>{};
  }

  SignedIn SignUp(const std::string& email, const std::string& password = "correct horse") {
    Pkce pkce;
    auto posted = SubmitSignIn(pkce, true, email, password);
    EXPECT_EQ(posted->status, 303);
    auto [user, code] = ReturnOf(posted);
    auto exchanged = client->Get("/auth/app/" + user + "?code=" + code + "&code_verifier=" + pkce.Verifier);
    EXPECT_EQ(exchanged->status, 200) << exchanged->body;
    auto json = nlohmann::json::parse(exchanged->body);
    return {email, json["userId"], json["refreshToken"], json["accessToken"]};
  }

  static httplib::Headers Bearer(const std::string& token) { return {{"Authorization", "Bearer " + token}}; }

  // A sign-up whose access token is for sync, as a home's engine holds it.
  SignedIn SignUpForSync(const std::string& email) {
    auto signedIn = SignUp(email);
    auto refreshed = client->Post("/auth/refresh-token", Bearer(signedIn.RefreshToken), R"({"audience":"sync"})",
                                  "application/json");
    EXPECT_EQ(refreshed->status, 200);
    signedIn.AccessToken = nlohmann::json::parse(refreshed->body)["accessToken"];
    return signedIn;
  }

  std::optional<Korvane::Testing::TemporaryFolder> folder;
  std::filesystem::path dataDir;
  RequestLimits limits;
  std::string minAppVersion;
  bool syncWithdrawn = false;
  // The users' quotas, the real ones unless a test makes them small.
  std::int64_t syncQuota = ServiceOptions{}.SyncQuotaBytes;
  std::int64_t viewLinkQuota = ServiceOptions{}.ViewLinkQuotaBytes;
  std::atomic<std::int64_t> now{1'800'000'000};
  std::unique_ptr<ServiceHost> host;
  std::thread serving;
  std::unique_ptr<httplib::Client> client;
};

}  // namespace Korvane::LocalServices::Testing
