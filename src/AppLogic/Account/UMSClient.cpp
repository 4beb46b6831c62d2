/*
 * Talks to the user service over HTTP: signs in and out, fetches the profile, exchanges app
 * properties and looks after the tokens. An operation builds a request and runs it on a pool
 * thread through SendSync, or through SendAuthenticatedSync, which adds the access token and
 * refreshes it after a 401. Both repeat failed transports with jittered waits, turn failure
 * statuses into exceptions and report failures to analytics. The tokens live in memory under
 * _mutex, and the refresh token is also stored encrypted in the settings. Refreshes run one at a
 * time, tracked in _pendingTokenRefreshes, while other callers wait.
 */
#include "AppLogic/Account/UMSClient.h"

#include <stdexcept>
#include <thread>

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Analytics/AppEvents.h"
#include "AppLogic/Foundation/EncryptionHelper.h"
#include "AppLogic/Foundation/EnumExtensions.h"
#include "AppLogic/Foundation/UriEscaping.h"
#include "AppLogic/Preferences/SettingsValues.h"
#include "Core/Async.h"
#include "Platform/AppModel/Http/CurlHttpMessageHandler.h"
#include "Platform/AppModel/Http/HttpUrl.h"

namespace Korvane::Account {

namespace {

constexpr int kRetryCount = 5;
constexpr std::chrono::nanoseconds kMedianFirstRetryDelay = std::chrono::milliseconds(200);
#if KORVANE_INTERNAL_BUILD
constexpr bool kInternalBuild = true;
#else
constexpr bool kInternalBuild = false;
#endif
constexpr int kTestModeRetryCount = 1;
constexpr std::chrono::nanoseconds kTestModeMedianFirstRetryDelay = std::chrono::microseconds(10);

// Waits on a worker for a task that may complete elsewhere.
template <typename T>
T WaitSync(Task<T> task) {
  if (!task.IsCompleted()) {
    std::promise<void> done;
    auto finished = done.get_future();
    [](Task<T> awaited, std::promise<void>* signal) -> FireAndForget {
      // The failure is swallowed here so that the signal is reached in that case too; otherwise
      // the wait below would not end. The outcome itself is read from task.Result().
      try {
        co_await awaited;
      } catch (...) {
      }
      signal->set_value();
    }(task, &done);
    finished.wait();
  }
  return task.Result();
}

// The address without query and fragment: the sign-in exchange carries its code and verifier there.
std::string WithoutQuery(const std::string& uri) { return uri.substr(0, uri.find_first_of("?#")); }

// At most `limit` bytes, cut at a character boundary.
std::string Capped(std::string text, std::size_t limit) {
  if (text.size() <= limit) return text;
  // text[end] is the first byte dropped. While it is a UTF-8 continuation byte the cut moves back,
  // so a character across the limit is left out whole: with a limit of 4 and a three-byte
  // character at bytes 3 to 5, end goes from 4 to 3 and three bytes remain.
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

Analytics::HTTPRequestFailed::RequestMethod ToEventMethod(HttpMethod method) {
  using M = Analytics::HTTPRequestFailed::RequestMethod;
  switch (method) {
    case HttpMethod::Get: return M::Get;
    case HttpMethod::Head: return M::Head;
    case HttpMethod::Post: return M::Post;
    case HttpMethod::Put: return M::Put;
    case HttpMethod::Delete: return M::Delete;
    case HttpMethod::Connect: return M::Connect;
    case HttpMethod::Options: return M::Options;
    case HttpMethod::Trace: return M::Trace;
    case HttpMethod::Patch: return M::Patch;
  }
  // Reached for a value without a case above; such a request is reported as Get.
  return M::Get;
}

template <typename T>
std::optional<T> ParseRecord(const std::optional<std::string>& body, const Foundation::JsonSerializerOptions& options) {
  // A JSON null is no record; an empty body is no JSON at all.
  return Foundation::JsonSerializer::Deserialize<std::optional<T>>(body.value_or(std::string()), options);
}

// Without a body the response has neither Content nor a Content-Type header; the constructor's 401
// answer is made this way.
HttpResponseMessage JsonResponse(int status, std::optional<std::string> body) {
  HttpResponseMessage response;
  response.StatusCode = status;
  if (body) {
    response.Content = std::move(body);
    response.Headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
  }
  return response;
}

}  // namespace

// --- Endpoints ---

UMSClient::Endpoints::Endpoints(std::string umsApiUrl) : _umsApiUrl(std::move(umsApiUrl)) {
  // The parse serves as a check and its result is dropped. The address is kept as given, and the
  // paths appended to it begin with a slash.
  if (!Platform::AppModel::Http::HttpUrl::Parse(_umsApiUrl))
    throw std::invalid_argument("The user-service address is not an absolute URL");
}

// Both values are escaped, so an ampersand or equals sign inside them cannot split the query.
std::string UMSClient::Endpoints::App(std::int64_t id, const std::string& code, const std::string& codeVerifier) const {
  return _umsApiUrl + "/auth/app/" + std::to_string(id) + "?code=" + Foundation::EscapeDataString(code) +
         "&code_verifier=" + Foundation::EscapeDataString(codeVerifier);
}

// Escaping keeps a slash or question mark in the user id inside its path segment.
std::string UMSClient::Endpoints::AppProperties(const std::string& userId, bool overrideStored) const {
  return _umsApiUrl + "/users/" + Foundation::EscapeDataString(userId) + "/app-properties" + (overrideStored ? "?override" : "");
}

// --- Requests and the message handler ---

HttpRequestMessage UMSClient::UMSRequest::Build() const {
  // A new message is built for each attempt. MessageHandler::Send appends a header to the message
  // it is given, so sending one message twice would repeat that header.
  HttpRequestMessage message;
  message.Method = Method;
  message.RequestUri = RequestUri;
  if (_requestBody) {
    message.Content = _requestBody;
    message.ContentType = "text/plain; charset=utf-8";
  }
  if (_token) message.Headers.emplace_back("Authorization", "Bearer " + *_token);
  return message;
}

std::optional<std::string> UMSClient::MessageHandler::TrackingID() const {
  return Preferences::GetValue<std::string>(*_settings, UMSClientKeys::kTrackingIdKey);
}

HttpResponseMessage UMSClient::MessageHandler::Send(HttpRequestMessage& request, const CancellationToken& cancellation) {
  // The settings are read on every send, so a tracking id stored later is picked up without a new
  // client. With none stored, the header is still added with an empty value.
  request.Headers.emplace_back(CommonHeaders::kTrackingIdHeader, TrackingID().value_or(std::string()));
  // Replaces the text/plain type that Build gives to a request with a body.
  if (request.Content) request.ContentType = kJsonContentType;
  return _inner->Send(request, cancellation);
}

// --- Creation ---

Task<std::shared_ptr<UMSClient>> UMSClient::CreateUMSClient(std::shared_ptr<Preferences::ILocalApplicationSettings> settings,
                                                            std::shared_ptr<IUserManagementConfig> config,
                                                            bool isRunningInTestMode, UMSTransportOptions transport) {
  // A constructor cannot await, so the stored token is decrypted here and handed over in plain
  // form.
  auto stored = Preferences::GetValue<std::string>(*settings, UMSClientKeys::kUserRefreshTokenKey);
  std::optional<std::string> refreshToken = co_await Foundation::EncryptionHelper::DecryptAsync(stored);
  // SetTokens and the service operations call shared_from_this(), so the client has to be owned by
  // a shared_ptr.
  auto client = std::make_shared<UMSClient>(settings, config, std::move(refreshToken), isRunningInTestMode,
                                            std::move(transport));
#if KORVANE_INTERNAL_BUILD
  if (client->IsRunningInTestMode()) {
    auto options = SharedOptions();
    const Endpoints& endpoints = client->_endpoints;
    client->AddTestHandler(endpoints.LogOut(), JsonResponse(200, std::nullopt), std::nullopt);

    ProfileResponse profile{"user.id", "user.email", true, true, true, SyncPermissions{false}, false};
    client->AddTestHandler(endpoints.ProfileWithDevice(), JsonResponse(200, Foundation::JsonSerializer::Serialize(profile, options)),
                           std::nullopt);

    auto properties = JsonResponse(200, AppProperties().ToJsonText());
    // HandleTests looks up the whole address including the query, so the forms with and without
    // the override need an entry each.
    client->AddTestHandler(endpoints.AppProperties("user.id", true), properties, std::nullopt);
    client->AddTestHandler(endpoints.AppProperties("user.id", false), properties, std::nullopt);

    AuthHandoffTokenResponse handoff{kTestHandoffToken};
    client->AddTestHandler(endpoints.Handoff(), JsonResponse(200, Foundation::JsonSerializer::Serialize(handoff, options)),
                           std::nullopt);

    AuthorizationTokenResponse tokens{"user.id", kTestRefreshToken, kTestAccessToken, "user.email"};
    client->AddTestHandler(endpoints.App(0, kTestLoginCode, kTestLoginCodeVerifier),
                           JsonResponse(200, Foundation::JsonSerializer::Serialize(tokens, options)), std::nullopt);
  }
#endif
  co_return client;
}

// Without a configured service, _endpoints gets a placeholder address that must still pass the
// absolute-URL check, and _isServiceAvailable stops the sends instead. Outside internal builds the
// test-mode argument has no effect. The retry members read _isRunningInTestMode, and members are
// initialised in declaration order, so the header has to declare it before them.
UMSClient::UMSClient(std::shared_ptr<Preferences::ILocalApplicationSettings> settings, std::shared_ptr<IUserManagementConfig> config,
                     std::optional<std::string> initialRefreshToken, bool isRunningInTestMode,
                     UMSTransportOptions transport)
    : _settings(std::move(settings)),
      _isServiceAvailable((kInternalBuild && isRunningInTestMode) || IsUserServiceAvailable(*config)),
      _endpoints(IsUserServiceAvailable(*config) ? config->UmsApiUrl() : kNotConfiguredAddress),
      _isRunningInTestMode(kInternalBuild && isRunningInTestMode),
      _retryCount(_isRunningInTestMode ? kTestModeRetryCount : kRetryCount),
      _medianFirstRetryDelay(_isRunningInTestMode ? kTestModeMedianFirstRetryDelay : kMedianFirstRetryDelay),
      _random(transport.Random ? std::move(transport.Random) : DefaultRandomSource()),
      _wait(transport.Wait ? std::move(transport.Wait)
                           : std::function<void(std::chrono::nanoseconds)>(
                                 [](std::chrono::nanoseconds wait) { std::this_thread::sleep_for(wait); })),
      _unauthorizedResponse(std::make_shared<const HttpResponseMessage>(JsonResponse(401, std::nullopt))),
      _refreshToken(std::move(initialRefreshToken)) {
  std::shared_ptr<IHttpMessageHandler> inner = transport.PrimaryHandler;
  if (!inner) inner = std::make_shared<Platform::AppModel::Http::CurlHttpMessageHandler>();
#if KORVANE_INTERNAL_BUILD
  // The mock handler outlives nothing it refers to: the client owns the chain.
  _mockHttpMessageHandler = std::make_shared<MockedHttpMessageHandler>(
      [this](const HttpRequestMessage& request) { return HandleTests(request); });
  // Test mode takes the mock even when the caller supplied a primary handler, so no request
  // reaches the network.
  if (_isRunningInTestMode) inner = _mockHttpMessageHandler;
#endif
  // MessageHandler wraps whichever handler was chosen, so mocked requests get the tracking header
  // and content type too.
  _httpClient = std::make_unique<HttpClient>(std::make_shared<MessageHandler>(_settings, std::move(inner)),
                                             transport.Timeout);
}

void UMSClient::SetDefaultHeaders(const std::string& platform, const std::string& currentVersion,
                                  const std::string& deviceID) {
  _httpClient->AddDefaultHeader(CommonHeaders::kPlatformHeader, platform);
  _httpClient->AddDefaultHeader(CommonHeaders::kAppVersionHeader, currentVersion);
  _httpClient->AddDefaultHeader(CommonHeaders::kDeviceIdHeader, deviceID);
}

Foundation::JsonSerializerOptions UMSClient::SharedOptions() { return Foundation::CommonJsonSerializerOptions::JsonSerializerOptions(); }

// --- Tokens ---

std::optional<std::string> UMSClient::AppAccessToken() const {
  // The caller gets a copy made under the lock, which stays valid when another thread replaces the
  // tokens.
  std::lock_guard lock(_mutex);
  return _appAccessToken;
}

std::optional<std::string> UMSClient::CurrentRefreshToken() const {
  std::lock_guard lock(_mutex);
  return _refreshToken;
}

Task<void> UMSClient::SetTokens(std::optional<std::string> refreshToken, std::optional<std::string> accessToken) {
  // The captured pointer keeps the client alive until the pool work has ended, even if the caller
  // drops its last reference.
  auto self = shared_from_this();
  return RunOnThreadPool([self, refreshToken, accessToken] { self->SetTokensSync(refreshToken, accessToken); });
}

void UMSClient::SetTokensSync(std::optional<std::string> refreshToken, std::optional<std::string> accessToken) {
  // This lock is held until the settings are written, so that writers store tokens in the order in
  // which they changed memory; without it an older token could be stored over a newer one. _mutex
  // covers just the assignment, so readers do not wait for the encryption.
  std::lock_guard write(_tokenWriteMutex);
  {
    std::lock_guard lock(_mutex);
    _refreshToken = refreshToken;
    _appAccessToken = std::move(accessToken);
  }
  // The access token is not stored. A new client therefore starts without one and obtains it
  // through a sign-in or a refresh.
  auto protectedToken = WaitSync(Foundation::EncryptionHelper::EncryptAsync(std::move(refreshToken)));
  Preferences::SetValue(*_settings, UMSClientKeys::kUserRefreshTokenKey, protectedToken);
}

// Leaves _appAccessToken alone, unlike SetTokensSync, but takes the same two locks so that the two
// writers cannot interleave.
void UMSClient::StoreRefreshTokenSync(std::optional<std::string> refreshToken) {
  std::lock_guard write(_tokenWriteMutex);
  {
    std::lock_guard lock(_mutex);
    _refreshToken = refreshToken;
  }
  auto protectedToken = WaitSync(Foundation::EncryptionHelper::EncryptAsync(std::move(refreshToken)));
  Preferences::SetValue(*_settings, UMSClientKeys::kUserRefreshTokenKey, protectedToken);
}

// --- Sending (worker threads) ---

HttpResponseMessage UMSClient::SendWithRetry(const std::function<HttpResponseMessage()>& attempt) const {
  // There is one wait per retry, so five retries allow six attempts: failures at retry 0 to 4
  // sleep, and the one at retry 5 is rethrown. In test mode one retry allows two attempts.
  auto waits = DecorrelatedJitterBackoffV2(_medianFirstRetryDelay, _retryCount, _random);
  for (std::size_t retry = 0;; ++retry) {
    // Handlers are tried in order, so the cases that must not be repeated stand before the general
    // one. A response that attempt() returns ends the loop whatever its status; only exceptions
    // lead to another try.
    try {
      return attempt();
    } catch (const SessionRefreshException&) {
      throw;  // the refresh has retried its own transport already
    } catch (const HttpResponseTooLargeException&) {
      throw;  // another attempt would fetch the same answer
    } catch (const HttpRequestException&) {
      if (retry >= waits.size()) throw;
      _wait(waits[retry]);
    }
  }
}

void UMSClient::SendSync(const UMSRequest& request, const Parser& parse) {
  // Thrown outside the try block, so a missing service is not tracked as a failed request.
  if (!_isServiceAvailable) throw ServiceNotAvailableException();
  const std::string kind = "UMS";
  try {
    HttpResponseMessage response = SendWithRetry([&] { return _httpClient->Send(request.Build()); });
    CheckForFailure(kind, request.Method, request.RequestUri, response);
    // Parsing happens after the retry loop, so an unreadable answer is not requested again.
    ParseAnswer(parse, response);
  } catch (const HttpRequestException& failure) {
    TrackHttpFailed(kind, failure, request.Method, request.RequestUri, failure.StatusCode());
    throw;
  }
}

void UMSClient::SendAuthenticatedSync(UMSRequest request, const Parser& parse) {
  if (!_isServiceAvailable) throw ServiceNotAvailableException();
  std::optional<PendingRefresh> pending;
  {
    // The shared future is copied under the lock and waited for outside it. The refreshing thread
    // needs _mutex to store its tokens and remove its entry, so waiting with the lock held would
    // block both threads.
    std::lock_guard lock(_mutex);
    if (auto found = _pendingTokenRefreshes.find(Audience::app); found != _pendingTokenRefreshes.end())
      pending = found->second;
  }
  if (pending) pending->get();  // a failed refresh fails this send before anything is sent

  const std::string kind = "UMS-authenticated";
  try {
    HttpResponseMessage response = SendWithRetry([&] { return SendWithTokenRefresh(request); });
    CheckForFailure(kind, request.Method, request.RequestUri, response);
    ParseAnswer(parse, response);
  } catch (const SessionRefreshException&) {
    throw;  // the refresh has tracked its own failure
  } catch (const HttpRequestException& failure) {
    TrackHttpFailed(kind, failure, request.Method, request.RequestUri, failure.StatusCode());
    throw;
  }
}

// Sends with the current access token, and after a 401 refreshes once and sends again. If the
// second answer is also 401, the access token is dropped, the refresh token is kept, and a bare
// 401 is returned in place of the service's answer.
HttpResponseMessage UMSClient::SendWithTokenRefresh(UMSRequest& request) {
  auto send = [&] {
    // Read anew for each send, so the second one carries the token that the refresh stored.
    request.WithToken(AppAccessToken());
    return _httpClient->Send(request.Build());
  };
  HttpResponseMessage response = send();
  if (response.StatusCode != 401) return response;

  RefreshOutcome refreshed = RefreshTokens(Audience::app);
  if (refreshed.TransportFailed) throw SessionRefreshException();
  response = send();
  if (response.StatusCode != 401) return response;

  SetTokensSync(CurrentRefreshToken(), std::nullopt);
  return *_unauthorizedResponse;
}

// Turns a JSON error into an exception that carries the status, for example for a 200 whose body
// is not JSON. Other exceptions from the parser pass through unchanged.
void UMSClient::ParseAnswer(const Parser& parse, const HttpResponseMessage& response) {
  try {
    parse(response.Content);
  } catch (const Foundation::JsonException&) {
    throw UnexpectedResponseException(response.StatusCode);
  }
}

// Runs one refresh at a time across all audiences, because each one sends the current refresh
// token and then replaces it. The first caller records a shared future and does the work. A caller
// for the same audience waits and takes that result; one for another audience waits, loops and
// then tries to start its own. For example, a sync call made during an app refresh sends its
// request after the app one has finished, with the new refresh token.
UMSClient::RefreshOutcome UMSClient::RefreshTokens(Audience audience) {
  // With no refresh token there is nothing to send, so the caller gets an empty outcome without a
  // request.
  if (!CurrentRefreshToken()) return {};
  for (;;) {
    std::unique_lock lock(_mutex);
    if (_pendingTokenRefreshes.empty()) {
      // Checked and recorded under one lock, so refreshes never overlap.
      std::promise<RefreshOutcome> promise;
      _pendingTokenRefreshes[audience] = promise.get_future().share();
      // RefreshTokenImpl takes _mutex itself, and other threads must be able to read the tokens
      // and find the pending entry while the request runs.
      lock.unlock();
      try {
        RefreshOutcome outcome = RefreshTokenImpl(audience);
        {
          // The entry is removed before the promise is fulfilled. In the other order, a waiter for
          // another audience could wake, loop and find the finished refresh still listed.
          std::lock_guard relock(_mutex);
          _pendingTokenRefreshes.erase(audience);
        }
        promise.set_value(outcome);
        return outcome;
      } catch (...) {
        {
          // If the entry stayed after a failure, later refreshes would join it and rethrow the
          // same old exception.
          std::lock_guard relock(_mutex);
          _pendingTokenRefreshes.erase(audience);
        }
        promise.set_exception(std::current_exception());
        throw;
      }
    }
    // Copied under the lock; the shared futures in the copy stay usable after the refreshing
    // thread erases its entry.
    auto running = _pendingTokenRefreshes;
#if KORVANE_INTERNAL_BUILD
    auto joined = _refreshJoinedForTesting;
#endif
    lock.unlock();
#if KORVANE_INTERNAL_BUILD
    // Called once the running refreshes are copied and before waiting for them, so a test can tell
    // that a second caller has joined. The lock is already released, so the observer may call back
    // into the client.
    if (joined) joined();
#endif
    for (auto& [_, refresh] : running) refresh.wait();
    for (auto& [_, refresh] : running) refresh.get();  // rethrows a failed refresh
    if (auto shared = running.find(audience); shared != running.end()) return shared->second.get();
  }
}

// Sends the refresh token as the bearer and names the audience in the body. An
// HttpRequestException becomes an outcome with TransportFailed set, after SendSync has retried and
// tracked it. Other exceptions go up to RefreshTokens, which passes them to the waiters as well.
UMSClient::RefreshOutcome UMSClient::RefreshTokenImpl(Audience audience) {
  UMSRequest request(HttpMethod::Post, _endpoints.RefreshToken());
  request.WithToken(CurrentRefreshToken())
      .WithRequestBody(Foundation::JsonSerializer::Serialize(
          TokenRefreshRequest{Foundation::EnumExtensions::GetEnumDescription(audience)}, SharedOptions()));
  try {
    std::optional<TokenRefreshResponse> reply;
    SendSync(request, [&](const std::optional<std::string>& body) {
      reply = ParseRecord<TokenRefreshResponse>(body, SharedOptions());
    });
    // A JSON null is treated as a default record, and its fields are stored below like those of a
    // real reply.
    if (!reply) reply.emplace();
    // Both branches replace the refresh token. The access token is kept in the client for the app
    // audience alone; for another audience it is just returned, so it cannot overwrite the app's
    // token.
    if (audience == Audience::app)
      SetTokensSync(reply->RefreshToken, reply->AccessToken);
    else
      StoreRefreshTokenSync(reply->RefreshToken);
    return {reply->AccessToken, false};
  } catch (const HttpRequestException&) {
    return {std::nullopt, true};
  }
}

// Returns quietly on a success status. Otherwise it tracks the failure with a shortened body, then
// throws an exception holding the status, the parsed error if there is one, and the full body.
void UMSClient::CheckForFailure(const std::string& sessionName, HttpMethod method, const std::string& requestUri,
                                const HttpResponseMessage& response) const {
  if (response.IsSuccessStatusCode()) return;
  std::string body = response.Content.value_or(std::string());
  std::optional<ErrorResponse> error;
  // A failure body need not be JSON, as with a gateway's HTML page. The error then stays empty,
  // and the status and raw body still reach the caller.
  try {
    error = Foundation::JsonSerializer::Deserialize<ErrorResponse>(body, SharedOptions());
  } catch (const Foundation::JsonException&) {
  }
  Analytics::AnalyticsHelper::TrackEvent(Analytics::HTTPRequestFailed(
      sessionName, Capped(body, kMaxTrackedErrorLength), ToEventMethod(method), WithoutQuery(requestUri),
      static_cast<std::int64_t>(response.StatusCode)));
  throw KorvaErrorResponseException(response.StatusCode, std::move(error), body);
}

void UMSClient::TrackHttpFailed(const std::string& context, const HttpRequestException& exception, HttpMethod method,
                                const std::string& url, std::optional<int> code) const {
  std::string error = exception.what();
  if (exception.InnerMessage()) error += "(" + *exception.InnerMessage() + ")";
  // Stays unset when the exception carries no status, so the event does not report a number that
  // was not received.
  std::optional<std::int64_t> status;
  if (code) status = *code;
  Analytics::AnalyticsHelper::TrackEvent(Analytics::HTTPRequestFailed(
      context, Capped(std::move(error), kMaxTrackedErrorLength), ToEventMethod(method), WithoutQuery(url), status));
}

// --- Service operations ---

Task<std::optional<AuthorizationTokenResponse>> UMSClient::LoginWithOAuth(std::int64_t id, std::string code,
                                                                           std::string codeVerifier) {
  auto self = shared_from_this();
  UMSRequest request(HttpMethod::Get, _endpoints.App(id, code, codeVerifier));
  return RunOnThreadPool([self, request]() -> std::optional<AuthorizationTokenResponse> {
    try {
      std::optional<AuthorizationTokenResponse> reply;
      self->SendSync(request, [&](const std::optional<std::string>& body) {
        reply = ParseRecord<AuthorizationTokenResponse>(body, SharedOptions());
      });
      // Stored before the reply is returned, so the caller can make authenticated requests as soon
      // as it has the reply. A JSON null leaves the existing tokens in place.
      if (reply) self->SetTokensSync(reply->RefreshToken, reply->AccessToken);
      return reply;
    } catch (const HttpRequestException&) {
      return std::nullopt;
    }
  });
}

Task<std::optional<ProfileResponse>> UMSClient::GetProfile() {
  auto self = shared_from_this();
  UMSRequest request(HttpMethod::Get, _endpoints.ProfileWithDevice());
  return RunOnThreadPool([self, request]() -> std::optional<ProfileResponse> {
    try {
      std::optional<ProfileResponse> reply;
      self->SendAuthenticatedSync(request, [&](const std::optional<std::string>& body) {
        reply = ParseRecord<ProfileResponse>(body, SharedOptions());
      });
      return reply;
    } catch (const HttpRequestException&) {
      // The caller sees the same empty result for a failed request as for a JSON null; the failure
      // itself has been tracked by then.
      return std::nullopt;
    }
  });
}

Task<std::optional<AppProperties>> UMSClient::PutAppProperties(std::string userId, AppProperties properties,
                                                               bool overrideStored) {
  auto self = shared_from_this();
  UMSRequest request(HttpMethod::Put, _endpoints.AppProperties(userId, overrideStored));
  // Serialised before the pool work starts, so the worker carries finished text and not the
  // properties object.
  request.WithRequestBody(properties.ToJsonText());
  return RunOnThreadPool([self, request]() -> std::optional<AppProperties> {
    try {
      std::optional<AppProperties> reply;
      self->SendAuthenticatedSync(request, [&](const std::optional<std::string>& body) {
        std::string text = body.value_or(std::string());
        // Just the exact text null counts as no record. A missing body becomes an empty string and
        // goes to the parser.
        if (text != "null") reply = AppProperties::FromJsonText(text);
      });
      return reply;
    } catch (const HttpRequestException&) {
      return std::nullopt;
    }
  });
}

Task<std::optional<AuthHandoffTokenResponse>> UMSClient::RequestAuthHandoffToken() {
  auto self = shared_from_this();
  UMSRequest request(HttpMethod::Post, _endpoints.Handoff());
  // This call carries the refresh token and not the access token, so it goes through SendSync, and
  // a 401 does not start a refresh. The token is the one held at the time of the call, not when
  // the worker runs.
  request.WithToken(CurrentRefreshToken());
  return RunOnThreadPool([self, request]() -> std::optional<AuthHandoffTokenResponse> {
    try {
      AuthHandoffTokenResponse reply;
      self->SendSync(request, [&](const std::optional<std::string>& body) {
        // A missing or null body leaves the default record, so a successful request gives a value
        // here, whereas a JSON null gives an empty result in the other operations.
        if (body && *body != "null") reply = Foundation::JsonSerializer::Deserialize<AuthHandoffTokenResponse>(*body, SharedOptions());
      });
      return reply;
    } catch (const HttpRequestException&) {
      return std::nullopt;
    }
  });
}

Task<void> UMSClient::LogOutCurrentUser() {
  auto self = shared_from_this();
  UMSRequest request(HttpMethod::Post, _endpoints.LogOut());
  request.WithToken(CurrentRefreshToken());
  return RunOnThreadPool([self, request] {
    // The two empty handlers fall through to the clearing at the end, so signing out succeeds for
    // the caller even when the service cannot be reached. Any other exception clears the tokens
    // first and is then passed on.
    try {
      self->SendSync(request, [](const std::optional<std::string>&) {});
    } catch (const HttpRequestException&) {
    } catch (const OperationCanceledException&) {
    } catch (...) {
      // A signed-out user keeps no credential, whatever the service answered.
      self->SetTokensSync(std::nullopt, std::nullopt);
      throw;
    }
    self->SetTokensSync(std::nullopt, std::nullopt);
  });
}

Task<std::optional<std::string>> UMSClient::GetSyncAccessToken() {
  auto self = shared_from_this();
  // The client does not keep the sync token, so each call starts a refresh or joins a running one.
  // The result is empty when there is no refresh token or the transport failed.
  return RunOnThreadPool([self] { return self->RefreshTokens(Audience::sync).AccessToken; });
}

#if KORVANE_INTERNAL_BUILD
void UMSClient::SetRefreshJoinedObserverForTesting(std::function<void()> observer) {
  std::lock_guard lock(_mutex);
  _refreshJoinedForTesting = std::move(observer);
}
#endif

#if KORVANE_INTERNAL_BUILD
// --- Mock mode ---

void UMSClient::AddTestHandler(const std::string& uri, HttpResponseMessage response, std::optional<std::int32_t> count) {
  std::lock_guard lock(_testResponsesMutex);
  // Answers for one address queue up in the order they were added, and HandleTests serves the one
  // at the front.
  _testResponses[uri].emplace_back(std::make_shared<const HttpResponseMessage>(std::move(response)), count);
}

std::optional<std::vector<UMSClient::TestResponse>> UMSClient::GetTestHandlers(const std::string& uri) const {
  std::lock_guard lock(_testResponsesMutex);
  auto found = _testResponses.find(uri);
  // An address whose answers are used up looks the same as one that was not registered, because
  // HandleTests removes its entry.
  if (found == _testResponses.end()) return std::nullopt;
  return found->second;
}

HttpResponseMessage UMSClient::HandleTests(const HttpRequestMessage& request) {
  std::lock_guard lock(_testResponsesMutex);
  auto found = _testResponses.find(request.RequestUri);
  if (found == _testResponses.end()) throw NoTestHandlerMatchFoundException();
  auto& list = found->second;
  TestResponse& first = list.front();
  // Held before the entry may be erased: after that the reference first is invalid, while this
  // pointer keeps the response alive for the return.
  std::shared_ptr<const HttpResponseMessage> response = first.Response;
  first.Use();
  if (!first.IsActive()) list.erase(list.begin());
  // Removing an emptied list keeps the rule that a listed address has at least one answer, which
  // list.front() above relies on.
  if (list.empty()) _testResponses.erase(found);
  return *response;
}
#endif

}  // namespace Korvane::Account
