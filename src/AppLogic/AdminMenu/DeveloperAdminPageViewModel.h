#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/AdminMenu/AdminMenuHost.h"
#include "AppLogic/AdminMenu/ServiceEnvironmentItem.h"
#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Foundation/FeatureFlags.h"
#include "Core/Task.h"
#include "ModelCore/IKorvaAppInterface.h"
#include "ModelCore/ModelingEngineMode.h"

namespace Korvane::AdminMenu {

// The developer page: switches stored the moment they change, the engine mode, the service
// environment override and the crash tests. Every value is read once, when the page is built.
class DeveloperAdminPageViewModel : public Foundation::BindableBase,
                                    public std::enable_shared_from_this<DeveloperAdminPageViewModel> {
public:
  // `app` is none outside the editor.
  DeveloperAdminPageViewModel(std::shared_ptr<ModelCore::IKorvaAppInterface> app, AdminMenuHost host);

  const std::vector<ModelCore::ModelingEngineMode>& ModelingEngineModeOptions() const { return _modelingEngineModeOptions; }

  bool IsCapturingUserEventsAvailable() const { return _app != nullptr; }
  bool IsGenerateNativeCrashAvailable() const { return _app != nullptr; }

  bool IsCapturingUserEvents() const { return _isCapturingUserEvents; }
  void SetIsCapturingUserEvents(bool value);
  bool ShouldUploadCrashes() const { return _shouldUploadCrashes; }
  void SetShouldUploadCrashes(bool value);
  bool EnableAdvancedFillets() const { return _enableAdvancedFillets; }
  void SetEnableAdvancedFillets(bool value);
  bool IsVerboseDebugLoggingEnabled() const { return _isVerboseDebugLoggingEnabled; }
  void SetIsVerboseDebugLoggingEnabled(bool value);
  bool IsGltfExportEnabled() const { return _isGltfExportEnabled; }
  void SetIsGltfExportEnabled(bool value);
  bool IsUsdzExportEnabled() const { return _isUsdzExportEnabled; }
  void SetIsUsdzExportEnabled(bool value);
  // Lasts for this run only: the kernel preference has no storage.
  bool IsHoverVisualFeedbackDisabled() const { return _isHoverVisualFeedbackDisabled; }
  void SetIsHoverVisualFeedbackDisabled(bool value);
  bool IsNewSideMenuEnabled() const { return _isNewSideMenuEnabled; }
  void SetIsNewSideMenuEnabled(bool value);
  ModelCore::ModelingEngineMode ModelingEngineMode() const { return _currentModelingEngineMode; }
  void SetModelingEngineMode(ModelCore::ModelingEngineMode value);

  const std::vector<ServiceEnvironmentItem>& AllServiceEnvironments() const { return _allServiceEnvironments; }
  ServiceEnvironmentItem ServiceEnvironmentOverride() const;
  // Another environment asks first, then signs out, stores the override and ends the application.
  // A cancel or a failed sign-out keeps the environment and shows the old choice again.
  void SetServiceEnvironmentOverride(const ServiceEnvironmentItem& item);
  // Why the last change of environment did not happen; empty when none failed.
  const std::string& EnvironmentChangeError() const { return _environmentChangeError; }

  static std::vector<ServiceEnvironmentItem> GetAvailableServiceEnvironments(
      bool localSyncEnv = Foundation::FeatureFlags::IsEnabled(Foundation::FeatureFlags::localSyncEnv));

  // Crash reporting tests.
  FireAndForget GenerateExceptionButtonClicked();
  void GenerateNativeCrashButtonClicked();
  void GenerateFastFailCrashButtonClicked();
  void GenerateNonFatalErrorButtonClicked();

  static constexpr const char* kExceptionMessage = "This is an exception generated from the options menu";
  static constexpr const char* kInnerExceptionMessage = "This is an inner exception generated from the options menu";

private:
  FireAndForget LogoutAndExit(std::optional<ModelCore::ServiceEnvironment> environment);
  static Task<void> Function1();
  static void Function2();

  std::vector<ModelCore::ModelingEngineMode> _modelingEngineModeOptions;
  std::shared_ptr<ModelCore::IKorvaAppInterface> _app;
  bool _shouldUploadCrashes;
  bool _isCapturingUserEvents = false;
  bool _enableAdvancedFillets;
  std::optional<ModelCore::ServiceEnvironment> _serviceEnvironmentOverride;
  bool _isVerboseDebugLoggingEnabled;
  bool _isGltfExportEnabled;
  bool _isUsdzExportEnabled;
  bool _isHoverVisualFeedbackDisabled;
  bool _isNewSideMenuEnabled;
  ModelCore::ModelingEngineMode _currentModelingEngineMode;
  std::vector<ServiceEnvironmentItem> _allServiceEnvironments;
  AdminMenuHost _host;
  bool _changingEnvironment = false;
  std::string _environmentChangeError;
};

}  // namespace Korvane::AdminMenu
