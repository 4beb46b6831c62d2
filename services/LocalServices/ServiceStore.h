#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

struct sqlite3;

namespace Korvane::LocalServices {

struct User {
  std::int64_t Id = 0;
  std::string Email;
  std::string Name;
  std::int64_t CreatedAt = 0;
};

// Why a sign-in code, a token or a form was refused.
enum class Refusal {
  UnknownCode,
  CodeUsed,
  CodeExpired,
  WrongUser,
  VerifierMismatch,
  InvalidToken,
  UnknownUser,
};

struct TokenPair {
  std::string RefreshToken;
  std::string AccessToken;
};

struct SignIn {
  User Account;
  TokenPair Tokens;
};

// The state of the local services in one SQLite database: accounts with their slow password
// hashes and app properties, sign-in codes, refresh and access tokens, hand-off tokens, browser
// sessions and anti-forgery tokens. Every token is random and kept only as its hash. All methods
// are thread-safe; times are seconds of the given clock.
class ServiceStore {
public:
  using Clock = std::function<std::int64_t()>;

  static constexpr std::int64_t kCodeLifetime = 5 * 60;
  static constexpr std::int64_t kAccessTokenLifetime = 60 * 60;
  static constexpr std::int64_t kRefreshTokenLifetime = 90 * 24 * 60 * 60;
  static constexpr std::int64_t kHandoffLifetime = 2 * 60;
  static constexpr std::int64_t kFormTokenLifetime = 60 * 60;
  static constexpr std::int64_t kBrowserSessionLifetime = 24 * 60 * 60;
  static constexpr std::int64_t kMaxFormTokens = 10'000;

  // Opens or creates the database (owner-only permissions). Throws std::runtime_error.
  ServiceStore(const std::filesystem::path& file, Clock clock);
  ~ServiceStore();
  ServiceStore(const ServiceStore&) = delete;
  ServiceStore& operator=(const ServiceStore&) = delete;

  // None when the address is taken. `passwordHash` is the slow hash, made outside the lock.
  std::optional<User> CreateUser(const std::string& email, const std::string& name, const std::string& passwordHash);
  // The user and the stored password hash.
  std::optional<std::pair<User, std::string>> FindUserByEmail(const std::string& email);
  std::optional<User> FindUser(std::int64_t id);

  // A one-time code for `challenge`, answered to the application through its return address.
  std::string IssueCode(std::int64_t userId, const std::string& challenge);
  // The code exchange: once per code, within its lifetime, for its own user, only with the
  // verifier whose S256 hash is the challenge. Any attempt uses the code up.
  std::variant<SignIn, Refusal> ExchangeCode(std::int64_t userId, const std::string& code, const std::string& verifier,
                                             const std::string& deviceId);
  // Rotation: the old refresh token stops working; the new pair belongs to the same sign-in.
  std::variant<TokenPair, Refusal> Refresh(const std::string& refreshToken, const std::string& audience);
  // Ends the sign-in of the refresh token with all its tokens.
  bool LogOut(const std::string& refreshToken);
  std::optional<std::string> IssueHandoff(const std::string& refreshToken);
  std::optional<std::int64_t> RedeemHandoff(const std::string& token);

  // The user of a live access token of `audience`.
  std::optional<User> UserOfAccessToken(const std::string& accessToken, const std::string& audience);

  std::optional<nlohmann::json> AppProperties(std::int64_t userId);
  void SetAppProperties(std::int64_t userId, const nlohmann::json& properties);

  std::string CreateBrowserSession(std::int64_t userId);
  std::optional<User> UserOfBrowserSession(const std::string& token);
  void EndBrowserSession(const std::string& token);

  std::string IssueFormToken();
  bool ConsumeFormToken(const std::string& token);

  // The public key of the crash-report address, made once per data folder.
  std::string CrashReportKey();

private:
  void Execute(const char* sql);
  TokenPair IssueTokens(std::int64_t signInId, const std::string& audience, std::int64_t now);
  std::optional<User> LoadUser(std::int64_t id);

  Clock _clock;
  std::mutex _mutex;
  sqlite3* _db = nullptr;
};

}  // namespace Korvane::LocalServices
