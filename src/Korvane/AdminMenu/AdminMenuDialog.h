#pragma once

#include <memory>
#include <optional>

#include "AppLogic/Account/IRemoteProperties.h"
#include "AppLogic/AdminMenu/AdminMenuHost.h"
#include "AppLogic/AdminMenu/AdminPages.h"
#include "AppLogic/App/StartupServices.h"
#include "AppLogic/Onboarding/OnboardingViewModel.h"
#include "ModelCore/IKorvaAppInterface.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "UI.Controls/Dialogs/ConfirmDialog.h"

class QLabel;
class QListWidget;
class QListWidgetItem;

namespace Korvane::Platform::UI {
class Frame;
}

namespace Korvane::AdminMenu {

// The hidden developer menu: a list of its pages beside a frame showing the chosen one. Every
// selection builds the page's view model afresh; closing starts one app-properties sync.
class AdminMenuDialog : public UI::Controls::ContentDialogBase {
  Q_OBJECT
public:
  // `app` and `onboardingVM` are none outside the editor.
  AdminMenuDialog(std::shared_ptr<ModelCore::IKorvaAppInterface> app, std::shared_ptr<ModelCore::MTKorvaAppConfig> appConfig,
                  std::shared_ptr<Onboarding::OnboardingViewModel> onboardingVM,
                  std::shared_ptr<Account::IRemoteProperties> remoteProperties);

  // The menu as the shell opens it: with the editor's parts when the editor is shown.
  static std::shared_ptr<AdminMenuDialog> Create(bool onEditorPage);
  static void RegisterPageTypes();

  // Shows the page of `tag` with a new view model; false for an entry whose page this build does
  // not have. A value that names no entry throws "Unknown admin page selected", showing nothing.
  bool ShowPage(AdminPages tag);
  QListWidgetItem* EntryOf(AdminPages tag) const;

  // What the pages ask of the application: confirmations, closing the design, ending.
  AdminMenuHost Host() const;

  QListWidget* NavView;
  QLabel* PaneTitle;
  Platform::UI::Frame* ContentFrame;

private:
  void OnNavViewLoaded();
  void OnSelectionChanged(QListWidgetItem* selected);
  void OnCloseButtonClicked();

  std::shared_ptr<ModelCore::IKorvaAppInterface> _app;
  std::shared_ptr<ModelCore::MTKorvaAppConfig> _appConfig;
  std::shared_ptr<Onboarding::OnboardingViewModel> _onboardingVM;
  std::shared_ptr<Account::IRemoteProperties> _remoteProperties;
  bool _loaded = false;
  std::vector<Subscription> _subscriptions;
};

// Registered at start-up of internal builds: the shell's gestures open the menu through it.
class AdminMenuService : public App::IAdminMenuService {
public:
  std::shared_ptr<App::IContentDialog> CreateAdminMenuDialog(bool onEditorPage) override;
};

}  // namespace Korvane::AdminMenu
