#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/Account/AppProperties.h"
#include "AppLogic/Account/KorvaErrorResponseException.h"
#include "AppLogic/Account/RetryBackoff.h"
#include "AppLogic/Account/UMSRecords.h"
#include "AppLogic/Account/UserManagementConfig.h"
#include "AppLogic/Preferences/ILocalApplicationSettings.h"
#include "Core/EnumInfo.h"
#include "Core/Task.h"
#include "Platform/AppModel/Http/HttpClient.h"
#include "Platform/AppModel/Http/HttpMessage.h"

#if KORVANE_INTERNAL_BUILD
#include "AppLogic/Account/MockedHttpMessageHandler.h"
#endif

namespace Korvane::Account {

// The platform transport, as the account code names it.
using Platform::AppModel::Http::HttpClient;
using Platform::AppModel::Http::HttpMethod;
using Platform::AppModel::Http::HttpRequestCanceledException;
using Platform::AppModel::Http::HttpRequestException;
using Platform::AppModel::Http::HttpRequestMessage;
using Platform::AppModel::Http::HttpResponseMessage;
using Platform::AppModel::Http::HttpResponseTooLargeException;
using Platform::AppModel::Http::IHttpMessageHandler;

struct UMSClientKeys {
  static constexpr const char* kTrackingIdKey = "tracking.id";
  static constexpr const char* kUserRefreshTokenKey = "user.refreshToken";
};

// How the user-service client reaches the network; the defaults are those of production.
struct UMSTransportOptions {
  std::chrono::milliseconds Timeout{35000};
  std::shared_ptr<IHttpMessageHandler> PrimaryHandler;  // none: libcurl
  RandomSource Random;                                  // none: a seeded uniform source
  std::function<void(std::chrono::nanoseconds)> Wait;   // none: the worker sleeps
};

// The one client of the user-management service. Requests, their retries and token refreshes
// run on thread-pool workers; each operation completes back on the caller's dispatcher.
// A transport failure, or a success answer whose body is not the record, makes an operation
// answer none (tracked once); an error answer raises KorvaErrorResponseException; a timeout
// raises OperationCanceledException.
class UMSClient : public std::enable_shared_from_this<UMSClient> {
public:
  enum class Audience { app = 0, sync = 1 };

  struct CommonHeaders {
    static constexpr const char* kPlatformHeader = "X-Korva-Platform";
    static constexpr const char* kAppVersionHeader = "X-Korva-App-Version";
    static constexpr const char* kDeviceIdHeader = "X-Korva-Device-Id";
    static constexpr const char* kTrackingIdHeader = "X-Korva-User-Tracking-Id";
  };

  static constexpr const char* kJsonContentType = "application/json;charset=UTF-8";
  static constexpr std::size_t kMaxTrackedErrorLength = 1024;
  // Stands for the service's address when none is configured; never contacted.
  static constexpr const char* kNotConfiguredAddress = "https://user-service.invalid";

#if KORVANE_INTERNAL_BUILD
  // Fixed texts of the automated test sign-in in mock mode; nothing compares the tokens. Mock
  // mode exists in internal builds only: elsewhere every request goes to the service.
  static constexpr const char* kTestLoginCode = "ui-test-code";
  static constexpr const char* kTestLoginCodeVerifier = "ui-test-code-verifier";
  static constexpr const char* kTestRefreshToken = "ui-test-refresh-token";
  static constexpr const char* kTestAccessToken = "ui-test-access-token";
  static constexpr const char* kTestHandoffToken = "ui-test-handoff-token";
#endif

  // The service's addresses. Every inserted value is percent-encoded.
  class Endpoints {
  public:
    // Throws std::invalid_argument when `umsApiUrl` is not an absolute http(s) URL.
    explicit Endpoints(std::string umsApiUrl);

