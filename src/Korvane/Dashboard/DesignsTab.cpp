/*
 * Shows the current folder's cards in a grid and carries out what is done to them: open, drag into
 * folders, rename, duplicate, delete and multi-select. The tab binds its widgets to the view
 * model, and selection changes flow back to it as a count. A drag begins in startDrag, which
 * blocks in exec while the enter, move and drop handlers run, and ends in OnDragCompleted; the
 * dragged cards stay in the grid object all that time, not in the drag package. Moves, renames and
 * folder creation go to WorkspaceStorage, while duplicating and deleting go through the view
 * model.
 */
#include "Korvane/Dashboard/DesignsTab.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QPainter>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

#include "AppLogic/App/DialogManager.h"
#include "AppLogic/Dashboard/DashboardCardFactory.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "AppLogic/Workspace/WorkspaceStorage.h"
#include "ModelCore/Localization.h"
#include "Platform.UI/InputAdaptor.h"
#include "Platform.UI/Texts.h"
#include "UI.Controls/Dialogs/ConfirmDialog.h"
#include "UI.Controls/Dialogs/DeleteAlertDialog.h"

namespace Korvane::Dashboard {

using ModelCore::Localization;
using Platform::UI::Tr;
using Workspace::WorkspaceStorage;

namespace {

// The in-process drag package: the cards stay in the grid; the package names the drag.
constexpr const char* kDragFormat = "application/x-korvane-dashboard-drag";

// Fills the folder's path into the "{0}" placeholder of the localized text. QString::replace
// changes the local string in place, so the text has to be a copy of its own.
QString MoveCaption(const Workspace::FolderPath& target) {
  QString text = Tr("Dashboard.Designs.Folders.moveInto.Win");
  return text.replace("{0}", QString::fromStdString(target.Path()));
}

}  // namespace

// ---- Grid: drag and drop ----

DesignsGrid::DesignsGrid(DesignsTab* tab) : CardGrid(tab), _tab(tab), _caption(new QLabel(this)) {
  _caption->setObjectName("DragCaption");
  _caption->setStyleSheet("QLabel { background: palette(base); border: 1px solid palette(mid); border-radius: 4px; padding: 4px 8px; }");
  _caption->hide();
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::MoveAction);
}

// Remembers the cards in _dragged and returns a package that holds only the format marker and a
// pointer back to this grid. The shared pointers in _dragged keep the cards alive even when a
// hover opens another folder and the grid shows different cards in mid-drag.
QMimeData* DesignsGrid::DragItemsStarting(const std::vector<std::shared_ptr<DashboardItemViewModel>>& cards) {
  _dragged = cards;
  auto* data = new QMimeData();
  data->setData(kDragFormat, QByteArray(DashboardItemViewModel::kDragItemsKey));
  // A dynamic property lives on this QMimeData object and is not part of its transferable formats,
  // so the pointer has a meaning only inside this process. DraggedCards compares it with its own
  // address and does not dereference it.
  data->setProperty(DashboardItemViewModel::kDragItemsKey, QVariant::fromValue(static_cast<void*>(this)));
  return data;
}

// Returns a copy of the remembered cards, so a caller can keep using the list after the drag state
// is cleared. A null package, a foreign format, another grid's pointer or a finished drag all give
// nullopt.
std::optional<std::vector<std::shared_ptr<DashboardItemViewModel>>> DesignsGrid::DraggedCards(const QMimeData* data) const {
  // Only a package this grid made carries cards.
  if (!data || !data->hasFormat(kDragFormat) ||
      data->property(DashboardItemViewModel::kDragItemsKey).value<void*>() != static_cast<const void*>(this) ||
      _dragged.empty())
    return std::nullopt;
  return _dragged;
}

// May be called with no timer running. The id is dropped even when there is no dispatcher to
// cancel it with, so IsHoverTimerRunning turns false either way.
void DesignsGrid::StopTimer() {
  if (_timer)
    if (auto dispatcher = Dispatcher::Current()) dispatcher->Cancel(*_timer);
  _timer.reset();
}

