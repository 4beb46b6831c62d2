/*
 * Builds the dialog that explains sync, with a title, a text with a help link and a yes/no choice,
 * and connects it to a view model it creates itself. The yes button only records the opt-in; the
 * Closing handler then tells the view model that the dialog was dismissed, without looking at
 * which button was used. The opt-in therefore has to be set by the time Closing is raised.
 */
#include "UI.Controls/Dialogs/EnableSyncDialog.h"

#include <QLabel>
#include <QVBoxLayout>

#include "AppLogic/Dialogs/HelpCenter.h"
#include "AppLogic/Sync/SyncController.h"
#include "Platform.UI/Texts.h"
#include "Platform.UI/UIHelper.h"

namespace Korvane::UI::Controls {

using Platform::UI::Tr;

EnableSyncDialog::EnableSyncDialog()
    : _viewModel(std::make_shared<Sync::JoinSyncViewModel>(Sync::JoinSyncViewModel::DisplayedFrom::Sharing, true,
                                                           Sync::SyncController::Instance())) {
  auto* content = new QWidget();
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  SyncTitleTextBlock = new QLabel(Tr("JoinSync.Share.title"), content);
  SyncTitleTextBlock->setObjectName("SyncTitleTextBlock");
  SyncTitleTextBlock->setProperty("textRole", "dialogTitle");
  SyncTitleTextBlock->setWordWrap(true);
  SyncTitleTextBlock->setTextFormat(Qt::PlainText);
  layout->addWidget(SyncTitleTextBlock);
  // Unlike the title, this label is not forced to plain text, because it has to show a clickable
  // link.
  SyncInfoTextBlock = new QLabel(content);
  SyncInfoTextBlock->setObjectName("SyncInfoTextBlock");
  SyncInfoTextBlock->setWordWrap(true);
  SyncInfoTextBlock->setMaximumWidth(440);
  Platform::UI::UIHelper::SetTextWithClickableLink(
      SyncInfoTextBlock, Tr("JoinSync.Share.SyncInfo.text"), Tr("JoinSync.Share.SyncInfo.substitution"),
      QString::fromStdString(Dialogs::HelpCenter::ArticleUri(Dialogs::HelpCenter::kSyncInfoArticle)));
  layout->addWidget(SyncInfoTextBlock);
  SetContent(content);
  SetPrimaryButtonText(Tr("JoinSync.yes"));
  SetSecondaryButtonText(Tr("JoinSync.no"));
  SetDefaultButton(App::ContentDialogResult::Primary);

  // The handlers capture this, so their subscriptions are kept in a member of the dialog and not
  // in locals of the constructor.
  _subscriptions.push_back(
      PrimaryButtonClick.Subscribe([this](Platform::UI::ContentDialogButtonClickEventArgs&) { _viewModel->SetOptedIn(true); }));
  _subscriptions.push_back(
      Closing.Subscribe([this](Platform::UI::ContentDialogClosingEventArgs&) { _viewModel->HandleDialogDismissed(); }));
  _subscriptions.push_back(Opened.Subscribe([this] { _viewModel->TrackJoinSyncModalShown(); }));
}

}  // namespace Korvane::UI::Controls