    std::string App(std::int64_t id, const std::string& code, const std::string& codeVerifier) const;
    std::string ProfileWithDevice() const { return _umsApiUrl + "/profile-with-device"; }
    std::string AppProperties(const std::string& userId, bool overrideStored) const;
    std::string LogOut() const { return _umsApiUrl + "/auth/logout"; }
    std::string RefreshToken() const { return _umsApiUrl + "/auth/refresh-token"; }
    std::string Handoff() const { return _umsApiUrl + "/auth/handoff"; }

  private:
    std::string _umsApiUrl;
  };

  // One request, reusable across attempts: Build makes a new message each time.
  class UMSRequest {
  public:
    UMSRequest(HttpMethod method, std::string requestUri) : Method(method), RequestUri(std::move(requestUri)) {}
    UMSRequest& WithToken(std::optional<std::string> token) {
      _token = std::move(token);
      return *this;
    }
    UMSRequest& WithRequestBody(std::string body) {
      _requestBody = std::move(body);
      return *this;
    }
    HttpRequestMessage Build() const;

    const HttpMethod Method;
    const std::string RequestUri;

  private:
    std::optional<std::string> _token;
    std::optional<std::string> _requestBody;
  };

#if KORVANE_INTERNAL_BUILD
  // A canned answer of mock mode with its uses left (none: unlimited).
  class TestResponse {
  public:
    TestResponse(std::shared_ptr<const HttpResponseMessage> response, std::optional<std::int32_t> count)
        : Response(std::move(response)), Count(count) {}
    void Use() {
      if (Count) --*Count;
    }
    bool IsActive() const { return !Count || *Count > 0; }

    std::shared_ptr<const HttpResponseMessage> Response;
    std::optional<std::int32_t> Count;
  };
#endif

  // Adds the tracking header and the JSON content type to every request.
  class MessageHandler : public IHttpMessageHandler {
  public:
    MessageHandler(std::shared_ptr<Preferences::ILocalApplicationSettings> settings, std::shared_ptr<IHttpMessageHandler> inner)
        : _settings(std::move(settings)), _inner(std::move(inner)) {}
    std::optional<std::string> TrackingID() const;
    HttpResponseMessage Send(HttpRequestMessage& request, const CancellationToken& cancellation) override;

  private:
    std::shared_ptr<Preferences::ILocalApplicationSettings> _settings;
    std::shared_ptr<IHttpMessageHandler> _inner;
  };

  static Task<std::shared_ptr<UMSClient>> CreateUMSClient(std::shared_ptr<Preferences::ILocalApplicationSettings> settings,
                                                          std::shared_ptr<IUserManagementConfig> config,
                                                          bool isRunningInTestMode,
                                                          UMSTransportOptions transport = {});

  UMSClient(std::shared_ptr<Preferences::ILocalApplicationSettings> settings, std::shared_ptr<IUserManagementConfig> config,
            std::optional<std::string> initialRefreshToken, bool isRunningInTestMode, UMSTransportOptions transport = {});

  void SetDefaultHeaders(const std::string& platform, const std::string& currentVersion, const std::string& deviceID);

  // --- Service operations ---
  Task<std::optional<AuthorizationTokenResponse>> LoginWithOAuth(std::int64_t id, std::string code,
                                                                 std::string codeVerifier);
  Task<std::optional<ProfileResponse>> GetProfile();
  Task<std::optional<AppProperties>> PutAppProperties(std::string userId, AppProperties properties,
                                                      bool overrideStored);
  // A reply without a body (or "null") gives a record without a token.
  Task<std::optional<AuthHandoffTokenResponse>> RequestAuthHandoffToken();
  // Forgets both tokens and the stored one, whatever the service answers.
  Task<void> LogOutCurrentUser();
  Task<std::optional<std::string>> GetSyncAccessToken();

  Task<void> SetTokens(std::optional<std::string> refreshToken, std::optional<std::string> accessToken);

#if KORVANE_INTERNAL_BUILD
  // --- Mock mode ---
  void AddTestHandler(const std::string& uri, HttpResponseMessage response, std::optional<std::int32_t> count);
  std::optional<std::vector<TestResponse>> GetTestHandlers(const std::string& uri) const;
#endif