// Starts the wait after which the hovered folder opens. A timer from a previous folder card is
// stopped first, so at most one is pending. A row that holds no folder returns early and leaves
// the state as it is.
void DesignsGrid::OnDragEnterCard(int row) {
  auto folder = std::dynamic_pointer_cast<DashboardItemFolderViewModel>(CardAtRow(row));
  if (!folder) return;
  StopTimer();
  _pendingDragOverTarget = folder;
  _hoverRow = row;
  // Without a dispatcher on this thread the hover is still recorded, but the folder does not open
  // by itself; dropping on the card works as usual.
  if (!Dispatcher::Current()) return;
  _timer = _lifetime.PostDelayed(kHoverOpenMs, [this] {
    // The timer has fired, so its id is forgotten before anything else and StopTimer will not try
    // to cancel it. All hover state is cleared before NavigateTo, because row numbers belong to
    // the folder being left. With _hoverRow back at -1, the next move over a folder card in the
    // opened folder starts a new wait, which lets one drag go down several levels.
    _timer.reset();
    auto pending = std::exchange(_pendingDragOverTarget, nullptr);
    _hoverRow = -1;
    SetDropTargetRow(-1);
    _caption->hide();
    if (pending) WorkspaceStorage::NavigateTo(pending->Folder);
  });
}

// Undoes everything a hover sets up: timer, pending folder, row, highlight and caption. It can run
// repeatedly or without a hover, which is why the drop and completion paths call it
// unconditionally. It leaves _dragged alone, as the drag may still go on.
void DesignsGrid::OnDragLeaveCard() {
  StopTimer();
  _pendingDragOverTarget = nullptr;
  _hoverRow = -1;
  SetDropTargetRow(-1);
  _caption->hide();
}

bool DesignsGrid::OnDragOverCard(int row, const QMimeData* data, QPoint position) {
  auto target = std::dynamic_pointer_cast<DashboardItemFolderViewModel>(CardAtRow(row));
  if (!target) return false;
  auto cards = DraggedCards(data);
  if (!cards) return false;
  // One match refuses the whole drop, even if other cards are dragged along. OnDragLeaveCard also
  // resets _hoverRow, so each further move over that card starts the timer in OnDragEnterCard and
  // cancels it again here; a dragged folder therefore does not open under its own card.
  for (const auto& card : *cards) {
    auto folder = std::dynamic_pointer_cast<DashboardItemFolderViewModel>(card);
    if (folder && folder->Folder == target->Folder) {
      OnDragLeaveCard();  // a folder over its own card
      return false;
    }
  }
  SetDropTargetRow(row);
  _caption->setText(MoveCaption(target->Folder));
  _caption->adjustSize();
  // The offset keeps the caption clear of the pointer: at position (100, 50) its top left corner
  // is at (116, 66).
  _caption->move(position + QPoint(16, 16));
  _caption->show();
  _caption->raise();
  return true;
}

// Target and cards are both fetched before the hover state is cleared and the storage is changed.
// If either is missing, the drop only ends the hover.
void DesignsGrid::OnDropOnCard(int row, const QMimeData* data) {
  auto target = std::dynamic_pointer_cast<DashboardItemFolderViewModel>(CardAtRow(row));
  auto cards = DraggedCards(data);
  OnDragLeaveCard();
  if (target && cards) WorkspaceStorage::MoveItemsToFolder(StorageCardsOf(*cards), target->Folder);
}

// The target is the folder that is current at the time of the drop, not the one where the drag
// began. After a hover has opened a folder, dropping between its cards moves the dragged cards
// into it.
void DesignsGrid::OnDropOnGrid(const QMimeData* data) {
  auto cards = DraggedCards(data);
  OnDragLeaveCard();
  if (cards) WorkspaceStorage::MoveItemsToFolder(StorageCardsOf(*cards), WorkspaceStorage::CurrentFolder());
}

// Runs after every drag that startDrag executes, dropped or cancelled. Clearing _dragged releases
// the cards and makes any old package count as foreign. A cancelled drag keeps multi-selection on,
// so the user can try again with the same cards.
void DesignsGrid::OnDragCompleted(bool accepted) {
  OnDragLeaveCard();
  _dragged.clear();
  if (accepted && _tab->ViewModel()) _tab->ViewModel()->SetIsMultiSelectEnabled(false);
}

// Qt reports the source widget only for drags begun in this application and null for others. The
// package is checked as well, so the handlers below can rely on DraggedCards having a value.
bool DesignsGrid::IsOwnDrag(const QDropEvent* event) const { return event->source() == this && DraggedCards(event->mimeData()); }

