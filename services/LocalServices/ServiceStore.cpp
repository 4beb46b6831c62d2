/*
 * Keeps accounts and sign-in state in SQLite and hands out the secrets that prove them. A sign-in
 * starts as a one-time code from IssueCode; ExchangeCode turns it into a sign_ins row with a
 * refresh and an access token, Refresh rotates that pair, and IssueHandoff with RedeemHandoff
 * carry the sign-in to a user id. Tables store TokenHash of each token, so a lookup hashes what
 * the caller presents and the plain text exists only in the return value. Public methods take the
 * one non-recursive mutex; the private LoadUser and IssueTokens expect it to be held already and
 * must not lock it again.
 */
#include "ServiceStore.h"

#include <stdexcept>

#include "Crypto.h"
#include "Sqlite.h"

namespace Korvane::LocalServices {

using Sqlite::Statement;
using Sqlite::Transaction;

namespace {

// Deleting a sign_ins row cascades to its refresh, access and hand-off tokens; deleting a user
// cascades to codes, sign-ins and browser sessions. Form tokens belong to no user. IF NOT EXISTS
// leaves an existing table as it is, so a changed column needs its own migration step in the
// constructor.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS users(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  email TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  password_hash TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  app_properties TEXT);
CREATE TABLE IF NOT EXISTS auth_codes(
  code_hash TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  challenge TEXT NOT NULL,
  expires_at INTEGER NOT NULL,
  used INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS sign_ins(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  device_id TEXT NOT NULL,
  created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS refresh_tokens(
  token_hash TEXT PRIMARY KEY,
  sign_in_id INTEGER NOT NULL REFERENCES sign_ins(id) ON DELETE CASCADE,
  expires_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS access_tokens(
  token_hash TEXT PRIMARY KEY,
  sign_in_id INTEGER NOT NULL REFERENCES sign_ins(id) ON DELETE CASCADE,
  audience TEXT NOT NULL,
  expires_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS handoff_tokens(
  token_hash TEXT PRIMARY KEY,
  sign_in_id INTEGER NOT NULL REFERENCES sign_ins(id) ON DELETE CASCADE,
  expires_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS browser_sessions(
  token_hash TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  expires_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS form_tokens(
  token_hash TEXT PRIMARY KEY,
  expires_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS settings(
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL);
)sql";

}  // namespace

// The destructor does not run when a constructor throws, so the catch block must close the handle
// itself.
ServiceStore::ServiceStore(const std::filesystem::path& file, Clock clock) : _clock(std::move(clock)) {
  _db = Sqlite::Open(file);
  try {
    // SQLite enforces foreign keys per connection and by default not at all; without this line the
    // cascades that LogOut depends on would do nothing.
    Execute("PRAGMA foreign_keys=ON");
    // Hand-off tokens used to belong to the user, not the sign-in; they live two minutes.
    bool userBoundHandoffs = false;
    {
      // The inner scope finalizes this SELECT before the DROP below, which SQLite refuses while a
      // statement of the same connection is still reading.
      Statement columns(_db, "SELECT 1 FROM pragma_table_info('handoff_tokens') WHERE name = 'user_id'");
      userBoundHandoffs = columns.Step();
    }
    if (userBoundHandoffs) Execute("DROP TABLE handoff_tokens");
    // Runs after the DROP, so that the hand-off table is made again with its sign_in_id column.
    Execute(kSchema);
  } catch (...) {
    sqlite3_close(_db);
    throw;
  }
}

ServiceStore::~ServiceStore() { sqlite3_close(_db); }

void ServiceStore::Execute(const char* sql) { Sqlite::Execute(_db, sql); }

// The caller holds the mutex. Column order here must match the field order of User, as it must in
// FindUserByEmail.
std::optional<User> ServiceStore::LoadUser(std::int64_t id) {
  Statement select(_db, "SELECT id, email, name, created_at FROM users WHERE id = ?");
  select.Bind(1, id);
  if (!select.Step()) return std::nullopt;
  return User{select.Int(0), select.Text(1), select.Text(2), select.Int(3)};
}

// The UNIQUE email column decides whether an address is taken, so no earlier lookup is needed that
// another caller could overtake. The comparison is SQLite's default, byte by byte: addresses that
// differ in case are two accounts.
std::optional<User> ServiceStore::CreateUser(const std::string& email, const std::string& name,
                                             const std::string& passwordHash) {
  std::lock_guard lock(_mutex);
  Statement insert(_db, "INSERT OR IGNORE INTO users(email, name, password_hash, created_at) VALUES(?, ?, ?, ?)");
  insert.Bind(1, email).Bind(2, name).Bind(3, passwordHash).Bind(4, _clock());
  insert.Run();
  // OR IGNORE turns a duplicate into zero changed rows instead of an error. This count and the row
  // id below belong to the connection, so both must be read before the lock is released.
  if (sqlite3_changes(_db) == 0) return std::nullopt;
  return LoadUser(sqlite3_last_insert_rowid(_db));
}

std::optional<std::pair<User, std::string>> ServiceStore::FindUserByEmail(const std::string& email) {
  std::lock_guard lock(_mutex);
  Statement select(_db, "SELECT id, email, name, created_at, password_hash FROM users WHERE email = ?");
  select.Bind(1, email);
  if (!select.Step()) return std::nullopt;
  return std::pair{User{select.Int(0), select.Text(1), select.Text(2), select.Int(3)}, select.Text(4)};
}

std::optional<User> ServiceStore::FindUser(std::int64_t id) {
  std::lock_guard lock(_mutex);
  return LoadUser(id);
}

// Old codes are deleted only one further lifetime after they expire. A code issued at 1000 expires
// at 1300 and its row outlasts clean-ups up to 1600, so a late or repeated exchange is still told
// CodeExpired or CodeUsed rather than UnknownCode.
std::string ServiceStore::IssueCode(std::int64_t userId, const std::string& challenge) {
  std::lock_guard lock(_mutex);
  const std::int64_t now = _clock();
  // Used and expired codes are of no further use; keep the table small.
  Statement(_db, "DELETE FROM auth_codes WHERE expires_at < ?").Bind(1, now - kCodeLifetime).Run();
  std::string code = RandomToken();
  Statement insert(_db, "INSERT INTO auth_codes(code_hash, user_id, challenge, expires_at) VALUES(?, ?, ?, ?)");
  insert.Bind(1, TokenHash(code)).Bind(2, userId).Bind(3, challenge).Bind(4, now + kCodeLifetime).Run();
  return code;
}

// The caller holds the mutex and an open transaction, so the pair is stored whole or not at all.
// Access tokens for another audience of the same sign-in survive: a refresh for "sync" leaves the
// "app" token working.
TokenPair ServiceStore::IssueTokens(std::int64_t signInId, const std::string& audience, std::int64_t now) {
  TokenPair tokens{RandomToken(), RandomToken()};
  Statement(_db, "INSERT INTO refresh_tokens(token_hash, sign_in_id, expires_at) VALUES(?, ?, ?)")
      .Bind(1, TokenHash(tokens.RefreshToken))
      .Bind(2, signInId)
      .Bind(3, now + kRefreshTokenLifetime)
      .Run();
  // One live access token per sign-in and audience: a rotation ends the one it replaces.
  Statement(_db, "DELETE FROM access_tokens WHERE expires_at <= ? OR (sign_in_id = ? AND audience = ?)")
      .Bind(1, now)
      .Bind(2, signInId)
      .Bind(3, audience)
      .Run();
  Statement(_db, "INSERT INTO access_tokens(token_hash, sign_in_id, audience, expires_at) VALUES(?, ?, ?, ?)")
      .Bind(1, TokenHash(tokens.AccessToken))
      .Bind(2, signInId)
      .Bind(3, audience)
      .Bind(4, now + kAccessTokenLifetime)
      .Run();
  return tokens;
}

// Checks run from the code itself to its owner and then the verifier, and the first that fails
// names the refusal. Nothing about a sign-in is written until all have passed.
std::variant<SignIn, Refusal> ServiceStore::ExchangeCode(std::int64_t userId, const std::string& code,
                                                         const std::string& verifier, const std::string& deviceId) {
  std::lock_guard lock(_mutex);
  const std::int64_t now = _clock();
  Statement select(_db, "SELECT user_id, challenge, expires_at, used FROM auth_codes WHERE code_hash = ?");
  const std::string hash = TokenHash(code);
  select.Bind(1, hash);
  if (!select.Step()) return Refusal::UnknownCode;
  const std::int64_t codeUser = select.Int(0);
  const std::string challenge = select.Text(1);
  const std::int64_t expiresAt = select.Int(2);
  const bool used = select.Int(3) != 0;
  if (used) return Refusal::CodeUsed;
  // Runs before the remaining checks and outside the transaction below, so neither a refusal nor a
  // rolled-back sign-in makes the code usable again.
  Statement(_db, "UPDATE auth_codes SET used = 1 WHERE code_hash = ?").Bind(1, hash).Run();
  // The end is exclusive: a code issued at 1000 works at 1299 and is refused at 1300.
  if (now >= expiresAt) return Refusal::CodeExpired;
  if (codeUser != userId) return Refusal::WrongUser;
  if (!ConstantTimeEquals(S256Challenge(verifier), challenge)) return Refusal::VerifierMismatch;
  auto user = LoadUser(userId);
  if (!user) return Refusal::UnknownUser;

  // Joins the sign-in and its first tokens: if storing a token throws, the sign_ins row is rolled
  // back too.
  Transaction transaction(_db);
  Statement(_db, "INSERT INTO sign_ins(user_id, device_id, created_at) VALUES(?, ?, ?)")
      .Bind(1, userId)
      .Bind(2, deviceId)
      .Bind(3, now)
      .Run();
  SignIn signIn{*user, IssueTokens(sqlite3_last_insert_rowid(_db), "app", now)};
  transaction.Commit();
  return signIn;
}

// Unknown and expired tokens get the same InvalidToken. Deleting the old token and storing the new
// pair share one transaction, so a failure in between leaves the old token valid instead of ending
// the sign-in.
std::variant<TokenPair, Refusal> ServiceStore::Refresh(const std::string& refreshToken, const std::string& audience) {
  std::lock_guard lock(_mutex);
  const std::int64_t now = _clock();
  Transaction transaction(_db);
  const std::string hash = TokenHash(refreshToken);
  Statement select(_db, "SELECT sign_in_id, expires_at FROM refresh_tokens WHERE token_hash = ?");
  select.Bind(1, hash);
  if (!select.Step() || select.Int(1) <= now) return Refusal::InvalidToken;
  const std::int64_t signInId = select.Int(0);
  Statement(_db, "DELETE FROM refresh_tokens WHERE token_hash = ?").Bind(1, hash).Run();
  TokenPair tokens = IssueTokens(signInId, audience, now);
  transaction.Commit();
  return tokens;
}

// False when the token is unknown or expired, and nothing is deleted then. Browser sessions hang
// on the user, not on the sign-in, so they outlive this call.
bool ServiceStore::LogOut(const std::string& refreshToken) {
  std::lock_guard lock(_mutex);
  Statement select(_db, "SELECT sign_in_id FROM refresh_tokens WHERE token_hash = ? AND expires_at > ?");
  select.Bind(1, TokenHash(refreshToken)).Bind(2, _clock());
  if (!select.Step()) return false;
  // The sign-in's refresh and access tokens go with it.
  Statement(_db, "DELETE FROM sign_ins WHERE id = ?").Bind(1, select.Int(0)).Run();
  return true;
}

// The refresh token is only checked, not used up, so the application stays signed in. None when it
// is unknown or expired.
std::optional<std::string> ServiceStore::IssueHandoff(const std::string& refreshToken) {
  std::lock_guard lock(_mutex);
  const std::int64_t now = _clock();
  Statement select(_db, "SELECT sign_in_id FROM refresh_tokens WHERE token_hash = ? AND expires_at > ?");
  select.Bind(1, TokenHash(refreshToken)).Bind(2, now);
  if (!select.Step()) return std::nullopt;
  Statement(_db, "DELETE FROM handoff_tokens WHERE expires_at <= ?").Bind(1, now).Run();
  std::string token = RandomToken();
  // Bound to the sign-in: signing out ends it with the other tokens.
  Statement(_db, "INSERT INTO handoff_tokens(token_hash, sign_in_id, expires_at) VALUES(?, ?, ?)")
      .Bind(1, TokenHash(token))
      .Bind(2, select.Int(0))
      .Bind(3, now + kHandoffLifetime)
      .Run();
  return token;
}

// The row is deleted before its expiry is acted on, so a token works at most once and an expired
// one is cleared by the attempt. The join yields the user, as the token itself knows only its
// sign-in.
std::optional<std::int64_t> ServiceStore::RedeemHandoff(const std::string& token) {
  std::lock_guard lock(_mutex);
  const std::string hash = TokenHash(token);
  Statement select(_db,
                   "SELECT s.user_id, h.expires_at FROM handoff_tokens h JOIN sign_ins s ON s.id = h.sign_in_id "
                   "WHERE h.token_hash = ?");
  select.Bind(1, hash);
  if (!select.Step()) return std::nullopt;
  const std::int64_t userId = select.Int(0);
  const bool live = select.Int(1) > _clock();
  Statement(_db, "DELETE FROM handoff_tokens WHERE token_hash = ?").Bind(1, hash).Run();
  if (!live) return std::nullopt;
  return userId;
}

// The audience is part of the match, so a token issued for "app" finds nothing when asked for as
// "sync".
std::optional<User> ServiceStore::UserOfAccessToken(const std::string& accessToken, const std::string& audience) {
  std::lock_guard lock(_mutex);
  Statement select(_db,
                   "SELECT s.user_id FROM access_tokens a JOIN sign_ins s ON s.id = a.sign_in_id "
                   "WHERE a.token_hash = ? AND a.audience = ? AND a.expires_at > ?");
  select.Bind(1, TokenHash(accessToken)).Bind(2, audience).Bind(3, _clock());
  if (!select.Step()) return std::nullopt;
  return LoadUser(select.Int(0));
}

// None for an unknown user, for properties never set, and for stored text that is not a JSON
// object. Parsing without exceptions gives a discarded value on bad text, which fails the
// is_object test as well.
std::optional<nlohmann::json> ServiceStore::AppProperties(std::int64_t userId) {
  std::lock_guard lock(_mutex);
  Statement select(_db, "SELECT app_properties FROM users WHERE id = ?");
  select.Bind(1, userId);
  if (!select.Step() || select.IsNull(0)) return std::nullopt;
  auto stored = nlohmann::json::parse(select.Text(0), nullptr, /*allow_exceptions=*/false);
  if (!stored.is_object()) return std::nullopt;
  return stored;
}

// Replaces the stored object whole; merging is up to the caller. An unknown user id changes no row
// and raises no error.
void ServiceStore::SetAppProperties(std::int64_t userId, const nlohmann::json& properties) {
  std::lock_guard lock(_mutex);
  Statement(_db, "UPDATE users SET app_properties = ? WHERE id = ?").Bind(1, properties.dump()).Bind(2, userId).Run();
}

// Expired sessions are cleared here, when a new one is made; lookups merely ignore them.
std::string ServiceStore::CreateBrowserSession(std::int64_t userId) {
  std::lock_guard lock(_mutex);
  const std::int64_t now = _clock();
  Statement(_db, "DELETE FROM browser_sessions WHERE expires_at <= ?").Bind(1, now).Run();
  std::string token = RandomToken();
  Statement(_db, "INSERT INTO browser_sessions(token_hash, user_id, expires_at) VALUES(?, ?, ?)")
      .Bind(1, TokenHash(token))
      .Bind(2, userId)
      .Bind(3, now + kBrowserSessionLifetime)
      .Run();
  return token;
}

std::optional<User> ServiceStore::UserOfBrowserSession(const std::string& token) {
  std::lock_guard lock(_mutex);
  Statement select(_db, "SELECT user_id FROM browser_sessions WHERE token_hash = ? AND expires_at > ?");
  select.Bind(1, TokenHash(token)).Bind(2, _clock());
  if (!select.Step()) return std::nullopt;
  return LoadUser(select.Int(0));
}

void ServiceStore::EndBrowserSession(const std::string& token) {
  std::lock_guard lock(_mutex);
  Statement(_db, "DELETE FROM browser_sessions WHERE token_hash = ?").Bind(1, TokenHash(token)).Run();
}

// The trim keeps the 9,999 tokens that expire last, so with the new one the table holds at most
// 10,000. LIMIT -1 means no limit and is there because SQLite takes OFFSET only after a LIMIT.
std::string ServiceStore::IssueFormToken() {
  std::lock_guard lock(_mutex);
  const std::int64_t now = _clock();
  Statement(_db, "DELETE FROM form_tokens WHERE expires_at <= ?").Bind(1, now).Run();
  // Bounded: a flood of page loads drops the oldest forms, never grows the file without end.
  Statement(_db,
            "DELETE FROM form_tokens WHERE token_hash IN (SELECT token_hash FROM form_tokens "
            "ORDER BY expires_at DESC LIMIT -1 OFFSET ?)")
      .Bind(1, kMaxFormTokens - 1)
      .Run();
  std::string token = RandomToken();
  Statement(_db, "INSERT INTO form_tokens(token_hash, expires_at) VALUES(?, ?)")
      .Bind(1, TokenHash(token))
      .Bind(2, now + kFormTokenLifetime)
      .Run();
  return token;
}

// One DELETE both checks and spends the token, so a form sent twice succeeds once. The changed-row
// count is read under the same lock, before another statement can overwrite it.
bool ServiceStore::ConsumeFormToken(const std::string& token) {
  std::lock_guard lock(_mutex);
  Statement(_db, "DELETE FROM form_tokens WHERE token_hash = ? AND expires_at > ?")
      .Bind(1, TokenHash(token))
      .Bind(2, _clock())
      .Run();
  return sqlite3_changes(_db) == 1;
}

// Stored as plain text, unlike the tokens, because the same key must be given back on later calls
// and after a restart.
std::string ServiceStore::CrashReportKey() {
  std::lock_guard lock(_mutex);
  Statement select(_db, "SELECT value FROM settings WHERE key = 'crashReportKey'");
  if (select.Step()) return select.Text(0);
  std::string key = RandomHex(16);
  Statement(_db, "INSERT INTO settings(key, value) VALUES('crashReportKey', ?)").Bind(1, key).Run();
  return key;
}

}  // namespace Korvane::LocalServices
