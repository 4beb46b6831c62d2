/*
 * Shows the sync state of the user's app properties in one list and writes the admin's choice
 * back. The constructor builds the empty list; OnNavigatedTo fills and binds it once a view model
 * is there.
 */
#include "Korvane/AdminMenu/Pages/UmsAdminPage.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

#include "AppLogic/Foundation/EnumExtensions.h"
#include "Platform.UI/Texts.h"

namespace Korvane::AdminMenu::Pages {

using Platform::UI::Tr;

UmsAdminPage::UmsAdminPage(QWidget* parent) : Page(parent) {
  setObjectName("UmsAdminPage");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  Panel = new QWidget(this);
  auto* layout = new QVBoxLayout(Panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  auto* caption = new QLabel(Tr("AdminMenu.UMS.syncAppProperties"), Panel);
  caption->setWordWrap(true);
  layout->addWidget(caption);
  UserPropertiesSyncStateList = new QComboBox(Panel);
  UserPropertiesSyncStateList->setObjectName("UserPropertiesSyncStateList");
  layout->addWidget(UserPropertiesSyncStateList);
  layout->addStretch(1);
  outer->addWidget(Panel);
}

void UmsAdminPage::OnNavigatedTo(const Platform::UI::NavigationEventArgs& args) {
  // Goes first, so that emptying and refilling the list below is not passed on to the previously
  // bound view model.
  _bindings.Reset();
  if (auto* viewModel = std::any_cast<std::shared_ptr<UmsAdminPageViewModel>>(&args.Parameter)) _viewModel = *viewModel;
  // Keeps mouse events from the panel and its children while no view model is present, without the
  // greyed look of a disabled widget.
  Panel->setAttribute(Qt::WA_TransparentForMouseEvents, !IsUmsViewModelPresent());
  if (!_viewModel) return;
  UserPropertiesSyncStateList->clear();
  const auto states = _viewModel->UserPropertiesSyncStates();
  for (auto state : states) UserPropertiesSyncStateList->addItem(QString::fromUtf8(Foundation::EnumExtensions::NameOf(state)));
  // The enum's number serves as the list position, so the states have to come in enum order from
  // 0. The setter keeps its own copy of them and ignores -1, the index of an empty selection.
  _bindings.BindTwoWay(
      _viewModel, "CurrentUserPropertiesSyncState", UserPropertiesSyncStateList,
      [](auto& m) { return static_cast<int>(m.CurrentUserPropertiesSyncState()); },
      [states](auto& m, int index) {
        if (index >= 0 && index < static_cast<int>(states.size())) m.SetCurrentUserPropertiesSyncState(states[index]);
      });
}

}  // namespace Korvane::AdminMenu::Pages