void DesignsGrid::startDrag(Qt::DropActions) {
  if (!_tab->CanDragItems()) return;
  auto pressed = CardAtIndex(currentIndex());
  if (!pressed) return;
  auto selected = _tab->SelectedCards();
  // The dragged card, or the whole selection when it is part of it.
  std::vector<std::shared_ptr<DashboardItemViewModel>> cards{pressed};
  // With rows 2, 4 and 5 selected, dragging row 4 takes all three cards, while dragging row 7
  // takes row 7 alone and leaves the selection unchanged.
  if (std::find(selected.begin(), selected.end(), pressed) != selected.end()) cards = selected;
  auto* drag = new QDrag(this);
  drag->setMimeData(DragItemsStarting(cards));
  // The preview is the pressed card at half size, however many cards are dragged: a card of 200 by
  // 160 would give a pixmap of 100 by 80. The painter is scaled by the same 0.5, so the card is
  // laid out at its full size and shrunk as it is drawn.
  QPixmap preview(static_cast<int>(CardSize().Width * 0.5), static_cast<int>(CardSize().Height * 0.5));
  preview.fill(Qt::transparent);
  {
    // The block ends the painter before the pixmap is handed to the drag; a pixmap should not be
    // copied while a painter is still active on it.
    QPainter painter(&preview);
    painter.scale(0.5, 0.5);
    DashboardItem stamp;
    stamp.ApplyCard(*pressed, CardDelegate::ThumbnailFor(*pressed));
    stamp.PaintCard(painter, QRect(0, 0, static_cast<int>(CardSize().Width), static_cast<int>(CardSize().Height)));
  }
  drag->setPixmap(preview);
  // exec returns only when the drag is over, so the drag handlers of this grid run inside this
  // call. OnDragCompleted must follow it, since clearing _dragged earlier would make the grid
  // refuse its own drop.
  const bool accepted = drag->exec(Qt::MoveAction, Qt::MoveAction) != Qt::IgnoreAction;
  OnDragCompleted(accepted);
}

void DesignsGrid::dragEnterEvent(QDragEnterEvent* event) {
  if (!IsOwnDrag(event)) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::MoveAction);
  event->accept();
}

void DesignsGrid::dragMoveEvent(QDragMoveEvent* event) {
  if (!IsOwnDrag(event)) {
    event->ignore();
    return;
  }
  const QPoint position = event->position().toPoint();
  const int row = indexAt(position).row();
  // indexAt gives an invalid index between cards, whose row is -1, so gaps and design cards both
  // count as the grid itself. A drop there is accepted and goes to dropEvent's grid branch.
  const bool overFolder = row >= 0 && CardAtRow(row) && CardAtRow(row)->IsFolder();
  // Move events keep coming while the pointer rests on or crosses a card. Comparing with _hoverRow
  // starts the wait once per card; restarting it on each event would keep a folder from opening
  // while the pointer moves. Going straight from one folder card to another needs no leave call,
  // as entering replaces the old timer and target.
  if (overFolder && row != _hoverRow) OnDragEnterCard(row);
  if (!overFolder && _hoverRow >= 0) OnDragLeaveCard();
  if (overFolder && !OnDragOverCard(row, event->mimeData(), position)) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::MoveAction);
  event->accept();
}

void DesignsGrid::dragLeaveEvent(QDragLeaveEvent* event) {
  OnDragLeaveCard();
  event->accept();
}

void DesignsGrid::dropEvent(QDropEvent* event) {
  if (!IsOwnDrag(event)) {
    event->ignore();
    return;
  }
  const int row = indexAt(event->position().toPoint()).row();
  if (row >= 0 && CardAtRow(row) && CardAtRow(row)->IsFolder())
    OnDropOnCard(row, event->mimeData());
  else
    OnDropOnGrid(event->mimeData());
  event->setDropAction(Qt::MoveAction);
  event->accept();
}

void DesignsGrid::keyPressEvent(QKeyEvent* event) {
  // Delete is taken only when something is selected; otherwise it goes to the base class like any
  // other key.
  if (auto key = Platform::UI::InputAdaptor::KeyEventOf(*event);
      key && key->key == Platform::AppModel::VirtualKey::Delete && !_tab->SelectedCards().empty()) {
    _tab->OnDeleteClick();
    event->accept();
    return;
  }
  CardGrid::keyPressEvent(event);
}

// ---- Page ----

