/*
 * Holds the signed-in user and follows the account manager's changes, so the id and email come
 * from the held record while the tracking id is asked for on each call. The constructor takes the
 * current user and then subscribes; without an account manager it does neither, and the user's
 * values are empty. LogOutUser leaves the held record to the subscription.
 */
#include "AppLogic/AdminMenu/InfoAdminPageViewModel.h"

#include <exception>

#include "AppLogic/Account/AccountManager.h"
#include "AppLogic/Analytics/AnalyticsHelper.h"

namespace Korvane::AdminMenu {

InfoAdminPageViewModel::InfoAdminPageViewModel(AdminMenuHost host) : _host(std::move(host)) {
  if (auto account = Account::AccountManager::Instance()) {
    _currentLoginUser = account->CurrentUser();
    // The handler captures a bare `this`, so it relies on the subscription member ending with this
    // object.
    _loginUserChanged = account->LoginUserChanged.Subscribe(
        [this](std::shared_ptr<const Account::LoginUser> user) { OnLoggedInUserChange(std::move(user)); });
  }
}

std::optional<std::string> InfoAdminPageViewModel::TrackingID() const { return Analytics::AnalyticsHelper::TrackingID(); }

std::optional<std::string> InfoAdminPageViewModel::UserID() const {
  return _currentLoginUser ? std::optional(_currentLoginUser->UserID) : std::nullopt;
}

std::optional<std::string> InfoAdminPageViewModel::UserEmail() const {
  return _currentLoginUser ? std::optional(_currentLoginUser->UserEmail) : std::nullopt;
}

FireAndForget InfoAdminPageViewModel::LogOutUser() {
  // Keeps the object alive while the question and the sign-out are awaited.
  auto self = shared_from_this();
  if (!_currentLoginUser) co_return;
  const bool confirmed = co_await _host.Ask("AdminMenu.Info.logout.confirm.title", "AdminMenu.Info.logout.confirm.message",
                                            "AdminMenu.Info.logout.confirm.action");
  if (!confirmed) co_return;
  auto account = Account::AccountManager::Instance();
  if (!account) co_return;
  try {
    co_await account->LogOutCurrentUser();
  } catch (const std::exception&) {
    // The service may not answer; the local sign-out has happened by then, and nothing here can
    // tell more than the account's own state.
  }
}

}  // namespace Korvane::AdminMenu
