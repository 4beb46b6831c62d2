#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "AppLogic/Account/AuthState.h"
#include "AppLogic/App/IContentDialog.h"
#include "AppLogic/Dashboard/IDashboardContentService.h"
#include "AppLogic/Onboarding/IOnboardingFlowService.h"
#include "AppLogic/Workspace/IWorkspaceStorageService.h"
#include "Core/Task.h"
#include "ModelCore/MTSync.h"

namespace Korvane::ImportExport {
class IExportFilePicker;
}

namespace Korvane::App {

// Services of other areas, as the start-up sequence and the first pages call them. Each registers
// itself; while one is not registered, its steps are skipped.

class ISyncControllerService {
public:
  virtual ~ISyncControllerService() = default;
  virtual void Init(std::shared_ptr<ModelCore::IMTSync> syncEngine) = 0;
};

using IOnboardingFlowService = Onboarding::IOnboardingFlowService;

class ILoginDialogService {
public:
  virtual ~ILoginDialogService() = default;
  virtual Task<void> ShowLoginDialogIfNeeded(Account::AuthSource source, Account::AuthState state, bool isClosable) = 0;
};

// The hidden developer pages, opened by the admin-menu gestures.
class IAdminMenuService {
public:
  virtual ~IAdminMenuService() = default;
  virtual std::shared_ptr<IContentDialog> CreateAdminMenuDialog(bool onEditorPage) = 0;
};

// What the in-app tests need of the editor: its export and its model tree. Registered by the editor.
class IEditorTestService {
public:
  virtual ~IEditorTestService() = default;
  // Forgets the export choices remembered between export dialogs.
  virtual void ResetExportChoices() = 0;
  // Opens the export dialog of the editor on screen, saving through `picker` instead of the
  // system's picker; false when no editor is on screen.
  virtual bool ShowExportDialog(std::shared_ptr<ImportExport::IExportFilePicker> picker) = 0;
  // The export saves through the system's picker again.
  virtual void ClearPickerOverride() = 0;
  // Calls `built` once, when the editor on screen has built its model tree the first time.
  virtual void WhenModelTreeBuilt(std::function<void()> built) = 0;
};

struct StartupServices {
  std::shared_ptr<Workspace::IWorkspaceStorageService> WorkspaceStorage;
  std::shared_ptr<ISyncControllerService> SyncController;
  std::shared_ptr<Dashboard::IDashboardContentService> DashboardContent;
  std::shared_ptr<IOnboardingFlowService> OnboardingFlow;
  std::shared_ptr<ILoginDialogService> LoginDialog;
  std::shared_ptr<IAdminMenuService> AdminMenu;
  std::shared_ptr<IEditorTestService> EditorTests;

  // The registered services (UI thread).
  static StartupServices& Current();
};

inline StartupServices& StartupServices::Current() {
  static StartupServices services;
  return services;
}

}  // namespace Korvane::App