DesignsTab::DesignsTab(QWidget* parent) : Page(parent) {
  setObjectName("DesignsTab");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 8, 16, 0);
  layout->setSpacing(8);
  TitleText = new QLabel(this);
  TitleText->setObjectName("TitleText");
  TitleText->setProperty("textRole", "title");
  layout->addWidget(TitleText);

  GridView = new DesignsGrid(this);
  GridView->setObjectName("GridView");
  _model = new Platform::UI::ObservableVectorListModel<std::shared_ptr<DashboardItemViewModel>>(this);
  _model->SetDisplayText([](const auto& card) { return QString::fromStdString(card->Title()); });
  _model->SetExtraFlags(Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
  // setModel gives the view its selection model, so the selectionChanged connection further down
  // has to be made after this line.
  GridView->setModel(_model);
  GridView->SetCardAt([this](int row) { return _model->At(row); });
  layout->addWidget(GridView, 1);

  NoProjectsPlaceholder = new QWidget(this);
  NoProjectsPlaceholder->setObjectName("NoProjectsPlaceholder");
  auto* placeholder = new QVBoxLayout(NoProjectsPlaceholder);
  auto* noDesigns = new QLabel(Tr("Dashboard.Recents.noDesigns"), NoProjectsPlaceholder);
  noDesigns->setAlignment(Qt::AlignCenter);
  noDesigns->setWordWrap(true);
  StartDesigningButton = new QPushButton(Tr("Dashboard.Designs.startDesigning"), NoProjectsPlaceholder);
  StartDesigningButton->setProperty("accent", true);
  // The stretches of 1 above and 2 below put the content above the middle: of 300 spare pixels,
  // 100 go above it and 200 below.
  placeholder->addStretch(1);
  placeholder->addWidget(noDesigns);
  placeholder->addWidget(StartDesigningButton, 0, Qt::AlignHCenter);
  placeholder->addStretch(2);
  layout->addWidget(NoProjectsPlaceholder, 1);
  EmptyFolderPlaceholder = new QLabel(Tr("Dashboard.Designs.Folders.noDesigns.Win"), this);
  EmptyFolderPlaceholder->setObjectName("EmptyFolderPlaceholder");
  EmptyFolderPlaceholder->setAlignment(Qt::AlignCenter);
  layout->addWidget(EmptyFolderPlaceholder, 1);

  CardMenu = new QMenu(this);
  OpenMenuItem = CardMenu->addAction(Tr("Dashboard.Designs.Buttons.openButton"));
  // Created without text; the MultiSelectCount binding fills it in, as the wording comes from the
  // view model.
  NewFolderWithSelectionMenuItem = CardMenu->addAction(QString());
  RenameMenuItem = CardMenu->addAction(Tr("Dashboard.Designs.Buttons.renameButton"));
  RenameMenuItem->setObjectName("DesignsTab_Rename");
  DuplicateMenuItem = CardMenu->addAction(Tr("Dashboard.Designs.Buttons.duplicateButton"));
  DuplicateMenuItem->setObjectName("DesignsTab_Duplicate");
  SelectMenuItem = CardMenu->addAction(Tr("Dashboard.Designs.Buttons.selectButton"));
  ClearSelectionSelectMenuItem = CardMenu->addAction(Tr("Dashboard.Designs.Buttons.clearSelectionButton.Win"));
  DeleteMenuItem = CardMenu->addAction(Tr("Dashboard.Designs.Buttons.deleteButton"));
  // Read once, when the page is built, whereas the permission to drag is read again on each
  // arrival in OnNavigatedTo.
  NewFolderWithSelectionMenuItem->setVisible(Preferences::UserPreferences::IsProjectFoldersEnabled());
  connect(OpenMenuItem, &QAction::triggered, this, [this] { if (_viewModel && _menuCard) _viewModel->HandleDesignTapped(_menuCard); });
  connect(NewFolderWithSelectionMenuItem, &QAction::triggered, this, [this] { OnCreateFolderWithSelectionClick(); });
  connect(RenameMenuItem, &QAction::triggered, this, [this] { OnRenameClick(); });
  connect(DuplicateMenuItem, &QAction::triggered, this, [this] { OnDuplicateClick(); });
  connect(SelectMenuItem, &QAction::triggered, this, [this] {
    if (!_viewModel || _viewModel->IsMultiSelectEnabled()) return;
    // Switching the mode on triggers the binding that clears the selection, so the menu's card has
    // to be selected afterwards.
    _viewModel->SetIsMultiSelectEnabled(true);
    SelectOnly(_menuCard);
  });
  connect(ClearSelectionSelectMenuItem, &QAction::triggered, this, [this] {
    if (!_viewModel || !_viewModel->IsMultiSelectEnabled()) return;
    // Takes only the card the menu was opened on out of the selection; the other selected cards
    // stay. A card that has since left the model has no row and is skipped.
    int row = _model->RowOf(_menuCard);
    if (row >= 0) GridView->selectionModel()->select(_model->index(row), QItemSelectionModel::Deselect);
  });
  connect(DeleteMenuItem, &QAction::triggered, this, [this] { OnDeleteClick(); });

  GridView->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(GridView, &QWidget::customContextMenuRequested, this, [this](QPoint at) { ShowCardMenu(at); });
  connect(GridView, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) { OnItemClicked(index); });
  // The one place where the selection reaches the view model. The count then comes back through
  // the MultiSelectCount binding to update the menu. It also counts a card selected by code while
  // multi-selection is off, which is how the card menu gets a count of 1.
  connect(GridView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (_viewModel) _viewModel->SetMultiSelectCount(static_cast<std::int32_t>(GridView->selectionModel()->selectedIndexes().size()));
    GridView->viewport()->update();
  });
  connect(_model, &QAbstractItemModel::rowsInserted, this, [this] { UpdatePlaceholders(); });
  connect(_model, &QAbstractItemModel::rowsRemoved, this, [this] { UpdatePlaceholders(); });
  connect(_model, &QAbstractItemModel::modelReset, this, [this] { UpdatePlaceholders(); });
  connect(StartDesigningButton, &QPushButton::clicked, this, [this] { if (_viewModel) _viewModel->OnPlaceholderClicked(); });
  UpdatePlaceholders();
}

