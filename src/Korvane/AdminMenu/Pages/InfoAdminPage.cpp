/*
 * Shows the tracking id, user id and email as selectable text, with copy buttons for the two ids
 * and a log-out button. A navigation reads the values from the view model and keeps both ids as
 * strings; the copy buttons use those strings and do not ask the view model again. No bindings are
 * made, so the texts change only with another navigation.
 */
#include "Korvane/AdminMenu/Pages/InfoAdminPage.h"

#include <QGridLayout>

#include "Korvane/AdminMenu/Pages/AdminPageParts.h"
#include "Platform.UI/QtLauncher.h"

namespace Korvane::AdminMenu::Pages {

using Platform::UI::Tr;

namespace {

// Fills columns 0 and 1 of the row and leaves column 2 free for AddCopyButton, which must be given
// the same row number.
QLabel* AddValueRow(QGridLayout* grid, QWidget* parent, int row, std::string_view key, const char* name) {
  grid->addWidget(new QLabel(Tr(key), parent), row, 0);
  auto* value = new QLabel(parent);
  value->setObjectName(name);
  // The email row has no copy button, so selecting its text is the way to copy it.
  value->setTextInteractionFlags(Qt::TextSelectableByMouse);
  value->setWordWrap(true);
  grid->addWidget(value, row, 1);
  return value;
}

QPushButton* AddCopyButton(QGridLayout* grid, QWidget* parent, int row, const char* name) {
  auto* button = new QPushButton(Tr("AdminMenu.Info.copy"), parent);
  button->setObjectName(name);
  grid->addWidget(button, row, 2);
  return button;
}

// Nothing to copy when no text shows: the clipboard keeps what it held.
void CopyIfShown(const std::string& text) {
  if (!text.empty()) Platform::UI::Clipboard::SetText(text);
}

}  // namespace

InfoAdminPage::InfoAdminPage(QWidget* parent) : Page(parent) {
  setObjectName("InfoAdminPage");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  AnalyticsInfo = new QWidget(this);
  AnalyticsInfo->setObjectName("AnalyticsInfo");
  auto* grid = new QGridLayout(AnalyticsInfo);
  grid->setContentsMargins(0, 0, 0, 0);
  // The value column takes the spare width, so long values have room before they wrap.
  grid->setColumnStretch(1, 1);
  TrackingIDText = AddValueRow(grid, AnalyticsInfo, 0, "AdminMenu.Info.trackingID", "TrackingIDText");
  CopyTrackingIDButton = AddCopyButton(grid, AnalyticsInfo, 0, "CopyTrackingIDButton");
  UserIDText = AddValueRow(grid, AnalyticsInfo, 1, "AdminMenu.Info.userID", "UserIDText");
  CopyUserIDButton = AddCopyButton(grid, AnalyticsInfo, 1, "CopyUserIDButton");
  UserEmailText = AddValueRow(grid, AnalyticsInfo, 2, "AdminMenu.Info.userEmail", "UserEmailText");
  layout->addWidget(AnalyticsInfo);
  LogOutButton = AddButtonRow(layout, this, "AdminMenu.Info.logout", "LogOutButton");
  layout->addStretch(1);

  connect(CopyTrackingIDButton, &QPushButton::clicked, this, [this] { OnTrackingIdTapped(); });
  connect(CopyUserIDButton, &QPushButton::clicked, this, [this] { OnUserIdTapped(); });
  connect(LogOutButton, &QPushButton::clicked, this, [this] {
    if (_viewModel) _viewModel->LogOutUser();
  });
}

void InfoAdminPage::OnNavigatedTo(const Platform::UI::NavigationEventArgs& args) {
  if (auto* viewModel = std::any_cast<std::shared_ptr<InfoAdminPageViewModel>>(&args.Parameter)) _viewModel = *viewModel;
  // A missing view model and a missing id both end as an empty string, which CopyIfShown then
  // ignores.
  _shownTrackingID = _viewModel ? _viewModel->TrackingID().value_or("") : "";
  _shownUserID = _viewModel ? _viewModel->UserID().value_or("") : "";
  TrackingIDText->setText(QString::fromStdString(_shownTrackingID));
  UserIDText->setText(QString::fromStdString(_shownUserID));
  UserEmailText->setText(QString::fromStdString(_viewModel ? _viewModel->UserEmail().value_or("") : ""));
  // With no user id there is nobody to log out, so the button is enabled only when one is shown.
  LogOutButton->setEnabled(_viewModel && !_shownUserID.empty());
}

void InfoAdminPage::OnTrackingIdTapped() { CopyIfShown(_shownTrackingID); }

void InfoAdminPage::OnUserIdTapped() { CopyIfShown(_shownUserID); }

}  // namespace Korvane::AdminMenu::Pages
