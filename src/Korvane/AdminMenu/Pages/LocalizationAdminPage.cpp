/*
 * Offers the localization options in a combo box and keeps the choice in step with the view model.
 * The constructor makes an empty list; each navigation that leaves a view model refills it and
 * binds it by row number.
 */
#include "Korvane/AdminMenu/Pages/LocalizationAdminPage.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

#include "AppLogic/Foundation/EnumExtensions.h"
#include "Platform.UI/Texts.h"

namespace Korvane::AdminMenu::Pages {

using Platform::UI::Tr;

LocalizationAdminPage::LocalizationAdminPage(QWidget* parent) : Page(parent) {
  setObjectName("LocalizationAdminPage");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  auto* caption = new QLabel(Tr("AdminMenu.Localization.option"), this);
  caption->setWordWrap(true);
  layout->addWidget(caption);
  LocalizationAdminOptionList = new QComboBox(this);
  LocalizationAdminOptionList->setObjectName("LocalizationAdminOptionList");
  layout->addWidget(LocalizationAdminOptionList);
  layout->addStretch(1);
}

void LocalizationAdminPage::OnNavigatedTo(const Platform::UI::NavigationEventArgs& args) {
  // Must come before the list is refilled, as the first row added becomes current and could
  // otherwise be written back as a choice.
  _bindings.Reset();
  if (auto* viewModel = std::any_cast<std::shared_ptr<LocalizationAdminPageViewModel>>(&args.Parameter))
    _viewModel = *viewModel;
  if (!_viewModel) return;
  LocalizationAdminOptionList->clear();
  for (auto option : _viewModel->LocalizationAdminOptionValues())
    LocalizationAdminOptionList->addItem(QString::fromUtf8(Foundation::EnumExtensions::NameOf(option)));
  _bindings.BindTwoWay(
      _viewModel, "SelectedLocalizationAdminOption", LocalizationAdminOptionList,
      [](auto& m) {
        const auto& values = m.LocalizationAdminOptionValues();
        for (std::size_t i = 0; i < values.size(); ++i)
          if (values[i] == m.SelectedLocalizationAdminOption()) return static_cast<int>(i);
        // A selected option missing from the values shows as the first row.
        return 0;
      },
      [](auto& m, int index) {
        const auto& values = m.LocalizationAdminOptionValues();
        // Row 2 writes values[2]; -1, when no row is chosen, is ignored.
        if (index >= 0 && index < static_cast<int>(values.size())) m.SetSelectedLocalizationAdminOption(values[index]);
      });
}

}  // namespace Korvane::AdminMenu::Pages
