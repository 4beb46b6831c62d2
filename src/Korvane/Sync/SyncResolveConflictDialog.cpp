/*
 * Lets the user choose between two revisions of a design, or keep both. Index 0 is the local side
 * and index 1 the remote one throughout: in the view model's revisions, the cards and the header
 * columns. A click on a card only sets the strategy in the view model, and the binding on that
 * property paints the selection. The buttons raise StrategySelected and leave the closing of the
 * dialog to the listener. Changes to the revisions refill the cards and headers, and each resize
 * lays the cards out again.
 */
#include "Korvane/Sync/SyncResolveConflictDialog.h"

#include <algorithm>

#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "AppLogic/Dashboard/DesignCardHelper.h"
#include "Korvane/Dashboard/CardGrid.h"
#include "Korvane/Dashboard/DashboardItem.h"
#include "Platform.UI/Texts.h"

namespace Korvane::Sync {

using Platform::UI::Tr;
using Strategy = ModelCore::SyncConflictResolutionStrategy;

namespace {

// Without a role the textRole property is left unset. Plain text format shows any markup
// characters as they are.
QLabel* MakeLabel(QWidget* parent, const char* name, const char* role = nullptr) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  if (role) label->setProperty("textRole", role);
  return label;
}

}  // namespace

// The view model must not be null, as the constructor already subscribes to it and reads its
// revisions.
SyncResolveConflictDialog::SyncResolveConflictDialog(std::shared_ptr<Dashboard::SyncResolveConflictViewModel> viewModel)
    : _viewModel(std::move(viewModel)) {
  setObjectName("SyncResolveConflictDialog");
  setMaximumWidth(static_cast<int>(kDialogMaxWidth));
  layout()->setContentsMargins(static_cast<int>(kDialogPadding), static_cast<int>(kDialogPaddingTop),
                               static_cast<int>(kDialogPadding), static_cast<int>(kDialogPadding));
  SetTitle(Tr("Sync.ResolveConflict.title"));

  auto* content = new QWidget();
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);

  auto* headers = new QGridLayout();
  headers->setHorizontalSpacing(static_cast<int>(kColumnSpacing));
  headers->setVerticalSpacing(2);
  LocalHeaderText = MakeLabel(content, "LocalHeaderText", "sectionTitle");
  RemoteHeaderText = MakeLabel(content, "RemoteHeaderText", "sectionTitle");
  LocalModifiedText = MakeLabel(content, "LocalModifiedText", "caption");
  RemoteModifiedText = MakeLabel(content, "RemoteModifiedText", "caption");
  LocalNewerBadge = MakeLabel(content, "LocalNewerBadge", "badge");
  RemoteNewerBadge = MakeLabel(content, "RemoteNewerBadge", "badge");
  // Fills one column of the header grid: the header on top, the modified time with its badge
  // below. Both columns get the same stretch, and the stretch at the end of the line keeps the
  // badge next to the time.
  auto side = [&](int col, QLabel* header, QLabel* modified, QLabel* badge) {
    headers->addWidget(header, 0, col);
    auto* line = new QHBoxLayout();
    line->setSpacing(6);
    line->addWidget(modified);
    line->addWidget(badge);
    line->addStretch(1);
    headers->addLayout(line, 1, col);
    headers->setColumnStretch(col, 1);
  };
  side(0, LocalHeaderText, LocalModifiedText, LocalNewerBadge);
  side(1, RemoteHeaderText, RemoteModifiedText, RemoteNewerBadge);
  column->addLayout(headers);

  CardGrid = new QWidget(content);
  CardGrid->setObjectName("CardGrid");
  auto* cards = new QHBoxLayout(CardGrid);
  cards->setContentsMargins(0, 0, 0, 0);
  cards->setSpacing(0);
  for (int i = 0; i < 2; ++i) {
    auto* card = new Dashboard::DashboardItem(CardGrid);
    card->setObjectName(i == 0 ? "LocalCard" : "RemoteCard");
    card->setCursor(Qt::PointingHandCursor);
    // The cards' mouse events are watched from eventFilter, which turns a click into a selection.
    card->installEventFilter(this);
    cards->addWidget(card);
    Cards[i] = card;
  }
  cards->addStretch(1);
  column->addWidget(CardGrid);
  SetContent(content);

  SetPrimaryButtonText(Tr("Sync.ResolveConflict.keepSelected"));
  SetSecondaryButtonText(Tr("Sync.ResolveConflict.keepBoth"));
  SetCloseButtonText(Tr("General.cancel"));
  SetDefaultButton(App::ContentDialogResult::Primary);
  // The flow hides the dialog once it has heard the choice.
  _subscriptions.push_back(PrimaryButtonClick.Subscribe([this](Platform::UI::ContentDialogButtonClickEventArgs& args) {
    // Cancelling the click keeps the dialog from closing by itself, also when nothing is selected
    // and no strategy is raised.
    args.Cancel = true;
    if (_viewModel->IsKeepSelectedEnabled()) StrategySelected.Raise(_viewModel->ConflictResolutionStrategy());
  }));
  _subscriptions.push_back(SecondaryButtonClick.Subscribe([this](Platform::UI::ContentDialogButtonClickEventArgs& args) {
    args.Cancel = true;
    // The strategy is stored before the event, so a listener that reads the view model finds
    // KeepBoth there too. The change also deselects both cards.
    _viewModel->SetConflictResolutionStrategy(Strategy::KeepBoth);
    StrategySelected.Raise(Strategy::KeepBoth);
  }));
  _subscriptions.push_back(_viewModel->ConflictingRevisions().VectorChanged.Subscribe([this](auto&, const auto&) {
    UpdateCards();
    UpdateHeaders();
  }));

  _bindings.Bind(_viewModel, "IsKeepSelectedEnabled", [this] { SetIsPrimaryButtonEnabled(_viewModel->IsKeepSelectedEnabled()); });
  _bindings.Bind(_viewModel, "ConflictResolutionStrategy", [this] { UpdateSelection(); });
  _bindings.Bind(_viewModel, "RemoteEditingPlatform", [this] { UpdateHeaders(); });
  UpdateCards();
  // Gives the cards a size before the first resize event, assuming the widest dialog.
  LayOutCards(static_cast<int>(kDialogMaxWidth));
}

