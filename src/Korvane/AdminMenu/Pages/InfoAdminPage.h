#pragma once

#include <memory>
#include <string>

#include "AppLogic/AdminMenu/InfoAdminPageViewModel.h"
#include "Platform.UI/Page.h"

class QLabel;
class QPushButton;

namespace Korvane::AdminMenu::Pages {

// The analytics tracking id and the signed-in user, each id copied by its button.
class InfoAdminPage : public Platform::UI::Page {
  Q_OBJECT
public:
  static constexpr const char* kPageType = "InfoAdminPage";
  explicit InfoAdminPage(QWidget* parent = nullptr);

  const std::shared_ptr<InfoAdminPageViewModel>& ViewModel() const { return _viewModel; }

  // The texts are read once, when the page opens; a copy takes the text shown.
  void OnTrackingIdTapped();
  void OnUserIdTapped();

  QWidget* AnalyticsInfo;
  QLabel* TrackingIDText;
  QPushButton* CopyTrackingIDButton;
  QLabel* UserIDText;
  QPushButton* CopyUserIDButton;
  QLabel* UserEmailText;
  QPushButton* LogOutButton;

protected:
  void OnNavigatedTo(const Platform::UI::NavigationEventArgs& args) override;

private:
  std::shared_ptr<InfoAdminPageViewModel> _viewModel;
  std::string _shownTrackingID;
  std::string _shownUserID;
};

}  // namespace Korvane::AdminMenu::Pages
