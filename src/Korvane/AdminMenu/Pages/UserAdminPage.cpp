/*
 * Offers four buttons that each run one erase or reset on the user view model. The constructor
 * connects them once, and OnNavigatedTo merely stores the view model they will use.
 */
#include "Korvane/AdminMenu/Pages/UserAdminPage.h"

#include "Korvane/AdminMenu/Pages/AdminPageParts.h"

namespace Korvane::AdminMenu::Pages {

UserAdminPage::UserAdminPage(QWidget* parent) : Page(parent) {
  setObjectName("UserAdminPage");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  EraseLastAppVersionUsedButton =
      AddButtonRow(layout, this, "AdminMenu.User.eraseLastAppVersionUsed", "EraseLastAppVersionUsedButton");
  EraseHasEverBeenUpdatedButton =
      AddButtonRow(layout, this, "AdminMenu.User.eraseHasEverBeenUpdated", "EraseHasEverBeenUpdatedButton");
  EraseFirstOpenedAppVersionButton =
      AddButtonRow(layout, this, "AdminMenu.User.eraseFirstOpenedAppVersion", "EraseFirstOpenedAppVersionButton");
  ResetSeenHotkeysButton = AddButtonRow(layout, this, "AdminMenu.User.resetSeenHotkeysHint", "ResetSeenHotkeysButton");
  layout->addStretch(1);

  using VM = UserAdminPageViewModel;
  // All four actions need the same signature, or the braced list has no single pair type to
  // deduce.
  for (auto [button, action] : {std::pair{EraseLastAppVersionUsedButton, &VM::EraseLastAppVersionUsed},
                                std::pair{EraseHasEverBeenUpdatedButton, &VM::EraseHasEverBeenUpdated},
                                std::pair{EraseFirstOpenedAppVersionButton, &VM::EraseFirstOpenedAppVersion},
                                std::pair{ResetSeenHotkeysButton, &VM::ResetSeenHotkeysAvailableFromCommandSearch}})
    connect(button, &QPushButton::clicked, this, [this, action] {
      // Reads _viewModel at the click, so buttons do nothing before the first navigation and
      // follow a later swap without reconnecting.
      if (_viewModel) ((*_viewModel).*action)();
    });
}

// Keeps the current view model unless the parameter holds exactly this shared_ptr type; nothing is
// bound, as the page displays no state.
void UserAdminPage::OnNavigatedTo(const Platform::UI::NavigationEventArgs& args) {
  if (auto* viewModel = std::any_cast<std::shared_ptr<UserAdminPageViewModel>>(&args.Parameter)) _viewModel = *viewModel;
}

}  // namespace Korvane::AdminMenu::Pages
