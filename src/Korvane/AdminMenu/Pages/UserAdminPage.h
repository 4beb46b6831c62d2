/*
 * Declares a page made of four buttons over a shared view model. It shows no values, so it has no
 * bindings.
 */
#pragma once

#include <memory>

#include "AppLogic/AdminMenu/UserAdminPageViewModel.h"
#include "Platform.UI/Page.h"

class QPushButton;

namespace Korvane::AdminMenu::Pages {

// Forgets the installation's version history and brings the command search's hotkeys hint back.
class UserAdminPage : public Platform::UI::Page {
  Q_OBJECT
public:
  static constexpr const char* kPageType = "UserAdminPage";
  explicit UserAdminPage(QWidget* parent = nullptr);

  // Null until a navigation has passed a view model; the reference follows later replacements of
  // the member.
  const std::shared_ptr<UserAdminPageViewModel>& ViewModel() const { return _viewModel; }

  QPushButton* EraseLastAppVersionUsedButton;
  QPushButton* EraseHasEverBeenUpdatedButton;
  QPushButton* EraseFirstOpenedAppVersionButton;
  QPushButton* ResetSeenHotkeysButton;

protected:
  void OnNavigatedTo(const Platform::UI::NavigationEventArgs& args) override;

private:
  std::shared_ptr<UserAdminPageViewModel> _viewModel;
};

}  // namespace Korvane::AdminMenu::Pages
