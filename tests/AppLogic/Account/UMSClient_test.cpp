/*
 * Runs UMSClient against a loopback HTTP server, and in the last fixture against a table of canned
 * answers, to pin down retries, token refresh, stored credentials and failure tracking. The main
 * fixture gives the client a counting handler, a fixed random source and a wait hook that records
 * instead of sleeping, so a test can read attempts and back-off afterwards. Calls return tasks:
 * Await yields a value, while tests that expect an exception call Finish first and then provoke it
 * with Result. Tracked failures are read back as http_request_failed events. Two tests of plain
 * functions, for addresses and for the back-off formula, need no client.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <semaphore>

#include "AppLogic/Account/UMSClient.h"
#include "AppLogic/Foundation/EncryptionHelper.h"
#include "AppLogic/Preferences/SettingsValues.h"
#include "Platform/AppModel/Http/CurlHttpMessageHandler.h"
#include "TestSupport/CountingHandler.h"
#include "TestSupport/LoopbackServer.h"
#include "tests/AppLogic/Account/AccountTestSupport.h"

namespace Korvane::Account {
namespace {

using Analytics::Testing::TextOf;
using Korvane::Testing::LoopbackServer;
using Korvane::Testing::UnusedLoopbackPort;
using namespace std::chrono_literals;

using Testing::CountingHandler;

// Tests recognise a successful profile request by the id in this body, which they compare with
// "u1" after parsing.
constexpr const char* kProfileJson = R"({"id":"u1","email":"u1@example.test","hasEmail":true})";

// Holds what a client under test reports into. The wait hook captures this fixture, so a client
// made here must have no work left when the fixture is destroyed.
class UMSClientTest : public Testing::AccountTest {
protected:
  // Hands the transport the handler that counter points to at this moment; a test that wants
  // another handler must replace counter first. Passing no refresh token gives a client that
  // starts signed out.
  std::shared_ptr<UMSClient> MakeClient(const std::string& baseUrl, std::optional<std::string> refreshToken,
                                        std::chrono::milliseconds timeout = 5s) {
    UMSTransportOptions transport;
    transport.Timeout = timeout;
    transport.PrimaryHandler = counter;
    // A constant source makes the back-off reproducible, so the recorded waits can be compared
    // with a separate computation that uses the same 0.5.
    transport.Random = [] { return 0.5; };
    // Notes the wait and returns at once, so five retries cost no real back-off time. The lock
    // covers calls from a thread other than the test's; tests read the list without it, after the
    // call that fills it has ended.
    transport.Wait = [this](std::chrono::nanoseconds wait) {
      std::lock_guard lock(waitsMutex);
      waits.push_back(wait);
    };
    return std::make_shared<UMSClient>(settings, std::make_shared<Testing::FakeUserManagementConfig>(baseUrl),
                                       std::move(refreshToken), false, transport);
  }

  // Goes past the client to the settings and decrypts what lies there, so a match with the plain
  // token shows both that it was written and that it can be recovered.
  std::optional<std::string> StoredRefreshToken() {
    auto stored = Preferences::GetValue<std::string>(*settings, UMSClientKeys::kUserRefreshTokenKey);
    return Foundation::EncryptionHelper::DecryptAsync(stored).Result();
  }

  // Counts the sends that reach the transport, retries included. The count runs on over several
  // clients in one test unless the test resets it.
  std::shared_ptr<CountingHandler> counter = std::make_shared<CountingHandler>();
  std::mutex waitsMutex;
  std::vector<std::chrono::nanoseconds> waits;
};

// Query values and path parts are percent-encoded: in "a&b=c d" the ampersand becomes %26, the
// equals sign %3D and the space %20 rather than a plus, while the tilde stays as it is.
TEST(UMSEndpointsTest, PathsAndPercentEncodedValues) {
  UMSClient::Endpoints endpoints("https://ums.test/v1");
  EXPECT_EQ(endpoints.App(42, "c", "v"), "https://ums.test/v1/auth/app/42?code=c&code_verifier=v");
  EXPECT_EQ(endpoints.App(7, "a&b=c d", "x+y/z~"), "https://ums.test/v1/auth/app/7?code=a%26b%3Dc%20d&code_verifier=x%2By%2Fz~");
  // The override flag is a bare query name without a value; false is expressed by leaving the
  // query out.
  EXPECT_EQ(endpoints.AppProperties("u1", true), "https://ums.test/v1/users/u1/app-properties?override");
  EXPECT_EQ(endpoints.AppProperties("u1", false), "https://ums.test/v1/users/u1/app-properties");
  // The slash inside the user id is encoded, so the id remains a single path segment.
  EXPECT_EQ(endpoints.AppProperties("../admin", false), "https://ums.test/v1/users/..%2Fadmin/app-properties");
  EXPECT_EQ(endpoints.ProfileWithDevice(), "https://ums.test/v1/profile-with-device");
  EXPECT_EQ(endpoints.LogOut(), "https://ums.test/v1/auth/logout");
  EXPECT_EQ(endpoints.RefreshToken(), "https://ums.test/v1/auth/refresh-token");
  EXPECT_EQ(endpoints.Handoff(), "https://ums.test/v1/auth/handoff");
  // The constructor itself refuses these: an empty text, one without a scheme, a bare path, and
  // the ftp and file schemes.
  for (const char* bad : {"", "ums.test/v1", "/relative", "ftp://ums.test", "file:///etc/passwd"})
    EXPECT_THROW(UMSClient::Endpoints{bad}, std::invalid_argument) << bad;
}

// Recomputes the waits from the formula instead of comparing them with a stored table, so a change
// to the median or to the curve shows up at the exact step.
TEST(RetryBackoffTest, DecorrelatedJitterFollowsTheFormulaAndTheRandomSource) {
  auto waits = DecorrelatedJitterBackoffV2(200ms, 5, [] { return 0.5; });
  ASSERT_EQ(waits.size(), 5u);
  double previous = 0;
  for (int i = 0; i < 5; ++i) {
    // The curve is f(t) = 2^t * tanh(sqrt(4t)), and a wait is the growth of f since the previous
    // step, divided by 1.4 and scaled by 200 ms. For i = 0, t is 0.5 and f about 1.256, giving
    // about 179.5 ms; for i = 1, t is 1.5 and f about 2.787, giving about 218.6 ms.
    double t = i + 0.5;
    double next = std::pow(2.0, t) * std::tanh(std::sqrt(4.0 * t));
    // 200e6 is the 200 ms median in nanoseconds. The tolerance of one nanosecond absorbs the
    // rounding to a whole count.
    EXPECT_NEAR(static_cast<double>(waits[i].count()), (next - previous) / 1.4 * 200e6, 1.0) << i;
    previous = next;
  }
  EXPECT_GT(waits[0], 0ns);  // the first retry is not immediate
  EXPECT_LT(waits[0], waits[4]);
  // Two draws that differ must lead to different waits, which shows that the random source really
  // enters the result.
  EXPECT_NE(DecorrelatedJitterBackoffV2(200ms, 1, [] { return 0.1; })[0],
            DecorrelatedJitterBackoffV2(200ms, 1, [] { return 0.9; })[0]);
}

// Six attempts are the first send and five retries, one for each of the five recorded waits. Once
// they are used up, the caller gets an empty answer, not an exception.
TEST_F(UMSClientTest, RefusedConnectionIsTriedSixTimesTrackedOnceAndAnswersNone) {
  auto client = MakeClient("http://127.0.0.1:" + std::to_string(UnusedLoopbackPort()), "r1");
  EXPECT_EQ(Await(client->GetProfile()), std::nullopt);
  EXPECT_EQ(counter->attempts, 6);
  EXPECT_EQ(waits, DecorrelatedJitterBackoffV2(200ms, 5, [] { return 0.5; }));
  auto failures = EventsNamed("http_request_failed");
  ASSERT_EQ(failures.size(), 1u);
  // The context tells two kinds of request apart: the profile request is tracked as
  // UMS-authenticated, whereas the hand-off and refresh requests in other tests are tracked as
  // UMS.
  EXPECT_EQ(TextOf(failures[0], "context"), "UMS-authenticated");
  EXPECT_EQ(TextOf(failures[0], "request_method"), "GET");
  EXPECT_NE(TextOf(failures[0], "error"), "");
  // No answer ever arrived, so the status property is absent altogether instead of being zero.
  EXPECT_EQ(failures[0].Properties().Find("response_status_code"), nullptr);
}

// An oversized body is treated differently from a broken connection: sending again would bring the
// same body, and the test expects a single attempt and no wait.
TEST_F(UMSClientTest, AnswerOverTheCapIsOneTrackedFailureWithoutRetry) {
  LoopbackServer server([](const httplib::Request&, httplib::Response& response) {
    response.set_content(std::string(4096, ' '), "application/json");
  });
  // Must happen before MakeClient, which passes the current pointer on. The limit of 1024 bytes
  // lies below the 4096 blanks the server answers with.
  counter = std::make_shared<CountingHandler>(1024);
  auto client = MakeClient(server.BaseUrl(), "r1");
  EXPECT_EQ(Await(client->RequestAuthHandoffToken()), std::nullopt);
  EXPECT_EQ(counter->attempts, 1);
  EXPECT_TRUE(waits.empty());
  auto failures = EventsNamed("http_request_failed");
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(TextOf(failures[0], "error").find("1024"), std::string::npos);
  // The server did answer with 200; the failure lies in the body, so the event carries a success
  // status beside an error text that names the limit.
  EXPECT_EQ(std::get<std::int64_t>(*failures[0].Properties().Find("response_status_code")), 200);
}

// An empty address and a malformed one behave alike: the calls that return a value complete with
// none, sign-out completes without throwing, and the transport is not reached.
TEST_F(UMSClientTest, WithoutAConfiguredAddressNothingIsSentOrTracked) {
  for (const char* address : {"", "not an address"}) {
    auto client = MakeClient(address, "r1");
    EXPECT_FALSE(client->IsServiceAvailable()) << address;
    EXPECT_EQ(Await(client->GetProfile()), std::nullopt) << address;
    EXPECT_EQ(Await(client->LoginWithOAuth(1, "c", "v")), std::nullopt) << address;
    EXPECT_EQ(Await(client->RequestAuthHandoffToken()), std::nullopt) << address;
    EXPECT_EQ(Await(client->GetSyncAccessToken()), std::nullopt) << address;
    Await(client->LogOutCurrentUser());
    EXPECT_EQ(counter->attempts, 0) << address;
    EXPECT_TRUE(waits.empty()) << address;
    EXPECT_TRUE(EventsNamed("http_request_failed").empty()) << address;
  }
  // Being available is a matter of the address's form. The client has no refresh token here and no
  // request is made to find out whether something listens on the port.
  EXPECT_TRUE(MakeClient("http://127.0.0.1:9", std::nullopt)->IsServiceAvailable());
}

// A timeout surfaces as OperationCanceledException after one attempt, unlike a refused connection,
// which is retried, tracked and turned into an empty answer.
TEST_F(UMSClientTest, SlowServerTimesOutAfterOneAttemptWithoutRetryOrEvent) {
  LoopbackServer server;
  server.SetHandler([&](const httplib::Request&, httplib::Response& response) {
    // Keeps the answer back until Release, so the client's 300 ms run out whatever the speed of
    // the machine.
    server.Hold();
    response.set_content(kProfileJson, "application/json");
  });
  auto client = MakeClient(server.BaseUrl(), "r1", 300ms);
  auto profile = client->GetProfile();
  Finish(profile);
  EXPECT_THROW(profile.Result(), OperationCanceledException);
  // Lets the held handler return before the server goes out of scope.
  server.Release();
  EXPECT_EQ(counter->attempts, 1);
  EXPECT_TRUE(waits.empty());
  EXPECT_TRUE(EventsNamed("http_request_failed").empty());
}

// Proves that two sends refused at the same time lead to a single refresh. Two points of
// synchronisation force the overlap: the 401 answers wait for both profile requests, and the
// refresh answer waits for the second send to join.
TEST_F(UMSClientTest, ConcurrentUnauthorizedSendsShareOneRefreshAndResendWithTheNewToken) {
  LoopbackServer server;
  // Carries the signal from the client's observer to the refresh handler. Without it the refresh
  // could end before the second send asked for one, and the count of one would depend on timing.
  std::counting_semaphore<2> joined(0);
  server.SetHandler([&](const httplib::Request& request, httplib::Response& response) {
    if (request.path == "/auth/refresh-token") {
      EXPECT_EQ(request.get_header_value("Authorization"), "Bearer r1");
      EXPECT_EQ(request.body, R"({"audience":"app"})");
      // Answered only once the other send waits on this refresh.
      EXPECT_TRUE(joined.try_acquire_for(10s));
      response.set_content(R"({"refreshToken":"r2","accessToken":"a2"})", "application/json");
    } else if (request.get_header_value("Authorization") == "Bearer a2") {
      response.set_content(kProfileJson, "application/json");
    } else {
      // Both first sends are answered 401 together, so that both ask for a refresh.
      EXPECT_TRUE(server.WaitForRequests("/profile-with-device", 2));
      response.status = 401;
    }
  });
  auto client = MakeClient(server.BaseUrl(), "r1");
  // Installed before the first send, so that no join goes unnoticed.
  client->SetRefreshJoinedObserverForTesting([&] { joined.release(); });
  auto first = client->GetProfile();
  auto second = client->GetProfile();
  EXPECT_EQ(Await(first)->Id, "u1");
  EXPECT_EQ(Await(second)->Id, "u1");
  EXPECT_EQ(server.RequestCount("/profile-with-device"), 4u);  // two 401s, two resends
  EXPECT_EQ(server.RequestCount("/auth/refresh-token"), 1u);
  // The refresh answer replaces both tokens: a2 goes into the resends, r2 into the settings.
  EXPECT_EQ(StoredRefreshToken(), "r2");
  // A 401 that a refresh cures does not count as a failed request.
  EXPECT_TRUE(EventsNamed("http_request_failed").empty());
}

TEST_F(UMSClientTest, RefreshAnsweredUnauthorizedFailsTheSendAndALaterSendRefreshesAnew) {
  LoopbackServer server;
  std::atomic<int> refreshes = 0;
  server.SetHandler([&](const httplib::Request& request, httplib::Response& response) {
    if (request.path == "/auth/refresh-token") {
      // The first refresh is refused with an error record, later ones succeed, so the two profile
      // calls below take different courses.
      if (++refreshes == 1) {
        response.status = 401;
        response.set_content(R"({"code":"TOKEN_EXPIRED"})", "application/json");
      } else {
        response.set_content(R"({"refreshToken":"r3","accessToken":"a3"})", "application/json");
      }
    } else if (request.get_header_value("Authorization") == "Bearer a3") {
      response.set_content(kProfileJson, "application/json");
    } else {
      response.status = 401;
    }
  });
  auto client = MakeClient(server.BaseUrl(), "r1");
  auto failed = client->GetProfile();
  Finish(failed);
  try {
    // What reaches the caller is the refresh's answer with its TOKEN_EXPIRED record; the profile
    // request's own 401 had no body and could not have supplied that code.
    failed.Result();
    ADD_FAILURE() << "expected the refresh's error";
  } catch (const KorvaErrorResponseException& e) {
    EXPECT_EQ(e.StatusCode(), 401);
    ASSERT_TRUE(e.Response());
    EXPECT_EQ(e.Response()->Code, "TOKEN_EXPIRED");
  }
  // Still without an access token, this call is answered 401 again and starts a refresh of its
  // own, because the failed one is not kept as a lasting result.
  EXPECT_EQ(Await(client->GetProfile())->Id, "u1");
  EXPECT_EQ(refreshes, 2);
  // The failed refresh left the tokens alone: the second one still presents the first token.
  std::vector<std::string> presented;
  for (const auto& request : server.Requests())
    if (request.Path == "/auth/refresh-token") presented.push_back(request.Header("Authorization"));
  EXPECT_EQ(presented, (std::vector<std::string>{"Bearer r1", "Bearer r1"}));
}

// With nothing to refresh with, the first 401 is final: it is thrown to the caller and also
// tracked, in contrast to a 401 that a refresh cures.
TEST_F(UMSClientTest, WithoutRefreshTokenNoRefreshIsSentAndTheFixedUnauthorizedAnswerIsRaised) {
  LoopbackServer server([](const httplib::Request&, httplib::Response& response) { response.status = 401; });
  auto client = MakeClient(server.BaseUrl(), std::nullopt);
  auto profile = client->GetProfile();
  Finish(profile);
  try {
    profile.Result();
    ADD_FAILURE() << "expected a 401";
  } catch (const KorvaErrorResponseException& e) {
    EXPECT_EQ(e.StatusCode(), 401);
    // The answer had no body, so the exception has an empty text and no parsed record, and it
    // cannot report an unknown user.
    EXPECT_STREQ(e.what(), "");
    EXPECT_FALSE(e.Response());
    EXPECT_FALSE(e.IsUserNotFound());
  }
  EXPECT_EQ(server.RequestCount("/auth/refresh-token"), 0u);
  // Counts the headers instead of reading the value, so that an Authorization header with empty
  // content would fail the test too.
  for (const auto& request : server.Requests()) EXPECT_EQ(request.HeaderCount("Authorization"), 0u);
  auto failures = EventsNamed("http_request_failed");
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(TextOf(failures[0], "error"), "");
  EXPECT_EQ(std::get<std::int64_t>(*failures[0].Properties().Find("response_status_code")), 401);
}

TEST_F(UMSClientTest, RefreshFailingInTransportEndsTheSendAsTransportFailure) {
  LoopbackServer server([](const httplib::Request& request, httplib::Response& response) {
    if (request.path == "/auth/refresh-token") {
      // Promise a body and break off after a few bytes.
      response.set_content_provider(
          1000, "application/json",
          [](std::size_t, std::size_t, httplib::DataSink& sink) {
            // The header promises 1000 bytes, but five are written; returning false makes httplib
            // drop the connection. The client therefore sees a transport failure, not an HTTP
            // error answer.
            sink.write("{\"ref", 5);
            return false;
          });
      return;
    }
    response.status = 401;
  });
  auto client = MakeClient(server.BaseUrl(), "r1");
  EXPECT_EQ(Await(client->GetProfile()), std::nullopt);
  EXPECT_EQ(server.RequestCount("/auth/refresh-token"), 6u);  // the refresh's own retries only
  // The profile request is not sent again when its refresh breaks down. Otherwise the refresh's
  // six attempts would be multiplied by the retries of the send around it.
  EXPECT_EQ(server.RequestCount("/profile-with-device"), 1u);
  // The client received r1 through its constructor, not from the settings, so an item found here
  // could only have been written by the failed refresh.
  EXPECT_FALSE(settings->Item(UMSClientKeys::kUserRefreshTokenKey));  // tokens untouched
  // Tracked once, by the refresh; the send it ended adds nothing.
  auto failures = EventsNamed("http_request_failed");
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(TextOf(failures[0], "context"), "UMS");
  EXPECT_EQ(TextOf(failures[0], "request_url"), server.BaseUrl() + "/auth/refresh-token");
}

// Sends one request through its longest course, refused, refreshed and resent, so the common
// headers are checked on the refresh as well as on both sends.
TEST_F(UMSClientTest, EveryRequestCarriesTheCommonHeaders) {
  // The tracking id is taken from the settings, whereas platform, version and device id are handed
  // over through SetDefaultHeaders.
  Preferences::SetValue<std::string>(*settings, UMSClientKeys::kTrackingIdKey, std::string("TRACK-1"));
  LoopbackServer server([](const httplib::Request& request, httplib::Response& response) {
    // Once authorised, the request gets its own body back, so the level of 2 read from the answer
    // has been through both writing and parsing.
    if (request.path == "/auth/refresh-token")
      response.set_content(R"({"refreshToken":"r2","accessToken":"a2"})", "application/json");
    else if (request.get_header_value("Authorization") != "Bearer a2")
      response.status = 401;
    else
      response.set_content(request.body, "application/json");
  });
  auto client = MakeClient(server.BaseUrl(), "r1");
  client->SetDefaultHeaders("windows", "5.3.1.0", "DEVICE-1");
  AppProperties properties;
  properties.GDPRAcceptanceLevel = 2;
  auto echoed = Await(client->PutAppProperties("u1", properties, true));
  ASSERT_TRUE(echoed);
  EXPECT_EQ(echoed->GDPRAcceptanceLevel, 2);

  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);  // 401, refresh, resend
  for (const auto& request : requests) {
    EXPECT_EQ(request.Header("X-Korva-Platform"), "windows") << request.Target;
    EXPECT_EQ(request.Header("X-Korva-App-Version"), "5.3.1.0");
    EXPECT_EQ(request.Header("X-Korva-Device-Id"), "DEVICE-1");
    EXPECT_EQ(request.Header("X-Korva-User-Tracking-Id"), "TRACK-1");
    EXPECT_EQ(request.Header("Content-Type"), "application/json;charset=UTF-8");
  }
  EXPECT_EQ(requests[0].Target, "/users/u1/app-properties?override");
  EXPECT_EQ(requests[0].Method, "PUT");
  EXPECT_EQ(requests[0].HeaderCount("Authorization"), 0u);  // no access token yet
  EXPECT_EQ(requests[1].Header("Authorization"), "Bearer r1");
  EXPECT_EQ(requests[2].Header("Authorization"), "Bearer a2");
  // The resend has to carry the whole body again, although the first send already transmitted it.
  EXPECT_EQ(requests[2].Body, properties.ToJsonText());
}

TEST_F(UMSClientTest, ErrorAnswersBecomeOneExceptionTypeAndOneEvent) {
  struct Case {
    const char* name;
    int status;
    const char* body;
    // Whether the body parses as an error record.
    bool hasRecord;
    // Whether that record's code is the one for an unknown user; without a record this is false.
    bool userNotFound;
  };
  // The code is compared with regard to case: user_not_found still gives a record but does not
  // count as an unknown user. Text that is not JSON, or no text, gives an exception without a
  // record.
  const Case cases[] = {
      {"json user not found", 404, R"({"code":"USER_NOT_FOUND","message":"gone","requestId":"q1"})", true, true},
      {"code in lower case", 404, R"({"code":"user_not_found"})", true, false},
      {"plain text", 500, "Internal failure", false, false},
      {"no body", 503, "", false, false},
  };
  for (const auto& c : cases) {
    // The cases share the fixture's event list, so it is emptied to make the count of one hold for
    // this case alone.
    analytics->events.clear();
    LoopbackServer server([&](const httplib::Request&, httplib::Response& response) {
      response.status = c.status;
      // JSON bodies go out as text/plain too, which shows that recognising the record does not
      // depend on the content type.
      if (*c.body) response.set_content(c.body, "text/plain");
    });
    auto client = MakeClient(server.BaseUrl(), std::nullopt);
    auto handoff = client->RequestAuthHandoffToken();
    Finish(handoff);
    try {
      handoff.Result();
      ADD_FAILURE() << c.name;
    } catch (const KorvaErrorResponseException& e) {
      EXPECT_EQ(e.StatusCode(), c.status) << c.name;
      EXPECT_STREQ(e.what(), c.body) << c.name;
      EXPECT_EQ(e.Response().has_value(), c.hasRecord) << c.name;
      EXPECT_EQ(e.IsUserNotFound(), c.userNotFound) << c.name;
    }
    auto failures = EventsNamed("http_request_failed");
    ASSERT_EQ(failures.size(), 1u) << c.name;
    EXPECT_EQ(TextOf(failures[0], "context"), "UMS");
    EXPECT_EQ(TextOf(failures[0], "request_method"), "POST");
    EXPECT_EQ(TextOf(failures[0], "error"), c.body);
    EXPECT_EQ(TextOf(failures[0], "request_url"), server.BaseUrl() + "/auth/handoff");
    EXPECT_EQ(std::get<std::int64_t>(*failures[0].Properties().Find("response_status_code")), c.status);
    // Reads the count and sets it back to zero in one step, so the next case starts afresh.
    EXPECT_EQ(counter->attempts.exchange(0), 1) << c.name;  // error answers are not retried
  }
}

TEST_F(UMSClientTest, FailedSignInIsTrackedWithoutItsSecretsAndWithACappedError) {
  // Must be longer than kMaxTrackedErrorLength, or the size check below could not show that the
  // text is cut.
  const std::string longBody(5000, 'x');
  LoopbackServer server([&](const httplib::Request&, httplib::Response& response) {
    response.status = 400;
    response.set_content(longBody, "text/plain");
  });
  auto client = MakeClient(server.BaseUrl(), std::nullopt);
  auto login = client->LoginWithOAuth(42, "secret-code", "secret-verifier");
  Finish(login);
  EXPECT_THROW(login.Result(), KorvaErrorResponseException);
  // The server must still receive the code and verifier; it is the tracked address that ends
  // before the query.
  EXPECT_EQ(server.Requests().at(0).Target, "/auth/app/42?code=secret-code&code_verifier=secret-verifier");
  auto failures = EventsNamed("http_request_failed");
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(TextOf(failures[0], "request_url"), server.BaseUrl() + "/auth/app/42");
  EXPECT_EQ(TextOf(failures[0], "error").size(), UMSClient::kMaxTrackedErrorLength);
  // Searches the text properties whatever their names, so a secret that turned up under a newly
  // added property would be caught as well.
  for (const auto& [key, value] : failures[0].Properties()) {
    if (auto* text = std::get_if<std::string>(&value)) {
      EXPECT_EQ(text->find("secret"), std::string::npos) << key;
    }
  }
}

// Follows one credential through its life: signed in, stored, picked up by a second client and
// removed at sign-out.
TEST_F(UMSClientTest, RefreshTokenIsStoredProtectedRestoredByANewClientAndRemovedAtSignOut) {
  LoopbackServer server([](const httplib::Request& request, httplib::Response& response) {
    if (request.path.starts_with("/auth/app/"))
      response.set_content(R"({"userId":"u1","refreshToken":"refresh-one","accessToken":"a1","email":"e"})",
                           "application/json");
    else if (request.path == "/auth/logout")
      response.status = 500;
    else if (request.path == "/auth/handoff")
      response.set_content(R"({"token":"h1"})", "application/json");
  });
  // Starts without a token, so the one found in the settings later must come from the sign-in.
  auto client = MakeClient(server.BaseUrl(), std::nullopt);
  auto tokens = Await(client->LoginWithOAuth(1, "c", "v"));
  ASSERT_TRUE(tokens);
  EXPECT_EQ(tokens->UserId, "u1");

  auto stored = Preferences::GetValue<std::string>(*settings, UMSClientKeys::kUserRefreshTokenKey);
  ASSERT_TRUE(stored);
  // The raw setting must not show the token in plain text; the decryption that follows shows that
  // it is nevertheless the right one.
  EXPECT_EQ(stored->find("refresh-one"), std::string::npos);
  EXPECT_EQ(StoredRefreshToken(), "refresh-one");

  UMSTransportOptions transport;
  transport.Timeout = 5s;
  // This factory takes no refresh token, so the second client has to find it in the settings.
  auto restored = Await(UMSClient::CreateUMSClient(
      settings, std::make_shared<Testing::FakeUserManagementConfig>(server.BaseUrl()), false, transport));
  EXPECT_EQ(Await(restored->RequestAuthHandoffToken())->Token, "h1");
  // The hand-off request presents the refresh token itself as its bearer credential, not an access
  // token.
  EXPECT_EQ(server.Requests().back().Header("Authorization"), "Bearer refresh-one");

  // The service refuses the sign-out; the credential is forgotten all the same.
  auto logout = restored->LogOutCurrentUser();
  Finish(logout);
  EXPECT_THROW(logout.Result(), KorvaErrorResponseException);
  EXPECT_FALSE(settings->Item(UMSClientKeys::kUserRefreshTokenKey));
  // Sent by the same client after sign-out: a missing header shows that the token is gone from
  // memory too, not just from the settings.
  Await(restored->RequestAuthHandoffToken());
  EXPECT_EQ(server.Requests().back().HeaderCount("Authorization"), 0u);
}

TEST_F(UMSClientTest, BrokenBodiesAreRetriedButGarbageJsonIsOneTrackedFailure) {
  // Numbers the requests over both calls: 1 breaks off, 2 is its retry, and 3 belongs to the
  // second call.
  std::atomic<int> calls = 0;
  LoopbackServer server([&](const httplib::Request&, httplib::Response& response) {
    if (++calls == 1) {
      // Breaks off after 4 of the 100 promised bytes, so the failure arises while the body is
      // read. It has to be retried all the same.
      response.set_content_provider(100, "application/json", [](std::size_t, std::size_t, httplib::DataSink& sink) {
        sink.write("{\"to", 4);
        return false;
      });
    } else if (calls == 2) {
      response.set_content(R"({"token":"h2"})", "application/json");
    } else {
      response.set_content("{not json", "application/json");
    }
  });
  auto client = MakeClient(server.BaseUrl(), "r1");
  EXPECT_EQ(Await(client->RequestAuthHandoffToken())->Token, "h2");
  EXPECT_EQ(calls, 2);
  // A failure that a retry makes good leaves no event.
  EXPECT_TRUE(EventsNamed("http_request_failed").empty());
  // A body that is not the record is a failed request, tracked once and not retried.
  EXPECT_EQ(Await(client->RequestAuthHandoffToken()), std::nullopt);
  EXPECT_EQ(calls, 3);
  auto failures = EventsNamed("http_request_failed");
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(TextOf(failures[0], "context"), "UMS");
  EXPECT_EQ(TextOf(failures[0], "error"), "The answer is not the expected record");
  EXPECT_EQ(std::get<std::int64_t>(*failures[0].Properties().Find("response_status_code")), 200);
}

// If the second request started a refresh of its own, nothing would join the first one: the
// semaphore would not be released and the count would pass one.
TEST_F(UMSClientTest, ConcurrentSyncTokenRequestsShareOneRefresh) {
  std::atomic<int> refreshes = 0;
  std::counting_semaphore<2> joined(0);
  LoopbackServer server;
  server.SetHandler([&](const httplib::Request& request, httplib::Response& response) {
    // The audience sets this refresh apart from the one that follows a 401, which asks for "app".
    EXPECT_EQ(request.body, R"({"audience":"sync"})");
    ++refreshes;
    // The first refresh is answered only once the second request waits on it.
    EXPECT_TRUE(joined.try_acquire_for(10s));
    response.set_content(R"({"refreshToken":"r2","accessToken":"sync-1"})", "application/json");
  });
  auto client = MakeClient(server.BaseUrl(), "r1");
  client->SetRefreshJoinedObserverForTesting([&] { joined.release(); });
  auto first = client->GetSyncAccessToken();
  auto second = client->GetSyncAccessToken();
  EXPECT_EQ(Await(first), "sync-1");
  EXPECT_EQ(Await(second), "sync-1");
  EXPECT_EQ(refreshes, 1);
  // A refresh for the sync audience renews the stored refresh token as well.
  EXPECT_EQ(StoredRefreshToken(), "r2");
}

// Covers the client's mock mode, in which answers come from a table keyed by full address. The
// base address therefore matters as the beginning of those keys.
class MockTransportTest : public Testing::AccountTest {
protected:
  std::shared_ptr<UMSClient> MakeMockClient() {
    return Await(UMSClient::CreateUMSClient(
        settings, std::make_shared<Testing::FakeUserManagementConfig>("http://127.0.0.1:9"), true));
  }
  static HttpResponseMessage Answer(std::string body) {
    HttpResponseMessage response;
    response.StatusCode = 200;
    response.Content = std::move(body);
    return response;
  }
};

TEST_F(MockTransportTest, EntriesAnswerInOrderUntilUsedUp) {
  auto client = MakeMockClient();
  const std::string handoff = "http://127.0.0.1:9/auth/handoff";
  const std::string uri = "http://127.0.0.1:9/custom";
  // Two entries for one address form a queue: "a" serves two requests before "b" has its turn.
  client->AddTestHandler(uri, Answer("a"), 2);
  client->AddTestHandler(uri, Answer("b"), 1);
  ASSERT_EQ(client->GetTestHandlers(uri)->size(), 2u);
  // The canned hand-off entry is unlimited and hides a later one.
  client->AddTestHandler(handoff, Answer(R"({"token":"hidden"})"), std::nullopt);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Await(client->RequestAuthHandoffToken())->Token, UMSClient::kTestHandoffToken);
  // Three uses removed nothing, because an entry without a count does not run out; the hidden one
  // is still queued behind it.
  EXPECT_EQ(client->GetTestHandlers(handoff)->size(), 2u);

  // Queue semantics through the public table.
  auto queue = *client->GetTestHandlers(uri);
  EXPECT_EQ(queue[0].Count, 2);
  EXPECT_EQ(queue[1].Count, 1);
  // An entry without a count stays active after Use, whereas one with a count of 1 is spent after
  // a single Use, as the next lines show.
  UMSClient::TestResponse unlimited(queue[0].Response, std::nullopt);
  unlimited.Use();
  EXPECT_TRUE(unlimited.IsActive());
  queue[1].Use();
  EXPECT_FALSE(queue[1].IsActive());
}

TEST_F(MockTransportTest, CountedEntryGivesWayAndAnUnknownAddressFails) {
  auto client = MakeMockClient();
  // The query belongs to the key, so a login with another code would not match this entry.
  const std::string uri = "http://127.0.0.1:9/auth/app/5?code=c&code_verifier=v";
  client->AddTestHandler(uri, Answer(R"({"userId":"first"})"), 2);
  EXPECT_EQ(Await(client->LoginWithOAuth(5, "c", "v"))->UserId, "first");
  EXPECT_EQ(Await(client->LoginWithOAuth(5, "c", "v"))->UserId, "first");
  // The two logins used up the count of 2. The address then has no queue at all, rather than an
  // empty one, and the next login throws.
  EXPECT_EQ(client->GetTestHandlers(uri), std::nullopt);
  auto third = client->LoginWithOAuth(5, "c", "v");
  Finish(third);
  EXPECT_THROW(third.Result(), NoTestHandlerMatchFoundException);
  EXPECT_TRUE(EventsNamed("http_request_failed").empty());  // neither retried nor reported
}

// The canned sign-in goes through the same storing step as a real one, so its refresh token also
// ends up encrypted in the settings.
TEST_F(MockTransportTest, MockSignInYieldsTheCannedUserAndStoresItsTokenProtected) {
  auto client = MakeMockClient();
  auto tokens = Await(client->LoginWithOAuth(0, UMSClient::kTestLoginCode, UMSClient::kTestLoginCodeVerifier));
  ASSERT_TRUE(tokens);
  EXPECT_EQ(tokens->UserId, "user.id");
  auto stored = Preferences::GetValue<std::string>(*settings, UMSClientKeys::kUserRefreshTokenKey);
  ASSERT_TRUE(stored);
  EXPECT_EQ(Foundation::EncryptionHelper::DecryptAsync(stored).Result(), UMSClient::kTestRefreshToken);
  auto profile = Await(client->GetProfile());
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->Id, "user.id");
  EXPECT_EQ(profile->SyncPermissions, SyncPermissions{false});
  EXPECT_TRUE(Await(client->PutAppProperties("user.id", AppProperties(), true)));

  // The canned login is registered for app id 0. With id 1 the address differs, so the same code
  // and verifier find no entry.
  auto other = client->LoginWithOAuth(1, UMSClient::kTestLoginCode, UMSClient::kTestLoginCodeVerifier);
  Finish(other);
  EXPECT_THROW(other.Result(), NoTestHandlerMatchFoundException);
  auto sync = client->GetSyncAccessToken();  // nothing is registered for the refresh
  Finish(sync);
  EXPECT_THROW(sync.Result(), NoTestHandlerMatchFoundException);
}

}  // namespace
}  // namespace Korvane::Account