// The filter sits on the application object, which outlives the page, and a page can be destroyed
// without being navigated away from. Removing a filter that is not installed has no effect. The
// bindings end here, while the widgets their callbacks use still exist.
DesignsTab::~DesignsTab() {
  qApp->removeEventFilter(this);
  _bindings.Reset();
}

// The view model may arrive before or after navigation. If the page is already shown it is
// activated here, otherwise OnNavigatedTo does it.
void DesignsTab::SetViewModel(std::shared_ptr<DesignsTabViewModel> viewModel) {
  _viewModel = std::move(viewModel);
  BindViewModel();
  if (_isShown && _viewModel) _viewModel->Activate();
}

// Drops the ties to the previous view model before making new ones, so its changes no longer reach
// the widgets. With a null view model the page simply stays unbound.
void DesignsTab::BindViewModel() {
  _bindings.Reset();
  _subscriptions.clear();
  if (!_viewModel) return;
  _bindings.Bind(_viewModel, "Title", [this] { TitleText->setText(QString::fromStdString(_viewModel->Title())); });
  _bindings.Bind(_viewModel, "FoldersAndProjects", [this] {
    _model->SetSource(_viewModel->FoldersAndProjects());
    UpdatePlaceholders();
  });
  _bindings.Bind(_viewModel, "IsMultiSelectEnabled", [this] {
    // Both entering and leaving multi-selection start from an empty selection. In NoSelection mode
    // clicks select nothing, but code can still select through the selection model, as SelectOnly
    // does for the card menu.
    GridView->clearSelection();
    GridView->setSelectionMode(_viewModel->IsMultiSelectEnabled() ? QAbstractItemView::MultiSelection
                                                                  : QAbstractItemView::NoSelection);
    SelectMenuItem->setVisible(!_viewModel->IsMultiSelectEnabled());
    ClearSelectionSelectMenuItem->setVisible(_viewModel->IsMultiSelectEnabled());
  });
  _bindings.Bind(_viewModel, "MultiSelectCount", [this] {
    NewFolderWithSelectionMenuItem->setText(QString::fromStdString(_viewModel->NewFolderWithSelectionText()));
    NewFolderWithSelectionMenuItem->setEnabled(_viewModel->CanCreateFolderWithSelection());
  });
  _subscriptions.push_back(_viewModel->OperationFailed.Subscribe([this] { ShowOperationFailed(); }));
}

