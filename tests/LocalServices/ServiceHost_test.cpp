/*
 * Drives a service running in the test's own process over loopback HTTP and checks its sign-in,
 * tokens, stored properties, error answers and crash reports. Each test starts on a fresh data
 * folder; Restart() replaces the host but keeps the folder, which is how persistence is shown. A
 * refresh token is spent by each successful refresh, so later steps must go on with the newest
 * one. Time is a number the tests move, so expiry needs no waiting. Where an answer cannot prove
 * the point, the tests read the data folder or the kernel's socket table.
 */
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "AppLogic/Diagnostics/SentryClient.h"
#include "tests/LocalServices/ServiceFixture.h"

namespace Korvane::LocalServices::Testing {
namespace {

using nlohmann::json;

class ServiceHostTest : public ServiceTest {
public:
  // Spends `token` when it succeeds: the caller must take the next refresh token from the answer.
  // The answer also holds an access token for `audience`.
  httplib::Result RefreshWith(const std::string& token, const std::string& audience = "app") {
    return client->Post("/auth/refresh-token", Bearer(token), json{{"audience", audience}}.dump(), "application/json;charset=UTF-8");
  }
  // The answer is the user's whole record, so an empty object without override serves as a plain
  // read.
  httplib::Result Properties(const SignedIn& user, const json& body, bool overrideStored = false) {
    return client->Put("/users/" + user.UserId + "/app-properties" + (overrideStored ? "?override" : ""),
                       Bearer(user.AccessToken), body.dump(), "application/json;charset=UTF-8");
  }
};

TEST_F(ServiceHostTest, SignInRotatesRefreshesAndLogsOut) {
  // Mixed case on purpose: the profile below gives the address in lower case.
  SignedIn ann = SignUp("Ann@Example.test");
  // Users are numbered from 1 in a fresh data folder; the table of bad requests relies on this
  // too.
  EXPECT_EQ(ann.UserId, "1");

  auto profile = client->Get("/profile-with-device", Bearer(ann.AccessToken));
  ASSERT_EQ(profile->status, 200);
  EXPECT_EQ(json::parse(profile->body),
            (json{{"id", "1"}, {"email", "ann@example.test"}, {"hasEmail", true}, {"hasPassword", true},
                  {"hasFacebookID", false}, {"syncPermissions", {{"projectSyncAllowed", true}}},
                  {"iterativeSnapshotFeatureFlag", true}}));

  // Rotation: the new pair works, the old refresh token no longer does.
  auto refreshed = RefreshWith(ann.RefreshToken);
  ASSERT_EQ(refreshed->status, 200);
  auto tokens = json::parse(refreshed->body);
  EXPECT_EQ(RefreshWith(ann.RefreshToken)->status, 401);
  EXPECT_EQ(client->Get("/profile-with-device", Bearer(tokens["accessToken"]))->status, 200);

  // A sync token rotates the refresh token too, and does not open the app's endpoints.
  auto sync = RefreshWith(tokens["refreshToken"], "sync");
  ASSERT_EQ(sync->status, 200);
  auto syncTokens = json::parse(sync->body);
  EXPECT_EQ(client->Get("/profile-with-device", Bearer(syncTokens["accessToken"]))->status, 401);

  // Any refresh token of the sign-in will do here, even one that came with a sync access token.
  auto handoff = client->Post("/auth/handoff", Bearer(syncTokens["refreshToken"]), "", "application/json");
  ASSERT_EQ(handoff->status, 200);
  EXPECT_EQ(json::parse(handoff->body)["token"].get<std::string>().size(), 43u);

  // Logout ends the sign-in with every token of it.
  EXPECT_EQ(client->Post("/auth/logout", Bearer(syncTokens["refreshToken"]), "", "text/plain")->status, 204);
  EXPECT_EQ(RefreshWith(syncTokens["refreshToken"])->status, 401);
  // This app token came from an earlier refresh than the one used to log out, yet it ends too,
  // because logging out closes the sign-in and not just one token.
  EXPECT_EQ(client->Get("/profile-with-device", Bearer(tokens["accessToken"]))->status, 401);
  // A second logout has no sign-in left to name, so it is refused like any unknown token.
  EXPECT_EQ(client->Post("/auth/logout", Bearer(syncTokens["refreshToken"]), "", "text/plain")->status, 401);
}

// What a sign-in handed out ends with it: a hand-off token not yet redeemed, and an access token
// that a refresh has replaced.
TEST_F(ServiceHostTest, TokensEndWithTheSignInAndTheirReplacement) {
  SignedIn ann = SignUp("ann@example.test");
  auto redeem = [&](const std::string& token) {
    // The page is fetched first because the form is posted with the token found in it. A later 401
    // is then about the hand-off token, not a missing form token.
    auto page = client->Get("/login/app");
    return client->Post("/login/app", httplib::Params{{"form_token", FormToken(page->body)}, {"token", token}});
  };
  // Asking for a hand-off does not spend the refresh token: ann's is used here and then once more
  // for the sync refresh.
  auto handoff = [&](const std::string& refresh) {
    auto answer = client->Post("/auth/handoff", Bearer(refresh), "", "text/plain");
    EXPECT_EQ(answer->status, 200);
    return json::parse(answer->body)["token"].get<std::string>();
  };
  EXPECT_EQ(redeem(handoff(ann.RefreshToken))->status, 303);  // it works while signed in

  // A refresh ends the access token it replaces (of its audience only).
  auto sync = json::parse(RefreshWith(ann.RefreshToken, "sync")->body);
  EXPECT_EQ(client->Get("/profile-with-device", Bearer(ann.AccessToken))->status, 200);
  // Must go on with the sync answer's refresh token, since ann's was spent in getting it. Asking
  // for the app audience is what ends her first access token.
  auto app = json::parse(RefreshWith(sync["refreshToken"])->body);
  EXPECT_EQ(client->Get("/profile-with-device", Bearer(ann.AccessToken))->status, 401);
  EXPECT_EQ(client->Get("/profile-with-device", Bearer(app["accessToken"]))->status, 200);

  // Signing out ends the hand-off token handed out before.
  const std::string unused = handoff(app["refreshToken"]);
  ASSERT_EQ(client->Post("/auth/logout", Bearer(app["refreshToken"]), "", "text/plain")->status, 204);
  EXPECT_EQ(redeem(unused)->status, 401);
  EXPECT_EQ(client->Get("/profile-with-device", Bearer(app["accessToken"]))->status, 401);
}

TEST_F(ServiceHostTest, AppPropertiesBelongToTheirUserAndSurviveARestart) {
  SignedIn ann = SignUp("ann@example.test");
  SignedIn bob = SignUp("bob@example.test");

  auto first = Properties(ann, {{"onboarding_win_wacom_completed", true}, {"gdpr_acceptance_level", 2},
                                {"sync_enabled_beta", true}, {"sync_enabled_beta_version", 0}});
  ASSERT_EQ(first->status, 200) << first->body;
  auto stored = json::parse(first->body);
  EXPECT_EQ(stored["onboarding_win_wacom_completed"], true);
  // Sent as 0 and answered as 1, so a caller has to take the version from the answer and not from
  // what it sent.
  EXPECT_EQ(stored["sync_enabled_beta_version"], 1);
  EXPECT_EQ(stored["segmentation_is_dfc_or_entrepreneur"], nullptr);

  // Bob reads his own, empty record, and cannot write Ann's.
  EXPECT_EQ(json::parse(Properties(bob, json::object())->body)["onboarding_win_wacom_completed"], false);
  // Bob's token is valid, so the refusal is 403 and not 401: he is known, but the record is not
  // his.
  auto foreign = client->Put("/users/" + ann.UserId + "/app-properties", Bearer(bob.AccessToken), "{}", "application/json");
  EXPECT_EQ(foreign->status, 403);
  EXPECT_EQ(json::parse(foreign->body)["code"], "FORBIDDEN");

  Restart();
  // Without override a stored true outlasts a false sent later, and a member left out, such as the
  // level 2, keeps its value.
  auto again = json::parse(Properties(ann, {{"onboarding_win_wacom_completed", false}})->body);
  EXPECT_EQ(again["onboarding_win_wacom_completed"], true);
  EXPECT_EQ(again["gdpr_acceptance_level"], 2);
  // Sign-ins are kept in the data folder as well: a refresh token from before the restart still
  // works.
  EXPECT_EQ(RefreshWith(bob.RefreshToken)->status, 200);

  // Override replaces what is stored.
  EXPECT_EQ(json::parse(Properties(ann, json::object(), true)->body)["onboarding_win_wacom_completed"], false);
}

TEST_F(ServiceHostTest, SecretsAreStoredOnlyAsHashes) {
  SignedIn ann = SignUp("ann@example.test", "a very plain password");
  // Left unredeemed, so the service still has to know this token when the files are read.
  auto handoff = json::parse(client->Post("/auth/handoff", Bearer(ann.RefreshToken), "", "text/plain")->body);
  Stop();  // the write-ahead log folds into the file
  std::string bytes;
  for (const auto& file : std::filesystem::directory_iterator(dataDir)) {
    if (!file.is_regular_file()) continue;
    std::ifstream in(file.path(), std::ios::binary);
    // All files are joined into one string, so a single search covers the database and whatever
    // lies beside it.
    bytes.append(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(std::filesystem::status(file.path()).permissions() & std::filesystem::perms::others_all,
              std::filesystem::perms::none)
        << file.path();
  }
  ASSERT_NE(bytes.find("ann@example.test"), std::string::npos);  // the scan sees the database
  // One secret of each kind: the password, both tokens of the sign-in and the hand-off token. The
  // password was given outright so that it is unlikely to occur by chance.
  for (const std::string& secret : {std::string("a very plain password"), ann.RefreshToken, ann.AccessToken,
                                    handoff["token"].get<std::string>()})
    EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;
  Start();
}

TEST_F(ServiceHostTest, ListensOnLoopbackOnly) {
  char hexPort[8];
  // The kernel's table writes ports as four upper-case hexadecimal digits: port 8080 appears as
  // ":1F90".
  std::snprintf(hexPort, sizeof hexPort, ":%04X", host->Port());
  std::ifstream tcp("/proc/net/tcp");
  std::string line;
  int listening = 0;
  while (std::getline(tcp, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    fields >> slot >> local >> remote >> state;
    // State 0A is a listening socket. The filter matters because connections accepted from the
    // fixture's client show the same local port. The heading line drops out as its text does not
    // match the port.
    if (local.size() > 8 && local.substr(8) == hexPort && state == "0A") {
      ++listening;
      EXPECT_EQ(local.substr(0, 8), "0100007F");
    }
  }
  EXPECT_EQ(listening, 1);
}

// A stop may come straight after the start, before the serving thread listens (a SIGTERM to a
// process just started): the serving ends all the same, and a stop before Run() makes it return.
TEST_F(ServiceHostTest, AStopAskedAsItBeginsToServeEndsTheServing) {
  // The hosts below use the same data folder, so the fixture's own must let go of it first.
  Stop();
  ServiceOptions options;
  options.DataDir = dataDir;
  options.PasswordHashIterations = 1000;
  {
    ServiceHost early(options);
    ASSERT_TRUE(early.Bind());
    // The stop has to be remembered: Run() comes after it on this same thread, and if it began to
    // serve, nothing would be left to stop it.
    early.Stop();
    early.Run();
  }
  // Whether the stop lands before, during or after the start of listening depends on the
  // scheduler, so the race is run twenty times.
  for (int i = 0; i < 20; ++i) {
    ServiceHost host(options);
    ASSERT_TRUE(host.Bind());
    std::thread serving([&host] { host.Run(); });
    host.Stop();
    serving.join();  // waited for ever when the stop came before the listening
  }
}

// One row per bad request: what is sent, the status and error code answered. Each row has a fresh
// signed-in user; afterwards the service still answers.
TEST_F(ServiceHostTest, BadRequestsGetAClearStatusAndJsonError) {
  struct Row {
    const char* name;
    // Gets the fixture and the row's own user, and gives back the bad request's answer; any good
    // requests it needs first are its own affair.
    std::function<httplib::Result(ServiceHostTest&, const SignedIn&)> send;
    int status;
    const char* code;
  };
  // A code issued for a fresh challenge, not yet exchanged.
  struct Issued {
    Pkce pkce;
    std::string user, code;
  };
  // Signs in through the login form, so the password must be the one SignUp() uses by default.
  auto issue = [](ServiceHostTest& t, const SignedIn& u) {
    Issued issued;
    auto [user, code] = ReturnOf(t.SubmitSignIn(issued.pkce, false, u.Email, "correct horse"));
    issued.user = user;
    issued.code = code;
    return issued;
  };
  // User, code and verifier are passed apart so that a row can spoil one of them and keep the
  // others good.
  auto exchange = [](ServiceHostTest& t, const std::string& user, const std::string& code, const std::string& verifier) {
    return t.client->Get("/auth/app/" + user + "?code=" + code + "&code_verifier=" + verifier);
  };
  // One byte past the cap, the smallest body that has to be refused. Blanks are no JSON either, so
  // a 413 shows that the size is judged first.
  const std::string big(ServiceHost::kMaxJsonBody + 1, ' ');
  const Row rows[] = {
      {"wrong verifier",
       [&](ServiceHostTest& t, const SignedIn& u) {
         auto i = issue(t, u);
         // A new pair's verifier is well formed but does not fit the challenge, which sets this
         // row apart from the malformed one.
         return exchange(t, i.user, i.code, Pkce().Verifier);
       },
       400, "CODE_VERIFIER_MISMATCH"},
      {"reused code",
       [&](ServiceHostTest& t, const SignedIn& u) {
         auto i = issue(t, u);
         // The first exchange must succeed, or the second would not be a reuse.
         EXPECT_EQ(exchange(t, i.user, i.code, i.pkce.Verifier)->status, 200);
         return exchange(t, i.user, i.code, i.pkce.Verifier);
       },
       400, "CODE_ALREADY_USED"},
      {"expired code",
       [&](ServiceHostTest& t, const SignedIn& u) {
         auto i = issue(t, u);
         // The clock stands still otherwise, so the code's age is now exactly its lifetime: the
         // last good moment is one second earlier.
         t.now += ServiceStore::kCodeLifetime;
         return exchange(t, i.user, i.code, i.pkce.Verifier);
       },
       400, "CODE_EXPIRED"},
      {"code of another user",
       [&](ServiceHostTest& t, const SignedIn& u) {
         auto i = issue(t, u);
         // User 1 is the survivor signed up before the loop, so the number is a real user's, only
         // not this code's.
         return exchange(t, "1", i.code, i.pkce.Verifier);
       },
       400, "INVALID_CODE"},
      {"unknown code", [&](ServiceHostTest& t, const SignedIn& u) { return exchange(t, u.UserId, "nope", Pkce().Verifier); },
       400, "INVALID_CODE"},
      {"malformed verifier", [&](ServiceHostTest& t, const SignedIn& u) { return exchange(t, u.UserId, "nope", "short"); },
       400, "BAD_REQUEST"},
      {"user number not a number", [&](ServiceHostTest& t, const SignedIn&) { return exchange(t, "x1", "c", Pkce().Verifier); },
       400, "BAD_REQUEST"},
      {"foreign user id",
       [](ServiceHostTest& t, const SignedIn& u) {
         // The token is good and the user number is not its own; the answer is 403 whether or not
         // such a user exists.
         return t.client->Put("/users/999/app-properties", Bearer(u.AccessToken), "{}", "application/json");
       },
       403, "FORBIDDEN"},
      {"no access token", [](ServiceHostTest& t, const SignedIn&) { return t.client->Get("/profile-with-device"); }, 401,
       "UNAUTHORIZED"},
      {"refresh token as access token",
       [](ServiceHostTest& t, const SignedIn& u) { return t.client->Get("/profile-with-device", Bearer(u.RefreshToken)); },
       401, "UNAUTHORIZED"},
      {"expired access token",
       [](ServiceHostTest& t, const SignedIn& u) {
         // As with codes, a token whose age equals its lifetime has already expired.
         t.now += ServiceStore::kAccessTokenLifetime;
         return t.client->Get("/profile-with-device", Bearer(u.AccessToken));
       },
       401, "UNAUTHORIZED"},
      {"revoked refresh token",
       [](ServiceHostTest& t, const SignedIn& u) {
         // The refresh that succeeds is what revokes the token sent again on the next line.
         EXPECT_EQ(t.RefreshWith(u.RefreshToken)->status, 200);
         return t.RefreshWith(u.RefreshToken);
       },
       401, "UNAUTHORIZED"},
      {"logged-out hand-off",
       [](ServiceHostTest& t, const SignedIn& u) {
         t.client->Post("/auth/logout", Bearer(u.RefreshToken), "", "text/plain");
         return t.client->Post("/auth/handoff", Bearer(u.RefreshToken), "", "text/plain");
       },
       401, "UNAUTHORIZED"},
      {"unknown audience", [](ServiceHostTest& t, const SignedIn& u) { return t.RefreshWith(u.RefreshToken, "admin"); }, 400,
       "INVALID_AUDIENCE"},
      {"bad JSON",
       [](ServiceHostTest& t, const SignedIn& u) {
         return t.client->Put("/users/" + u.UserId + "/app-properties", Bearer(u.AccessToken), "{\"onboarding_", "application/json");
       },
       400, "INVALID_JSON"},
      {"member of the wrong type",
       [](ServiceHostTest& t, const SignedIn& u) { return t.Properties(u, {{"gdpr_acceptance_level", "two"}}); }, 400,
       "INVALID_APP_PROPERTIES"},
      {"not an object", [](ServiceHostTest& t, const SignedIn& u) { return t.Properties(u, json::array()); }, 400,
       "INVALID_APP_PROPERTIES"},
      {"oversize body",
       [&](ServiceHostTest& t, const SignedIn& u) {
         return t.client->Put("/users/" + u.UserId + "/app-properties", Bearer(u.AccessToken), big, "application/json");
       },
       413, "PAYLOAD_TOO_LARGE"},
      {"body over the service's cap",
       [](ServiceHostTest& t, const SignedIn& u) {
         return t.client->Post("/auth/refresh-token", Bearer(u.RefreshToken), std::string(ServiceHost::kMaxEnvelope + 1, 'x'),
                               "application/json");
       },
       413, "PAYLOAD_TOO_LARGE"},
      {"wrong Host",
       [](ServiceHostTest& t, const SignedIn& u) {
         // A Host header given here replaces the one the client would add. The port is right, so
         // the name alone causes the refusal.
         auto headers = Bearer(u.AccessToken);
         headers.emplace("Host", "rebound.example:" + std::to_string(t.host->Port()));
         return t.client->Get("/profile-with-device", headers);
       },
       421, "HOST_NOT_ALLOWED"},
      {"unknown path", [](ServiceHostTest& t, const SignedIn&) { return t.client->Get("/users"); }, 404, "NOT_FOUND"},
  };
  // Signed up before any row, and so user 1. Its token is used after each row to show that other
  // users are not affected.
  const SignedIn survivor = SignUp("survivor@example.test");
  int n = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The number keeps the addresses apart, since all rows share one database.
    SignedIn user = SignUp("user" + std::to_string(++n) + "@example.test");
    auto result = row.send(*this, user);
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(result->status, row.status);
    EXPECT_EQ(result->get_header_value("Content-Type"), "application/json; charset=utf-8");
    // With exceptions off, a body that is not JSON gives a discarded value, which fails the
    // is_object() check with the body shown instead of throwing.
    auto body = json::parse(result->body, nullptr, false);
    ASSERT_TRUE(body.is_object()) << result->body;
    EXPECT_EQ(body["code"], row.code);
    EXPECT_TRUE(body["message"].is_string());
    EXPECT_EQ(body["requestId"].get<std::string>().size(), 16u);

    // The service still answers.
    now = 1'800'000'000;
    // A refused body may leave the old connection closed or only partly written, so the check
    // starts with a new one.
    client = std::make_unique<httplib::Client>("127.0.0.1", host->Port());
    EXPECT_EQ(client->Get("/profile-with-device", Bearer(survivor.AccessToken))->status, 200);
  }
}

TEST_F(ServiceHostTest, CrashReportEnvelopesAreKeptBounded) {
  // Starts again with room for three reports, so the five sent below must push out two.
  Restart(3);
  const std::string dsn = host->CrashReportDsn();
  const std::string key = dsn.substr(7, 32);
  auto send = [&](const std::string& body, const std::string& sentKey) {
    return client->Post("/api/1/envelope/", {{"X-Sentry-Auth", "Sentry sentry_key=" + sentKey + ", sentry_version=7"}},
                        body, "application/x-sentry-envelope");
  };
  for (int i = 0; i < 5; ++i) {
    char id[33];
    // Padded to 32 hexadecimal digits, so the first id ends in 1 and the last in 5; the array's
    // 33rd byte holds the NUL.
    std::snprintf(id, sizeof id, "%032x", i + 1);
    auto sent = send(std::string("{\"event_id\":\"") + id + "\"}\n{\"type\":\"event\"}\n{}", key);
    ASSERT_EQ(sent->status, 200);
    EXPECT_EQ(json::parse(sent->body)["id"], id);
  }
  std::vector<std::string> files;
  for (const auto& file : std::filesystem::directory_iterator(dataDir / "crash-reports"))
    files.push_back(file.path().filename().string());
  // A directory is listed in no set order. Sorted by name, the oldest kept report comes first: of
  // five, the third to the fifth remain.
  std::sort(files.begin(), files.end());
  ASSERT_EQ(files.size(), 3u);
  EXPECT_TRUE(files.back().ends_with("00000000000000000000000000000005.envelope")) << files.back();
  EXPECT_TRUE(files.front().ends_with("00000000000000000000000000000003.envelope")) << files.front();

  EXPECT_EQ(send("{}\n{}", std::string(32, '0'))->status, 401);
  // The right key is sent, so the refusal is about the first line, which must be JSON.
  EXPECT_EQ(send("not json\n{}", key)->status, 400);
  // No key is sent at all, yet the answer is 404 and not 401: the path is turned away before a key
  // is asked for.
  EXPECT_EQ(client->Post("/api/2/envelope/", "{}", "application/x-sentry-envelope")->status, 404);
  // The key is the data folder's: a restart keeps the address valid.
  Restart(3);
  EXPECT_EQ(host->CrashReportDsn().substr(0, 39), dsn.substr(0, 39));
}

}  // namespace
}  // namespace Korvane::LocalServices::Testing

namespace Korvane::LocalServices::Testing {
namespace {

// The application's crash reporter, pointed at the service's address, delivers there.
TEST_F(ServiceHostTest, TheApplicationsCrashReporterDeliversItsEnvelopes) {
  Diagnostics::SentryOptions options;
  options.dsn = host->CrashReportDsn();
  options.release = "korvane@0.1.0.0";
  options.environment = "staging";
  // Kept apart from the service's own crash-reports folder, so a report found there must have come
  // over HTTP.
  options.pendingFolder = dataDir / "pending";
  auto reporter = Diagnostics::SentryClient::Init(options);
  ASSERT_TRUE(reporter);
  const std::string id = reporter->CaptureMessage("local crash report", Diagnostics::SentryLevel::Error);
  ASSERT_FALSE(id.empty());
  // Delivery has to be finished before the folder is read, or the report might not be there yet.
  ASSERT_TRUE(reporter->Flush(10'000));
  std::vector<std::filesystem::path> files;
  for (const auto& file : std::filesystem::directory_iterator(dataDir / "crash-reports")) files.push_back(file.path());
  ASSERT_EQ(files.size(), 1u);
  std::ifstream in(files[0]);
  std::string envelope((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(envelope.find("local crash report"), std::string::npos);
  // The id the reporter returned is the one the service files the report under, so the two can be
  // matched.
  EXPECT_TRUE(files[0].filename().string().ends_with(id + ".envelope")) << files[0] << " " << id;
  // Nothing may wait to be sent again: the pending folder was either never made or is empty.
  EXPECT_FALSE(std::filesystem::exists(options.pendingFolder) && !std::filesystem::is_empty(options.pendingFolder));
}

}  // namespace
}  // namespace Korvane::LocalServices::Testing
