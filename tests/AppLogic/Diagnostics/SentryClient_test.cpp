#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "AppLogic/Diagnostics/SentryClient.h"
#include "TestSupport/EnvelopeLines.h"
#include "TestSupport/LoopbackServer.h"
#include "TestSupport/TemporaryFolder.h"

namespace Korvane::Diagnostics {

using Foundation::Json;
namespace {

namespace fs = std::filesystem;
using Testing::LoopbackServer;

constexpr const char* kKey = "0123456789abcdef0123456789abcdef";

using Testing::EnvelopeLines;

std::vector<fs::path> FilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) files.push_back(entry.path());
  return files;
}

TEST(SentryDsnTest, ParsesProjectAddresses) {
  struct Case {
    const char* dsn;
    const char* envelopeUrl;  // nullptr: rejected
  };
  for (const auto& c : {
           Case{"https://0123456789abcdef0123456789abcdef@o1.ingest.example.io/4507", "https://o1.ingest.example.io/api/4507/envelope/"},
           Case{"http://abcdef01@127.0.0.1:8123/42", "http://127.0.0.1:8123/api/42/envelope/"},
           Case{"https://abcdef01@host.example/sub/path/42/", "https://host.example/sub/path/api/42/envelope/"},
           Case{"https://abcdef01:secret@host.example/42", "https://host.example/api/42/envelope/"},
           Case{"", nullptr},
           Case{"https://host.example/42", nullptr},               // no key
           Case{"https://not-hex-key@host.example/42", nullptr},
           Case{"https://abcdef01@host.example/", nullptr},        // no project
           Case{"ftp://abcdef01@host.example/42", nullptr},
           Case{"https://abcdef01@/42", nullptr},
           Case{"https://abcdef01@host.example/4?2", nullptr},
       }) {
    auto dsn = SentryDsn::Parse(c.dsn);
    if (c.envelopeUrl) {
      ASSERT_TRUE(dsn) << c.dsn;
      EXPECT_EQ(dsn->EnvelopeUrl(), c.envelopeUrl);
    } else {
      EXPECT_FALSE(dsn) << c.dsn;
    }
  }
}

class SentryClientTest : public ::testing::Test {
protected:
  void SetUp() override {
    _folder.emplace("korvane-sentry");
    pending = *_folder / "pending";
  }
  void TearDown() override { _folder.reset(); }

  std::shared_ptr<SentryClient> Start(int port) {
    SentryOptions options;
    options.dsn = std::string("http://") + kKey + "@127.0.0.1:" + std::to_string(port) + "/42";
    options.release = "korvane@1.2.3.4";
    options.environment = "staging";
    options.pendingFolder = pending;
    options.diagnosticLogger = [this](SentryLevel level, const std::string& message) {
      if (level == SentryLevel::Error) diagnostics.push_back(message);
    };
    return SentryClient::Init(options);
  }

  std::optional<Korvane::Testing::TemporaryFolder> _folder;
  fs::path pending;
  std::vector<std::string> diagnostics;
};

