#pragma once

#include <memory>

#include "AppLogic/Settings/SettingsViewModel.h"
#include "Platform.UI/Page.h"

class QLabel;
class QPushButton;

namespace Korvane::Settings {

// The Account tab: who is signed in, the web account page and logging out.
class AccountSettingsTab : public Platform::UI::Page {
  Q_OBJECT
public:
  static constexpr const char* kPageType = "AccountSettingsTab";

  explicit AccountSettingsTab(QWidget* parent = nullptr);

  const std::shared_ptr<SettingsViewModel>& ViewModel() const { return _viewModel; }

  QLabel* EmailText;
  QPushButton* ManageAccountButton;
  QPushButton* LogOutButton;

protected:
  void OnNavigatedTo(const Platform::UI::NavigationEventArgs& args) override;

private:
  std::shared_ptr<SettingsViewModel> _viewModel;
};

}  // namespace Korvane::Settings
