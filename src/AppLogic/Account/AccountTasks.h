#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "AppLogic/Account/AccountStateHandler.h"
#include "AppLogic/Account/AppProperties.h"
#include "AppLogic/Account/AuthState.h"

// The account tasks: each wraps one exchange with the user service and turns its answer into
// account state and a small result. A timeout or an error answer becomes a result as listed per
// task; any other failure reaches the caller of AddTask.
namespace Korvane::Account {

// Opens a page of the account site already signed in (the token travels in the fragment).
class AuthHandoff : public AccountTask<std::optional<std::string>> {
public:
  AuthHandoff(std::string accountPageUrl, std::string redirectURL)
      : AccountTask(TaskType::AuthHandoff), _accountPageUrl(std::move(accountPageUrl)), _redirectURL(std::move(redirectURL)) {}
  Task<std::optional<std::string>> Run(std::shared_ptr<UMSClient> client, AccountStateHandler& handler) override;

private:
  std::string _accountPageUrl;
  std::string _redirectURL;
};

class GetProfile : public AccountTask<std::optional<AuthState>> {
public:
  GetProfile() : AccountTask(TaskType::GetProfile) {}
  Task<std::optional<AuthState>> Run(std::shared_ptr<UMSClient> client, AccountStateHandler& handler) override;
};

class GetSyncAccessToken : public AccountTask<std::optional<std::string>> {
public:
  GetSyncAccessToken() : AccountTask(TaskType::GetSyncAccessToken) {}
  Task<std::optional<std::string>> Run(std::shared_ptr<UMSClient> client, AccountStateHandler& handler) override;
};

class LoginWithOAuth : public AccountTask<std::optional<AuthState>> {
public:
  LoginWithOAuth(std::int64_t id, std::string code, std::string codeChallenge, AuthSource source)
      : AccountTask(TaskType::LoginWithOAuth), _id(id), _code(std::move(code)), _codeChallenge(std::move(codeChallenge)),
        _source(source) {}
  Task<std::optional<AuthState>> Run(std::shared_ptr<UMSClient> client, AccountStateHandler& handler) override;

private:
  std::int64_t _id;
  std::string _code;
  std::string _codeChallenge;
  AuthSource _source;
};

class Logout : public AccountTask<std::monostate> {
public:
  Logout() : AccountTask(TaskType::Logout) {}
  Task<std::monostate> Run(std::shared_ptr<UMSClient> client, AccountStateHandler& handler) override;
};

class SyncAppProperties : public AccountTask<std::optional<AppProperties>> {
public:
  SyncAppProperties() : AccountTask(TaskType::SyncAppProperties) {}
  Task<std::optional<AppProperties>> Run(std::shared_ptr<UMSClient> client, AccountStateHandler& handler) override;
};

}  // namespace Korvane::Account