TEST_F(SentryClientTest, CapturedExceptionArrivesAsAnEnvelopeWithTheScope) {
  LoopbackServer server([](const auto&, auto& response) { response.status = 200; });
  auto client = Start(server.Port());
  ASSERT_TRUE(client);
  client->SetUser("tracking-7");
  client->SetContext("Device Info", {{"Model", "Tablet 5"}, {"OsVersion", "Linux 6"}});
  for (int i = 0; i < 120; ++i)
    client->AddBreadcrumb({"crumb " + std::to_string(i), SentryLevel::Info, "click", "user", {}});
  client->AddBreadcrumb({"Editor", SentryLevel::Info, std::nullopt, "navigation", {{"from", "A"}, {"to", "B"}}});

  std::string id = client->CaptureException({"std::runtime_error", "boom", "Application.UnhandledException", false},
                                            SentryLevel::Error, {{"Exception details", {{"WindowSize", "800,600"}}}});
  EXPECT_EQ(id.size(), 32u);
  ASSERT_TRUE(client->Flush(3000));

  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto& request = requests[0];
  EXPECT_EQ(request.Method, "POST");
  EXPECT_EQ(request.Path, "/api/42/envelope/");
  EXPECT_EQ(request.Header("Content-Type"), "application/x-sentry-envelope");
  EXPECT_EQ(request.Header("X-Sentry-Auth"),
            std::string("Sentry sentry_key=") + kKey + ", sentry_version=7, sentry_client=korvane-crash-reporter/1.0");

  auto lines = EnvelopeLines(request.Body);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["event_id"], id);
  EXPECT_EQ(lines[1]["type"], "event");
  const Json& event = lines[2];
  EXPECT_EQ(event["release"], "korvane@1.2.3.4");
  EXPECT_EQ(event["environment"], "staging");
  EXPECT_EQ(event["user"]["id"], "tracking-7");
  EXPECT_EQ(event["contexts"]["Device Info"]["Model"], "Tablet 5");
  EXPECT_EQ(event["contexts"]["Exception details"]["WindowSize"], "800,600");
  const Json& exception = event["exception"]["values"][0];
  EXPECT_EQ(exception["type"], "std::runtime_error");
  EXPECT_EQ(exception["value"], "boom");
  EXPECT_EQ(exception["mechanism"]["type"], "Application.UnhandledException");
  EXPECT_EQ(exception["mechanism"]["handled"], false);

  // Only the last 100 breadcrumbs are kept, oldest first.
  const Json& crumbs = event["breadcrumbs"]["values"];
  ASSERT_EQ(crumbs.size(), 100u);
  EXPECT_EQ(crumbs[0]["message"], "crumb 21");
  EXPECT_EQ(crumbs[0]["category"], "click");
  EXPECT_EQ(crumbs[0]["type"], "user");
  EXPECT_EQ(crumbs[0]["level"], "info");
  EXPECT_EQ(crumbs[99]["type"], "navigation");
  EXPECT_FALSE(crumbs[99].contains("category"));
  EXPECT_EQ(crumbs[99]["data"], (Json{{"from", "A"}, {"to", "B"}}));
  EXPECT_TRUE(FilesIn(pending).empty());
}

TEST_F(SentryClientTest, RateLimitKeepsReportsForALaterStart) {
  LoopbackServer server([](const auto&, auto& response) {
    response.status = 429;
    response.set_header("Retry-After", "120");
  });
  {
    auto client = Start(server.Port());
    client->CaptureMessage("first", SentryLevel::Error);
    ASSERT_TRUE(client->Flush(3000));
    client->CaptureMessage("second", SentryLevel::Error);  // inside the Retry-After window: not sent
    ASSERT_TRUE(client->Flush(3000));
  }
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(FilesIn(pending).size(), 2u);
  // Kept reports name the user: the folder and each file are the user's alone.
  const auto mask = fs::perms::mask;
  EXPECT_EQ(fs::status(pending).permissions() & mask, fs::perms::owner_all);
  for (const auto& file : FilesIn(pending))
    EXPECT_EQ(fs::status(file).permissions() & mask, fs::perms::owner_read | fs::perms::owner_write) << file;

  // The next start, no longer limited, sends both and forgets them.
  server.SetHandler([](const auto&, auto& response) { response.status = 200; });
  auto client = Start(server.Port());
  EXPECT_EQ(client->SendPendingEnvelopes(), 0u);  // none of them was a fatal crash
  ASSERT_TRUE(client->Flush(3000));
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  std::set<std::string> messages;
  for (std::size_t i = 1; i < 3; ++i) messages.insert(EnvelopeLines(requests[i].Body)[2]["message"]["formatted"]);
  EXPECT_EQ(messages, (std::set<std::string>{"first", "second"}));
  EXPECT_TRUE(FilesIn(pending).empty());
}