bool DesignsTab::NoProjectsPlaceholderVisible(const DashboardItems& cards) {
  return cards.Count() == 0 && WorkspaceStorage::CurrentFolder().IsRoot();
}

bool DesignsTab::EmptyFolderPlaceholderVisible(const DashboardItems& cards) {
  return cards.Count() == 0 && !WorkspaceStorage::CurrentFolder().IsRoot();
}

// Shows one of three widgets: the start placeholder for an empty root, the plain label for an
// empty subfolder, or the grid. The two placeholder tests differ only in whether the current
// folder is the root, so they cannot both hold. A model without a source counts as empty.
void DesignsTab::UpdatePlaceholders() {
  static const DashboardItems kNone;
  const auto& cards = _model->Source() ? *_model->Source() : kNone;
  const bool noProjects = NoProjectsPlaceholderVisible(cards), emptyFolder = EmptyFolderPlaceholderVisible(cards);
  NoProjectsPlaceholder->setVisible(noProjects);
  EmptyFolderPlaceholder->setVisible(emptyFolder);
  GridView->setVisible(!noProjects && !emptyFolder);
}

// Installing the filter on the application lets Escape work wherever the focus is in the window.
// It is tied to the page being shown, so a page that has been left does not react.
void DesignsTab::OnNavigatedTo(const Platform::UI::NavigationEventArgs&) {
  _isShown = true;
  _canDragItems = Preferences::UserPreferences::IsProjectFoldersEnabled();
  qApp->installEventFilter(this);
  if (_viewModel) _viewModel->Activate();
}

// Ending multi-selection here means that a later return to the page does not begin in that mode.
void DesignsTab::OnNavigatedFrom(const Platform::UI::NavigationEventArgs&) {
  _isShown = false;
  if (_viewModel) {
    _viewModel->Deactivate();
    _viewModel->SetIsMultiSelectEnabled(false);
  }
  qApp->removeEventFilter(this);
}

// An application-wide filter sees the events of every window, hence the check that the watched
// widget belongs to this page's window. The result is the base class's own, so Escape is not
// consumed here.
bool DesignsTab::eventFilter(QObject* watched, QEvent* event) {
  // Window level: Escape leaves multi-selection; the key goes on to whoever else handles it.
  if (auto key = Platform::UI::InputAdaptor::KeyEventOf(*event);
      key && key->isPressed && key->key == Platform::AppModel::VirtualKey::Escape && _viewModel &&
      _viewModel->IsMultiSelectEnabled() && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == window())
    _viewModel->SetIsMultiSelectEnabled(false);
  return Page::eventFilter(watched, event);
}

