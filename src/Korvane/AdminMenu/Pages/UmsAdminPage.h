/*
 * Declares a page with a single list bound to the user-properties sync state. The list sits in a
 * panel whose mouse input depends on a view model being present.
 */
#pragma once

#include <memory>

#include "AppLogic/AdminMenu/UmsAdminPageViewModel.h"
#include "Platform.UI/Bindings.h"
#include "Platform.UI/Page.h"

class QComboBox;

namespace Korvane::AdminMenu::Pages {

// How the user's app properties are synchronised with the user service.
class UmsAdminPage : public Platform::UI::Page {
  Q_OBJECT
public:
  static constexpr const char* kPageType = "UmsAdminPage";
  explicit UmsAdminPage(QWidget* parent = nullptr);

  const std::shared_ptr<UmsAdminPageViewModel>& ViewModel() const { return _viewModel; }
  // True as soon as any view model has been received; it asks nothing further of that view model.
  bool IsUmsViewModelPresent() const { return _viewModel != nullptr; }

  QWidget* Panel;
  QComboBox* UserPropertiesSyncStateList;

protected:
  void OnNavigatedTo(const Platform::UI::NavigationEventArgs& args) override;

private:
  std::shared_ptr<UmsAdminPageViewModel> _viewModel;
  Platform::UI::Bindings _bindings;  // last: ends first
};

}  // namespace Korvane::AdminMenu::Pages
