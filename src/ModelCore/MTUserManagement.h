#pragma once

#include <string>

#include "ModelCore/ServiceEnvironment.h"

namespace ModelCore {

// Base addresses of the user-management service and the account pages of one environment.
struct MTUserManagementConfig {
  std::string UmsApiUrl;
  std::string CrashedWorkspaceApiUrl;
  std::string AccountPageUrl;
  // The sync service's routes ("…/sync/v1"); empty: sync does not start.
  std::string SyncApiUrl;

  friend bool operator==(const MTUserManagementConfig&, const MTUserManagementConfig&) = default;
};

// Where each service environment lives. Addresses come from configuration, never from the code:
//   1. environment variables KORVANE_<ENV>_UMS_API_URL, KORVANE_<ENV>_CRASHED_WORKSPACE_API_URL,
//      KORVANE_<ENV>_ACCOUNT_PAGE_URL, KORVANE_<ENV>_SYNC_API_URL (ENV: LOCAL, LOCALSYNCTEST, STAGE, BETA, PROD);
//   2. assets/config/service-environments.json: {"beta": {"umsApiUrl": …, "crashedWorkspaceApiUrl": …,
//      "accountPageUrl": …, "syncApiUrl": …}, …} keyed by the lower-first environment name; an entry must be https
//      unless its environment is Local or LocalSyncTest;
//   3. otherwise empty: the service is not configured, and nothing is sent anywhere.
class MTUserManagement {
public:
  static MTUserManagementConfig Config(ServiceEnvironment environment);
};

}  // namespace ModelCore
