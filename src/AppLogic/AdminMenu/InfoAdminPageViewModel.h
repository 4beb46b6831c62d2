#pragma once

#include <memory>
#include <optional>
#include <string>

#include "AppLogic/Account/LoginUser.h"
#include "AppLogic/AdminMenu/AdminMenuHost.h"
#include "AppLogic/Foundation/BindableBase.h"
#include "Core/Event.h"
#include "Core/Task.h"

namespace Korvane::AdminMenu {

// The info page: the analytics tracking id and the signed-in user, and signing out.
class InfoAdminPageViewModel : public Foundation::BindableBase, public std::enable_shared_from_this<InfoAdminPageViewModel> {
public:
  explicit InfoAdminPageViewModel(AdminMenuHost host = {});

  std::optional<std::string> TrackingID() const;
  std::optional<std::string> UserID() const;
  std::optional<std::string> UserEmail() const;

  // Follows sign-in and sign-out without telling the page: it shows what it read when it opened.
  void OnLoggedInUserChange(std::shared_ptr<const Account::LoginUser> user) { _currentLoginUser = std::move(user); }

  // Asks first: signing out drops the user's local tokens.
  FireAndForget LogOutUser();

private:
  std::shared_ptr<const Account::LoginUser> _currentLoginUser;
  AdminMenuHost _host;
  Subscription _loginUserChanged;
};

}  // namespace Korvane::AdminMenu