// The time goes through Unix milliseconds into the user's time zone before it is formatted. The
// translated text must contain {0}, which is where the date goes.
QString SyncResolveConflictDialog::FormatModifiedAt(const DateTimeOffset& time) {
  const auto local = QDateTime::fromMSecsSinceEpoch(time.ToUnixMilliseconds()).toLocalTime();
  return Tr("Sync.ResolveConflict.modifiedFormat").replace("{0}", QLocale().toString(local, QLocale::ShortFormat));
}

void SyncResolveConflictDialog::SelectCard(int index) {
  auto& revisions = _viewModel->ConflictingRevisions();
  // An index without a revision is ignored, for example -1, or 1 while there is only one revision.
  if (index < 0 || index >= static_cast<int>(revisions.Count())) return;
  _viewModel->SetConflictResolutionStrategy(index == 0 ? Strategy::KeepLocal : Strategy::KeepRemote);
}

void SyncResolveConflictDialog::UpdateHeaders() {
  using VM = Dashboard::SyncResolveConflictViewModel;
  auto& revisions = _viewModel->ConflictingRevisions();
  LocalHeaderText->setText(QString::fromStdString(VM::LocalHeader()));
  RemoteHeaderText->setText(QString::fromStdString(VM::RemoteHeader(_viewModel->RemoteEditingPlatform())));
  const QString badge = QString::fromStdString(VM::NewerBadgeText());
  LocalNewerBadge->setText(badge);
  RemoteNewerBadge->setText(badge);
  // Comparing needs both revisions. With fewer, only the header and badge texts are set, and the
  // times and badge visibility stay as they are.
  if (revisions.Count() < 2) return;
  LocalModifiedText->setText(FormatModifiedAt(revisions[0]->LastModifiedAt()));
  RemoteModifiedText->setText(FormatModifiedAt(revisions[1]->LastModifiedAt()));
  const bool localNewer = _viewModel->IsLocalNewer();
  LocalNewerBadge->setVisible(localNewer);
  // With two revisions exactly one badge shows: whenever the local one does not count as newer,
  // the remote one gets it.
  RemoteNewerBadge->setVisible(!localNewer);
}