// The selection model promises no order, so the indexes are sorted by row: rows selected as 5, 1,
// 3 come back as 1, 3, 5. OnRenameClick depends on this when it takes the first card.
std::vector<std::shared_ptr<DashboardItemViewModel>> DesignsTab::SelectedCards() const {
  std::vector<std::shared_ptr<DashboardItemViewModel>> cards;
  auto indexes = GridView->selectionModel()->selectedIndexes();
  std::sort(indexes.begin(), indexes.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  for (const auto& index : indexes)
    if (auto card = GridView->CardAtIndex(index)) cards.push_back(card);
  return cards;
}

void DesignsTab::SelectOnly(const std::shared_ptr<DashboardItemViewModel>& card) {
  int row = _model->RowOf(card);
  if (row < 0) return;
  GridView->selectionModel()->select(_model->index(row), QItemSelectionModel::ClearAndSelect);
  GridView->setCurrentIndex(_model->index(row));
}

// In multi-selection the view itself handles the click as a selection change, so a card is opened
// only outside that mode.
void DesignsTab::OnItemClicked(const QModelIndex& index) {
  auto card = GridView->CardAtIndex(index);
  if (!card) {
    GridView->clearSelection();
    return;
  }
  if (_viewModel && !_viewModel->IsMultiSelectEnabled()) _viewModel->HandleDesignTapped(card);
}

// A card outside the selection replaces it, while a card inside keeps it, so the menu acts on the
// whole group. The count is read after that step because selectionChanged updates it. Without a
// view model it is 0, and the entries that depend on it are disabled.
QMenu* DesignsTab::ContextMenuFor(const std::shared_ptr<DashboardItemViewModel>& card) {
  _menuCard = card;
  auto selected = SelectedCards();
  if (std::find(selected.begin(), selected.end(), card) == selected.end()) SelectOnly(card);
  const int count = _viewModel ? _viewModel->MultiSelectCount() : 0;
  NewFolderWithSelectionMenuItem->setEnabled(count > 0);
  OpenMenuItem->setEnabled(count == 1);
  // Open folder, open file.
  OpenMenuItem->setIconText(card && card->IsFolder() ? QStringLiteral("\uE838") : QStringLiteral("\uE8E5"));
  RenameMenuItem->setEnabled(count == 1);
  return CardMenu;
}

// For a scroll area the requested position is in viewport coordinates, so indexAt can use it
// directly and the viewport does the mapping to the screen. No menu opens between cards.
void DesignsTab::ShowCardMenu(QPoint position) {
  auto card = GridView->CardAtIndex(GridView->indexAt(position));
  if (!card) return;
  ContextMenuFor(card)->popup(GridView->viewport()->mapToGlobal(position));
}

// Renames only the topmost selected card. Designs and folders are identified differently, by
// project id and by path, so each kind gets its own storage callback.
void DesignsTab::OnRenameClick() {
  auto selected = SelectedCards();
  if (selected.empty()) return;
  if (auto design = std::dynamic_pointer_cast<DashboardItemProjectViewModel>(selected.front()))
    design->StartRenaming([](const ModelCore::MTProjectID& id, const std::string& title) { WorkspaceStorage::RenameWorkspace(id, title); });
  else if (auto folder = std::dynamic_pointer_cast<DashboardItemFolderViewModel>(selected.front()))
    folder->StartRenaming([](const Workspace::FolderPath& path, const std::string& name) { WorkspaceStorage::RenameFolder(path, name); });
}

// Folders in the selection are left out; only designs are duplicated. The ids and a shared pointer
// to the view model are held by the coroutine, so nothing after the suspension needs the page.
Task<void> DesignsTab::OnDuplicateClick() {
  std::vector<std::shared_ptr<DashboardItemProjectViewModel>> designs;
  for (const auto& card : SelectedCards())
    if (auto design = std::dynamic_pointer_cast<DashboardItemProjectViewModel>(card)) designs.push_back(design);
  // Least recently modified first.
  std::sort(designs.begin(), designs.end(), [](const auto& a, const auto& b) {
    return DashboardItemProjectViewModel::DateComparer::Compare(*a, *b) < 0;
  });
  std::vector<ModelCore::MTProjectID> ids;
  for (const auto& design : designs) ids.push_back(design->ProjectID());
  auto viewModel = _viewModel;
  if (viewModel) co_await viewModel->DuplicateWorkspaces(std::move(ids));
}

// The cards are collected before the dialog opens, so the ones deleted are those the count was
// given for, even if the selection changes meanwhile. The local view model pointer keeps it alive
// while the user decides and avoids touching the page afterwards.
Task<void> DesignsTab::OnDeleteClick() {
  auto selected = SelectedCards();
  const auto n = static_cast<std::int64_t>(selected.size());
  auto viewModel = _viewModel;
  if (co_await UI::Controls::ConfirmDeleteAsync(n) && viewModel) co_await viewModel->DeleteDashboardItems(std::move(selected));
}

// The selection is read first, because creating the folder and moving cards can change the grid's
// contents. Multi-selection ends last, since its binding clears the selection.
void DesignsTab::OnCreateFolderWithSelectionClick() {
  auto selected = SelectedCards();
  auto folder = WorkspaceStorage::CreateFolder();
  WorkspaceStorage::MoveItemsToFolder(StorageCardsOf(selected), folder);
  if (_viewModel) _viewModel->SetIsMultiSelectEnabled(false);
}

// Started by the view model's OperationFailed event, which does not wait for the dialog. The
// coroutine uses no member of the page, only the dialog it holds itself.
FireAndForget DesignsTab::ShowOperationFailed() {
  auto dialog = Platform::UI::MakeDialog<UI::Controls::ConfirmDialog>(Tr("Dashboard.Designs.OperationFailed.title.Win"),
                                                                      Tr("Dashboard.Designs.OperationFailed.message.Win"));
  dialog->AddAction(Tr("General.ok"), nullptr, false);
  co_await App::DialogManager::ShowAsync(dialog, App::DialogMode::Replace);
}

}  // namespace Korvane::Dashboard
