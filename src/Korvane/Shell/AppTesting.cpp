/*
 * Puts the process-wide singletons, service registrations and settings pointers back to an empty
 * state, so that a test does not see what an earlier one left behind. The function exists only in
 * builds with KORVANE_INTERNAL_BUILD set. It works on global state alone and changes no member of
 * an App object.
 */
#include "Korvane/Shell/App.h"

#if KORVANE_INTERNAL_BUILD

#include "AppLogic/Account/AccountManager.h"
#include "AppLogic/Account/RemoteProperties.h"
#include "AppLogic/Account/UserManagementConfig.h"
#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/App/DialogManager.h"
#include "AppLogic/App/FocusManager.h"
#include "AppLogic/App/StartupServices.h"
#include "AppLogic/Dashboard/DashboardContentStore.h"
#include "AppLogic/Diagnostics/ErrorReporter.h"
#include "AppLogic/Foundation/NetworkReachabilityChecker.h"
#include "AppLogic/Preferences/AppVersionHandler.h"
#include "AppLogic/Preferences/ApplicationPreferences.h"
#include "AppLogic/Preferences/KernelPreferences.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTAsyncQueue.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "ModelCore/MTRemoteConfigurationHandler.h"
#include "ModelCore/NativeCallLog.h"
#include "Platform/AppModel/ApplicationData.h"
#include "Platform/AppModel/Package.h"

namespace Korvane::Shell {

// A new process-wide singleton or stored settings pointer needs its own line here, or its state
// carries over into the next test.
void App::ResetProcessStateForTesting() {
  // Assigning an empty value clears every slot at once, including those filled by
  // App::HookLifeCycle, so a newly added service needs no extra line.
  Korvane::App::StartupServices::Current() = {};
  Korvane::App::DialogManager::ResetForTesting();
  Korvane::Dashboard::DashboardContentStore::ResetForTesting();
  Korvane::App::FocusManager::ResetForTesting();
  Korvane::Diagnostics::ErrorReporter::ResetForTesting();
  Korvane::Foundation::NetworkReachabilityChecker::SetInstanceForTesting(nullptr);
  Account::AccountManager::ResetForTesting();
  Preferences::AppVersionHandler::SetInstanceForTesting(nullptr);
  Preferences::KernelPreferences::ResetForTesting(nullptr);
  // Whatever holds a settings container holds the settings database open.
  Account::UserManagementConfig::Initialize(nullptr);
  Preferences::ApplicationPreferences::SetLocalSettings(nullptr);
  Account::RemoteProperties::SetCurrentForTesting(nullptr);
  Preferences::UserPreferences::SetLocalUserSettings(nullptr);
  Preferences::UserPreferences::SetLocalSettings(nullptr);
  Preferences::UserPreferences::ResetForTesting();
  Analytics::AnalyticsHelper::ResetForTesting();
  ModelCore::MTKorvaAppEntryPoint::ResetForTesting();
  ModelCore::MTKorvaAppConfig::ResetForTesting();
  ModelCore::MTRemoteConfigurationHandler::ResetForTesting();
  ModelCore::MTAsyncQueue::Reset();
  ModelCore::Localization::Reset();
  ModelCore::NativeCallLog::ResetForTesting();
  Platform::AppModel::Package::SetCurrent(std::nullopt);
  // Comes after the settings holders above have let go: dropping the application data alone would
  // not close the settings database while one of them still had a container.
  Platform::AppModel::ApplicationData::SetCurrent(nullptr);
}

}  // namespace Korvane::Shell

#endif