TEST_F(SentryClientTest, UnreachableServiceKeepsTheReportAndSaysSo) {
  {
    auto client = Start(Testing::UnusedLoopbackPort());
    client->CaptureMessage("offline", SentryLevel::Error);
    ASSERT_TRUE(client->Flush(5000));
  }
  EXPECT_EQ(FilesIn(pending).size(), 1u);
  ASSERT_EQ(diagnostics.size(), 1u);
  EXPECT_NE(diagnostics[0].find("Sending the crash report failed"), std::string::npos);

  // A report the service refuses outright is not kept for ever.
  LoopbackServer server([](const auto&, auto& response) { response.status = 400; });
  auto client = Start(server.Port());
  client->SendPendingEnvelopes();
  ASSERT_TRUE(client->Flush(3000));
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_TRUE(FilesIn(pending).empty());
}

// The crash handler's breadcrumbs are written without a document: they must read back as the
// event's own, whatever text they carry.
TEST_F(SentryClientTest, BreadcrumbJsonReadsBackAsTheEventsBreadcrumb) {
  auto client = Start(1);
  ASSERT_TRUE(client);
  const std::vector<SentryBreadcrumb> cases = {
      {"plain", SentryLevel::Info, "click", "user", {}},
      {"no category", SentryLevel::Warning, std::nullopt, "navigation", {{"from", "A"}, {"to", "B"}}},
      {"quote \" backslash \\ slash / tab \t newline \n cr \r bell \a nul " + std::string(1, '\0') + " del \x7f",
       SentryLevel::Debug, "c\x01", "t\"", {{"k\n", "v\x1f"}}},
      {"valid: \xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", SentryLevel::Error, "\xc3\xa9", "user", {}},
      {"broken: \xc3 \xe2\x82 \xf5\x80 \xe0\x9f\x80 \xf0\x8f \xf4\x8f\xbf\xbf \xc0\xaf \xed\xa0\x80 \xf4\x90\x80\x80 \xff \x80 end\xf0\x9f", SentryLevel::Fatal,
       std::nullopt, "default", {{"\xfe", "\xe0\x80\xaf"}}},
      {"", SentryLevel::Info, "", "", {}},
  };
  for (const auto& crumb : cases) {
    client->AddBreadcrumb(crumb);
    Json event = client->BuildEvent("e", SentryLevel::Error);
    const Json& expected = event["breadcrumbs"]["values"].back();
    std::string written;
    SentryClient::AppendBreadcrumbJson(written, expected["timestamp"].get<double>(), crumb);
    Json parsed = Json::parse(written, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << written;
    // The document's own dump replaces broken UTF-8 the same way.
    EXPECT_EQ(parsed.dump(), Json::parse(expected.dump(-1, ' ', false, Json::error_handler_t::replace)).dump())
        << crumb.message;
  }
}

TEST_F(SentryClientTest, BreadcrumbObserverReplaysWhatIsHeldThenFollowsInOrder) {
  auto client = Start(1);
  ASSERT_TRUE(client);
  for (int i = 0; i < 105; ++i) client->AddBreadcrumb({"crumb " + std::to_string(i), SentryLevel::Info, "click", "user", {}});
  std::vector<std::string> seen;
  client->SetBreadcrumbObserver([&](double, const SentryBreadcrumb& crumb) { seen.push_back(crumb.message); });
  ASSERT_EQ(seen.size(), 100u);  // only the ones still held
  EXPECT_EQ(seen.front(), "crumb 5");
  client->AddBreadcrumb({"next", SentryLevel::Info, "click", "user", {}});
  client->SetContext("Device Info", {{"Model", "Tablet 5"}});  // not a breadcrumb
  EXPECT_EQ(seen.size(), 101u);
  EXPECT_EQ(seen.back(), "next");
  client->SetBreadcrumbObserver(nullptr);
  client->AddBreadcrumb({"unseen", SentryLevel::Info, "click", "user", {}});
  EXPECT_EQ(seen.size(), 101u);
}

TEST_F(SentryClientTest, NoClientWithoutAValidAddress) {
  SentryOptions options;
  EXPECT_EQ(SentryClient::Init(options), nullptr);
  options.dsn = "not an address";
  EXPECT_EQ(SentryClient::Init(options), nullptr);
}

}  // namespace
}  // namespace Korvane::Diagnostics
