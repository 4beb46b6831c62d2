/*
 * Declares the page that lets an admin pick a localization option from one list. The page shares
 * its view model with whoever supplied it and keeps its bindings beside it.
 */
#pragma once

#include <memory>

#include "AppLogic/AdminMenu/LocalizationAdminPageViewModel.h"
#include "Platform.UI/Bindings.h"
#include "Platform.UI/Page.h"

class QComboBox;

namespace Korvane::AdminMenu::Pages {

// How the texts show from the next start on.
class LocalizationAdminPage : public Platform::UI::Page {
  Q_OBJECT
public:
  static constexpr const char* kPageType = "LocalizationAdminPage";
  explicit LocalizationAdminPage(QWidget* parent = nullptr);

  // Empty until a view model has been assigned, so callers have to test it before use.
  const std::shared_ptr<LocalizationAdminPageViewModel>& ViewModel() const { return _viewModel; }

  QComboBox* LocalizationAdminOptionList;

protected:
  void OnNavigatedTo(const Platform::UI::NavigationEventArgs& args) override;

private:
  std::shared_ptr<LocalizationAdminPageViewModel> _viewModel;
  Platform::UI::Bindings _bindings;  // last: ends first
};

}  // namespace Korvane::AdminMenu::Pages
