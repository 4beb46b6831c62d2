#pragma once

// The real korvane-local-services program for whole-application tests: on a free port over a
// folder of the test's, the application pointed at it. The test plays the browser on its account
// pages, and a second `korvane` launch hands the return address to the running application.

#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "Platform.UI/SingleInstance.h"
#include "TestSupport/QtEvents.h"

namespace Korvane::Testing {

struct AccountPage {
  std::string path;  // with query
  std::string body;
};

class LocalServicesForApp {
protected:
  // The program over `dataDir` (the one before when empty); the application's addresses point at it.
  void StartService(const std::filesystem::path& dataDir = {}) {
    if (!dataDir.empty()) servicesDir = dataDir;
    service = std::make_unique<QProcess>();
    service->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The suite's slow, exact malloc stacks make the sanitized service take well over ten seconds to start
    // (more on a loaded machine, hence the wait's room);
    // its leaks are still checked with the same suppressions.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LSAN_OPTIONS", environment.value("LSAN_OPTIONS").remove(":fast_unwind_on_malloc=0"));
    service->setProcessEnvironment(environment);
    service->start(KORVANE_LOCAL_SERVICES_BINARY,
                   {"--port", "0", "--data-dir", QString::fromStdString(servicesDir.string()), "--print-addresses"});
    ASSERT_TRUE(service->waitForStarted());
    std::string addresses;
    while (addresses.find("CRASH_REPORT_DSN=") == std::string::npos && service->waitForReadyRead(60'000))
      addresses += service->readAll().toStdString();
    std::smatch match;
    ASSERT_TRUE(std::regex_search(addresses, match, std::regex(R"(UMS_API_URL=(http://127\.0\.0\.1:(\d+)))"))) << addresses;
    baseUrl = match[1];
    port = std::stoi(match[2]);
    setenv("KORVANE_BETA_UMS_API_URL", baseUrl.c_str(), 1);
    setenv("KORVANE_BETA_ACCOUNT_PAGE_URL", baseUrl.c_str(), 1);
  }
  void StopService() {
    if (!service) return;
    service->terminate();
    EXPECT_TRUE(service->waitForFinished(10'000));
    EXPECT_EQ(service->exitCode(), 0);
    service.reset();
  }
  static void ForgetServiceAddresses() {
    for (const char* name : {"KORVANE_BETA_UMS_API_URL", "KORVANE_BETA_ACCOUNT_PAGE_URL"}) unsetenv(name);
  }

  // A folder for the single-instance socket, as XDG_RUNTIME_DIR is: each home its own.
  static std::filesystem::path MakeRuntimeFolder(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    return folder;
  }

  // What the browser does with an address of the account pages.
  AccountPage Open(const std::string& address) {
    EXPECT_EQ(address.rfind(baseUrl, 0), 0u) << address;
    AccountPage page{address.substr(baseUrl.size()), {}};
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(std::chrono::seconds(60));
    auto result = client.Get(page.path);
    EXPECT_TRUE(result && result->status == 200) << page.path;
    if (result) page.body = result->body;
    return page;
  }
  // Fills in and submits the page's form; answers where the browser is sent.
  std::string Submit(const AccountPage& page, const httplib::Params& fields) {
    std::smatch action, token, challenge;
    EXPECT_TRUE(std::regex_search(page.body, action, std::regex(R"re(<form method="post" action="([^"]+)")re")));
    EXPECT_TRUE(std::regex_search(page.body, token, std::regex(R"re(name="form_token" value="([^"]+)")re")));
    EXPECT_TRUE(std::regex_search(page.body, challenge, std::regex(R"re(name="code_challenge" value="([^"]+)")re")));
    httplib::Params form = fields;
    form.emplace("form_token", token[1]);
    form.emplace("code_challenge", challenge[1]);
    httplib::Client client("127.0.0.1", port);
    // The sanitized service's slow password hash takes its time on a loaded machine.
    client.set_read_timeout(std::chrono::seconds(60));
    auto result = client.Post(action[1].str(), form);
    EXPECT_TRUE(result && result->status == 303) << (result ? result->body : "no answer");
    return result ? result->get_header_value("Location") : std::string();
  }

  // The desktop hands the korvane address to a new launch, which passes it to the running one
  // (the primary instance of `runtime`).
  static void LaunchSecondInstance(const std::filesystem::path& runtime, const std::string& address) {
    QProcess second;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.string()));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("ASAN_OPTIONS", "detect_leaks=0");
    second.setProcessEnvironment(environment);
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(KORVANE_BINARY, {QString::fromStdString(address)});
    ASSERT_TRUE(second.waitForStarted());
    ASSERT_TRUE(ProcessEventsUntil([&] { return second.state() == QProcess::NotRunning; }, 60'000));
    EXPECT_EQ(second.exitCode(), 0);
  }

  // One value of the service's database about a user, or -1.
  int CountOfUser(const char* query, int userId) const {
    sqlite3* db = nullptr;
    int count = -1;
    if (sqlite3_open_v2((servicesDir / "local-services.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* statement = nullptr;
      sqlite3_prepare_v2(db, query, -1, &statement, nullptr);
      sqlite3_bind_int(statement, 1, userId);
      if (sqlite3_step(statement) == SQLITE_ROW) count = sqlite3_column_int(statement, 0);
      sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return count;
  }
  int SignInsOfUser(int userId) const { return CountOfUser("SELECT COUNT(*) FROM sign_ins WHERE user_id = ?", userId); }

  // The app properties the service keeps for the user (null when it keeps none).
  nlohmann::json StoredAppProperties(int userId) const {
    sqlite3* db = nullptr;
    nlohmann::json properties;
    if (sqlite3_open_v2((servicesDir / "local-services.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* statement = nullptr;
      sqlite3_prepare_v2(db, "SELECT app_properties FROM users WHERE id = ?", -1, &statement, nullptr);
      sqlite3_bind_int(statement, 1, userId);
      if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_type(statement, 0) == SQLITE_TEXT)
        properties = nlohmann::json::parse(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), nullptr, false);
      sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return properties;
  }

  std::filesystem::path servicesDir;
  std::unique_ptr<QProcess> service;
  std::string baseUrl;
  int port = 0;
};

}  // namespace Korvane::Testing
