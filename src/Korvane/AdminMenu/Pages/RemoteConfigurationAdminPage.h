#pragma once

#include <memory>
#include <vector>

#include "AppLogic/AdminMenu/RemoteConfigurationAdminPageViewModel.h"
#include "Platform.UI/Bindings.h"
#include "Platform.UI/Page.h"

class QComboBox;
class QVBoxLayout;

namespace Korvane::AdminMenu::Pages {

// One list per remote configuration: its allowed values behind "noOverride".
class RemoteConfigurationAdminPage : public Platform::UI::Page {
  Q_OBJECT
public:
  static constexpr const char* kPageType = "RemoteConfigurationAdminPage";
  explicit RemoteConfigurationAdminPage(QWidget* parent = nullptr);

  const std::shared_ptr<RemoteConfigurationAdminPageViewModel>& ViewModel() const { return _viewModel; }

  // The lists in the order of the view model's configurations.
  std::vector<QComboBox*> ConfigurationLists;

protected:
  void OnNavigatedTo(const Platform::UI::NavigationEventArgs& args) override;

private:
  QWidget* _items;
  QVBoxLayout* _itemsLayout;
  std::shared_ptr<RemoteConfigurationAdminPageViewModel> _viewModel;
  Platform::UI::Bindings _bindings;  // last: ends first
};

}  // namespace Korvane::AdminMenu::Pages