void SyncResolveConflictDialog::UpdateCards() {
  auto& revisions = _viewModel->ConflictingRevisions();
  for (std::uint32_t i = 0; i < Cards.size(); ++i) {
    // A card without a revision keeps its present content.
    if (i >= revisions.Count()) continue;
    const auto& card = revisions[i];
    Cards[i]->ApplyCard(*card, Dashboard::CardDelegate::ThumbnailFor(*card));
    // A card's own changes (its title) repaint it.
    std::weak_ptr<Dashboard::DashboardItemProjectViewModel> weak = card;
    _cardChanges[i] = card->PropertyChanged.Subscribe([this, weak, i](const std::string&) {
      // A notification counts only while its revision is still at this index; otherwise an old
      // revision could paint over the card of its successor.
      if (auto current = weak.lock(); current && i < _viewModel->ConflictingRevisions().Count() &&
                                      _viewModel->ConflictingRevisions()[i] == current) {
        Cards[i]->ApplyCard(*current, Dashboard::CardDelegate::ThumbnailFor(*current));
        Cards[i]->update();
        UpdateHeaders();
      }
    });
    Cards[i]->update();
  }
  UpdateHeaders();
}

// Any strategy other than KeepLocal and KeepRemote, such as KeepBoth, leaves both cards
// unselected.
void SyncResolveConflictDialog::UpdateSelection() {
  const auto strategy = _viewModel->ConflictResolutionStrategy();
  Cards[0]->SetIsSelected(strategy == Strategy::KeepLocal);
  Cards[1]->SetIsSelected(strategy == Strategy::KeepRemote);
  for (auto* card : Cards) card->update();
}

void SyncResolveConflictDialog::LayOutCards(int dialogWidth) {
  // Padding and border come off on both sides: at the full width of 668 this leaves 668 - 48 - 2 =
  // 618 for the two cards, at 500 it leaves 450. Widths above the maximum are treated as 668.
  const double available =
      std::min<double>(dialogWidth, kDialogMaxWidth) - 2 * kDialogPadding - 2 * kBorderWidth;
  const auto size = Dashboard::DesignCardHelper::CalculateDesignCardSize(available, 2);
  CardGrid->setFixedWidth(static_cast<int>(available));
  for (auto* card : Cards) card->setFixedSize(static_cast<int>(size.Width), static_cast<int>(size.Height));
}

// Only the width is replaced; the height still comes from the base class and so follows the
// content.
QSize SyncResolveConflictDialog::sizeHint() const {
  return QSize(static_cast<int>(kDialogMaxWidth), ContentDialogBase::sizeHint().height());
}

void SyncResolveConflictDialog::resizeEvent(QResizeEvent* event) {
  ContentDialogBase::resizeEvent(event);
  // Uses the width the dialog really got, which may be below the one sizeHint asks for.
  LayOutCards(width());
}

void SyncResolveConflictDialog::showEvent(QShowEvent* event) {
  ContentDialogBase::showEvent(event);
  // Applies the strategy to the cards again at each show, in case it was set earlier.
  UpdateSelection();
}

bool SyncResolveConflictDialog::eventFilter(QObject* watched, QEvent* event) {
  // The event type has to be tested first, because the cast to QMouseEvent is valid only for mouse
  // events.
  if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    for (int i = 0; i < 2; ++i)
      if (watched == Cards[i]) SelectCard(i);
  }
  // The click is not consumed here; the base class decides whether the event goes on to the card.
  return ContentDialogBase::eventFilter(watched, event);
}

}  // namespace Korvane::Sync
