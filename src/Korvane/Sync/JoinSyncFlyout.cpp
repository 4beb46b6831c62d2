/*
 * Builds the flyout's controls in code and connects them to the view model in both directions.
 * Opening, closing and the enable button are reported to the model, and the model's hide request
 * closes the flyout. The connections are made once in the constructor and look up the current
 * model at each event, so the model can be exchanged or removed at any time.
 */
#include "Korvane/Sync/JoinSyncFlyout.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "AppLogic/Dialogs/HelpCenter.h"
#include "Platform.UI/Texts.h"
#include "Platform.UI/UIHelper.h"

namespace Korvane::Sync {

// The link words come from a separate text that is substituted into the sentence, so both must be
// translated together. The label belongs to the given parent.
QLabel* MakeSyncInfoTextBlock(QWidget* parent) {
  auto* text = new QLabel(parent);
  text->setObjectName("SyncInfoTextBlock");
  text->setWordWrap(true);
  Platform::UI::UIHelper::SetTextWithClickableLink(
      text, Platform::UI::Tr("JoinSync.SyncInfo.text.Win"), Platform::UI::Tr("JoinSync.SyncInfo.substitution"),
      QString::fromStdString(Dialogs::HelpCenter::ArticleUri(Dialogs::HelpCenter::kSyncInfoArticle)));
  return text;
}

using Platform::UI::Tr;

JoinSyncFlyout::JoinSyncFlyout(QWidget* window) : Popup(window, Kind::Flyout) {
  // The popup keeps its own name, which gives it the flyout's panel look.
  JoinSyncControl = new QWidget();
  JoinSyncControl->setObjectName("JoinSyncControl");
  JoinSyncControl->setFixedWidth(320);
  auto* layout = new QVBoxLayout(JoinSyncControl);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->setSpacing(12);
  TitleText = new QLabel(Tr("JoinSync.title"), JoinSyncControl);
  TitleText->setObjectName("TitleText");
  TitleText->setProperty("textRole", "sectionTitle");
  TitleText->setTextFormat(Qt::PlainText);
  TitleText->setWordWrap(true);
  layout->addWidget(TitleText);
  SyncInfoTextBlock = MakeSyncInfoTextBlock(JoinSyncControl);
  layout->addWidget(SyncInfoTextBlock);
  EnableButton = new QPushButton(Tr("JoinSync.yes"), JoinSyncControl);
  EnableButton->setObjectName("EnableButton");
  EnableButton->setProperty("accent", true);
  layout->addWidget(EnableButton, 0, Qt::AlignLeft);
  BackupText = new QLabel(Tr("JoinSync.Backup.text"), JoinSyncControl);
  BackupText->setObjectName("BackupText");
  BackupText->setProperty("textRole", "caption");
  BackupText->setTextFormat(Qt::PlainText);
  BackupText->setWordWrap(true);
  layout->addWidget(BackupText);
  SetChild(JoinSyncControl);

  // The button does not close the flyout itself: the view model decides, and its hide request
  // leads to Close.
  connect(EnableButton, &QPushButton::clicked, this, [this] {
    if (_viewModel) _viewModel->HandleFlyoutOptedIn();
  });
  _subscriptions.push_back(Opened.Subscribe([this] {
    if (_viewModel) _viewModel->HandleFlyoutShown();
  }));
  _subscriptions.push_back(Closed.Subscribe([this] {
    if (_viewModel) _viewModel->HandleFlyoutDisappeared();
  }));
}

void JoinSyncFlyout::SetViewModel(std::shared_ptr<JoinSyncViewModel> viewModel) {
  _viewModel = std::move(viewModel);
  // Assigning the new subscription ends the one on the previous model, which can then no longer
  // close this flyout. A model set while the flyout is already open is not told that it is shown,
  // as only Opened reports that.
  _hideRequested = _viewModel ? _viewModel->JoinSyncFlyoutHideRequested.Subscribe([this] { Close(); }) : Subscription{};
}

}  // namespace Korvane::Sync
