#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "AppLogic/Settings/SettingsViewModel.h"
#include "Core/Event.h"
#include "ModelCore/IMTEditorSettings.h"
#include "ModelCore/ViewNavigation.h"
#include "UI.Controls/Dialogs/ConfirmDialog.h"

class QListWidget;
class QListWidgetItem;

namespace ModelCore {
class RenderPanel;
}
namespace Korvane::Platform::UI {
class Frame;
}

namespace Korvane::Settings {

// The settings dialog: a list of its tabs beside a frame showing the chosen tab's page, all
// three over one view model. Every opening builds a fresh dialog and starts on General.
class SettingsContentDialog : public UI::Controls::ContentDialogBase {
  Q_OBJECT
public:
  enum class InvokedFrom : std::int32_t { Dashboard = 0, Editor = 1 };

  // `renderPanel` may be none (opened from the dashboard).
  SettingsContentDialog(ModelCore::RenderPanel* renderPanel, std::shared_ptr<ModelCore::IMTViewNavigation> viewNavigation,
                        std::shared_ptr<ModelCore::IMTEditorSettings> editorSettings, InvokedFrom invokedFrom);
  ~SettingsContentDialog() override;

  // The dialog as the dashboard and the editor open it.
  static std::shared_ptr<SettingsContentDialog> Create(ModelCore::RenderPanel* renderPanel, InvokedFrom invokedFrom);

  const std::shared_ptr<SettingsViewModel>& ViewModel() const { return _viewModel; }
  void NavigateTo(SettingsTab tab);
  std::optional<SettingsTab> ActiveTab() const { return _activeTab; }

  QListWidget* NavMenu;
  QListWidgetItem* GeneralMenuItem;
  QListWidgetItem* SyncMenuItem;
  QListWidgetItem* AccountMenuItem;
  Platform::UI::Frame* ContentFrame;

private:
  void OnLoaded();
  void OnClosed();
  FireAndForget OpenNavigationPresets();
  FireAndForget RestartForLanguage();

  std::shared_ptr<ModelCore::IMTViewNavigation> _viewNavigation;
  std::optional<SettingsTab> _activeTab;
  std::shared_ptr<SettingsViewModel> _viewModel;
  InvokedFrom _invokedFrom;
  bool _loaded = false;
  std::optional<EventToken> _loginStateToken;
  std::vector<Subscription> _subscriptions;
};

}  // namespace Korvane::Settings
