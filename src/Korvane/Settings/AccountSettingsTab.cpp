/*
 * Builds the account page's labels and buttons in the constructor, before there is a view model;
 * OnNavigatedTo then takes the view model from the navigation argument and fills in the e-mail
 * text. The buttons start the view model's asynchronous actions through Run and do not wait for
 * them.
 */
#include "Korvane/Settings/AccountSettingsTab.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Platform.UI/Texts.h"

namespace Korvane::Settings {

using Platform::UI::Tr;

namespace {
// Started and not awaited; holds the view model for the continuation, which uses nothing of it.
FireAndForget Run(std::shared_ptr<SettingsViewModel> viewModel, Task<void> (SettingsViewModel::*action)()) {
  co_await ((*viewModel).*action)();
}
}  // namespace

AccountSettingsTab::AccountSettingsTab(QWidget* parent) : Page(parent) {
  setObjectName("AccountSettingsTab");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  auto* title = new QLabel(Tr("Dashboard.Settings.title.account"), this);
  title->setProperty("textRole", "sectionTitle");
  layout->addWidget(title);
  auto* label = new QLabel(Tr("Dashboard.Settings.email"), this);
  label->setProperty("textRole", "caption");
  layout->addWidget(label);
  EmailText = new QLabel(this);
  EmailText->setObjectName("EmailText");
  // QLabel guesses the format of its text by default; plain text makes it show an address
  // literally even if it looks like markup.
  EmailText->setTextFormat(Qt::PlainText);
  EmailText->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(EmailText);
  layout->addSpacing(8);
  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(8);
  ManageAccountButton = new QPushButton(Tr("Dashboard.Settings.manageAccount.Win"), this);
  ManageAccountButton->setObjectName("ManageAccountButton");
  LogOutButton = new QPushButton(Tr("Dashboard.Settings.logout"), this);
  LogOutButton->setObjectName("Settings_LogOutBoutton");
  LogOutButton->setAccessibleName("Settings_LogOutBoutton");
  buttons->addWidget(ManageAccountButton);
  buttons->addWidget(LogOutButton);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  layout->addStretch(1);

  connect(ManageAccountButton, &QPushButton::clicked, this, [this] {
    // The button exists before the first navigation, so a click without a view model does nothing.
    if (_viewModel) Run(_viewModel, &SettingsViewModel::OpenAccountPage);
  });
  connect(LogOutButton, &QPushButton::clicked, this, [this] {
    if (_viewModel) Run(_viewModel, &SettingsViewModel::Logout);
  });
}

void AccountSettingsTab::OnNavigatedTo(const Platform::UI::NavigationEventArgs& args) {
  // The pointer form of any_cast gives null on a type mismatch instead of throwing. The argument
  // must therefore hold exactly a shared_ptr to SettingsViewModel; anything else leaves _viewModel
  // as it was, and with none the e-mail is blank.
  if (auto* viewModel = std::any_cast<std::shared_ptr<SettingsViewModel>>(&args.Parameter)) _viewModel = *viewModel;
  // Read once: a user change while the tab is shown appears when it is built again.
  EmailText->setText(_viewModel ? QString::fromStdString(_viewModel->UserEmail().value_or("")) : QString());
}

}  // namespace Korvane::Settings
