#pragma once

#include <memory>
#include <optional>
#include <string>

#include "AppLogic/Account/LoginUser.h"
#include "Core/Event.h"
#include "Core/Task.h"
#include "ModelCore/MTProjectID.h"
#include "ModelCore/MTProjectStorage.h"

namespace Korvane::Sync {

// What sync needs of the account: the signed-in user and its changes, the sync token, a profile reload.
class ISyncAccount {
public:
  virtual ~ISyncAccount() = default;
  // The signed-in user, or null.
  virtual std::shared_ptr<const Account::LoginUser> CurrentUser() const = 0;
  // The user-service token of the sync audience; none or empty when there is none.
  virtual Task<std::optional<std::string>> GetSyncAccessToken() = 0;
  virtual void ReloadProfile() = 0;

  Event<std::shared_ptr<const Account::LoginUser>> LoginUserChanged;
};

// What sync needs of the design open in the editor.
class ISyncOpenDesign {
public:
  virtual ~ISyncOpenDesign() = default;
  virtual std::optional<ModelCore::MTProjectID> CurrentProjectID() const = 0;
  virtual std::shared_ptr<ModelCore::IMTProjectAccessToken> CurrentAccessToken() const = 0;
  virtual Task<void> CloseCurrentWorkspace() = 0;
};

}  // namespace Korvane::Sync
