/*
 * Shows one captioned list per remote configuration and writes the chosen value back to it. The
 * constructor makes only an empty scrolling column; OnNavigatedTo rebuilds the rows from the view
 * model each time, so old rows and bindings have to go first.
 */
#include "Korvane/AdminMenu/Pages/RemoteConfigurationAdminPage.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

#include "AppLogic/Foundation/EnumExtensions.h"
#include "Korvane/AdminMenu/Pages/AdminPageParts.h"

namespace Korvane::AdminMenu::Pages {

RemoteConfigurationAdminPage::RemoteConfigurationAdminPage(QWidget* parent) : Page(parent) {
  setObjectName("RemoteConfigurationAdminPage");
  const auto [items, itemsLayout] = AddScrollingPanel(this);
  _items = items;
  _itemsLayout = itemsLayout;
  // Stays the last entry of the layout: rows are inserted by position ahead of it.
  _itemsLayout->addStretch(1);
}

void RemoteConfigurationAdminPage::OnNavigatedTo(const Platform::UI::NavigationEventArgs& args) {
  _bindings.Reset();
  if (auto* viewModel = std::any_cast<std::shared_ptr<RemoteConfigurationAdminPageViewModel>>(&args.Parameter))
    _viewModel = *viewModel;
  // Each list's parent is the row widget, so its caption goes too. Deletion waits for the event
  // loop, so old rows may still be in the layout while the new ones are inserted from position 0,
  // ahead of them.
  for (auto* list : ConfigurationLists) list->parentWidget()->deleteLater();
  ConfigurationLists.clear();
  if (!_viewModel) return;
  int at = 0;
  for (const auto& configuration : _viewModel->Configurations()) {
    auto* item = new QWidget(_items);
    auto* layout = new QVBoxLayout(item);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* header = new QLabel(QString::fromUtf8(Foundation::EnumExtensions::NameOf(configuration->ConfigurationID())), item);
    header->setProperty("textRole", "caption");
    layout->addWidget(header);
    auto* list = new QComboBox(item);
    list->setObjectName(QString::fromUtf8(Foundation::EnumExtensions::NameOf(configuration->ConfigurationID())));
    const auto values = configuration->AllValues();
    for (const auto& value : values) list->addItem(QString::fromStdString(value.Description));
    layout->addWidget(list);
    _itemsLayout->insertWidget(at++, item);
    ConfigurationLists.push_back(list);
    // Bound after filling, because a QComboBox selects its first entry by itself when items
    // arrive, and that must not count as a choice.
    _bindings.BindTwoWay(
        configuration, "SelectedValue", list,
        [](auto& m) {
          const auto all = m.AllValues();
          // Finds the position of the selected value: with three values and the third selected it
          // gives 2. A value not in the list shows as entry 0.
          for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i] == m.SelectedValue()) return static_cast<int>(i);
          return 0;
        },
        [](auto& m, int index) {
          const auto all = m.AllValues();
          // An index of -1, which a combo box reports when nothing is selected, is ignored.
          if (index >= 0 && index < static_cast<int>(all.size())) m.SetSelectedValue(all[index]);
        });
  }
}

}  // namespace Korvane::AdminMenu::Pages
