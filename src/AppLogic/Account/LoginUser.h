#pragma once

#include <optional>
#include <string>

#include "AppLogic/Account/UMSRecords.h"

namespace Korvane::Account {

// The signed-in user; replaced as a whole on every change.
struct LoginUser {
  LoginUser(std::string userID, std::string userEmail) : UserID(std::move(userID)), UserEmail(std::move(userEmail)) {}

  std::string UserID;
  std::string UserEmail;
  std::optional<Account::SyncPermissions> SyncPermissions;
  bool IterativeSnapshotFeatureFlag = false;
};

}  // namespace Korvane::Account
