#pragma once

#include <memory>
#include <vector>

#include "AppLogic/AdminMenu/SyncAdminPageViewModel.h"
#include "Platform.UI/Bindings.h"
#include "Platform.UI/Page.h"

class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace Korvane::Platform::UI {
class ToggleSwitch;
}

namespace Korvane::AdminMenu::Pages {

// Sync and local design storage tools: the storage reset, the opt-out and project-folder
// switches, the simulated update demand, the snapshot tuning and the sync-visibility override.
class SyncAdminPage : public Platform::UI::Page {
  Q_OBJECT
public:
  static constexpr const char* kPageType = "SyncAdminPage";
  explicit SyncAdminPage(QWidget* parent = nullptr);

  const std::shared_ptr<SyncAdminPageViewModel>& ViewModel() const { return _viewModel; }

  QPushButton* ResetStorageButton;
  QLabel* ResetStorageNote;
  Platform::UI::ToggleSwitch* ForceOptOutAlertSwitch;
  Platform::UI::ToggleSwitch* ProjectFoldersSwitch;
  QPushButton* TriggerAppUpdateRequiredButton;
  QWidget* SnapshotSections;
  // One list per snapshot setting, in the sections' order.
  std::vector<QComboBox*> SnapshotLists;
  QComboBox* SyncVisibleList;

protected:
  void OnNavigatedTo(const Platform::UI::NavigationEventArgs& args) override;

private:
  FireAndForget ResetStorage();
  void BuildSections();

  QVBoxLayout* _sectionsLayout;
  std::shared_ptr<SyncAdminPageViewModel> _viewModel;
  Platform::UI::Bindings _bindings;  // last: ends first
};

}  // namespace Korvane::AdminMenu::Pages