  bool IsRunningInTestMode() const { return _isRunningInTestMode; }
  // False without a usable address: every operation then answers none without a request.
  bool IsServiceAvailable() const { return _isServiceAvailable; }

#if KORVANE_INTERNAL_BUILD
  // Called on the worker whenever a token request joins a refresh that is already running.
  void SetRefreshJoinedObserverForTesting(std::function<void()> observer);
#endif

private:
  // The outcome of one refresh: the access token, or none (no refresh token, or the refresh
  // failed in transport).
  struct RefreshOutcome {
    std::optional<std::string> AccessToken;
    bool TransportFailed = false;
  };
  using PendingRefresh = std::shared_future<RefreshOutcome>;
  using Parser = std::function<void(const std::optional<std::string>& body)>;

  // Everything below runs on a worker thread.
  void SendSync(const UMSRequest& request, const Parser& parse);
  void SendAuthenticatedSync(UMSRequest request, const Parser& parse);
  // A body that does not parse becomes UnexpectedResponseException.
  static void ParseAnswer(const Parser& parse, const HttpResponseMessage& response);
  HttpResponseMessage SendWithRetry(const std::function<HttpResponseMessage()>& attempt) const;
  HttpResponseMessage SendWithTokenRefresh(UMSRequest& request);
  RefreshOutcome RefreshTokens(Audience audience);
  RefreshOutcome RefreshTokenImpl(Audience audience);
  void SetTokensSync(std::optional<std::string> refreshToken, std::optional<std::string> accessToken);
  void StoreRefreshTokenSync(std::optional<std::string> refreshToken);
  void CheckForFailure(const std::string& sessionName, HttpMethod method, const std::string& requestUri,
                       const HttpResponseMessage& response) const;
  void TrackHttpFailed(const std::string& context, const HttpRequestException& exception, HttpMethod method,
                       const std::string& url, std::optional<int> code) const;
#if KORVANE_INTERNAL_BUILD
  HttpResponseMessage HandleTests(const HttpRequestMessage& request);
#endif
  std::optional<std::string> AppAccessToken() const;
  std::optional<std::string> CurrentRefreshToken() const;

  static Foundation::JsonSerializerOptions SharedOptions();

  std::shared_ptr<Preferences::ILocalApplicationSettings> _settings;
  std::unique_ptr<HttpClient> _httpClient;
  bool _isServiceAvailable;
  Endpoints _endpoints;
#if KORVANE_INTERNAL_BUILD
  std::shared_ptr<MockedHttpMessageHandler> _mockHttpMessageHandler;
#endif
  bool _isRunningInTestMode;
  int _retryCount;
  std::chrono::nanoseconds _medianFirstRetryDelay;
  RandomSource _random;
  std::function<void(std::chrono::nanoseconds)> _wait;
  // The answer that replaces a second 401 after a refresh.
  std::shared_ptr<const HttpResponseMessage> _unauthorizedResponse;

  // Guards the tokens and the pending refreshes (touched from callers and workers).
  mutable std::mutex _mutex;
  std::optional<std::string> _appAccessToken;
  std::optional<std::string> _refreshToken;
  std::map<Audience, PendingRefresh> _pendingTokenRefreshes;
#if KORVANE_INTERNAL_BUILD
  std::function<void()> _refreshJoinedForTesting;
#endif
  // Keeps the stored copy of the refresh token in step with the latest one set.
  std::mutex _tokenWriteMutex;

#if KORVANE_INTERNAL_BUILD
  mutable std::mutex _testResponsesMutex;
  std::map<std::string, std::vector<TestResponse>> _testResponses;
#endif
};

}  // namespace Korvane::Account

template <>
struct Korvane::EnumTable<Korvane::Account::UMSClient::Audience> {
  using E = Korvane::Account::UMSClient::Audience;
  static constexpr std::string_view TypeName = "Korvane.Account.UMSClient.Audience";
  static constexpr std::array<EnumMember<E>, 2> Members{{{E::app, "app", "app"}, {E::sync, "sync", "sync"}}};
  static constexpr E Last = E::sync;
};
