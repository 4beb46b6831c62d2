/*
 * Runs the command search popover: a text field, a hotkeys hint, a list of result rows and a tip
 * for disabled commands. Typing goes to the view model; when it announces results, `_rows` is
 * updated, and its change events edit the row widgets so that `_rowViews` and the layout share the
 * indices of the items. The text field handles the keyboard: an event filter turns Up, Down and
 * Enter into selecting and submitting, and a left press on an enabled row takes the same route.
 * Hiding or destroying the control tells the view model that the search has ended.
 */
#include "Korvane/Overlay/CommandSearch/CommandSearchControl.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "AppLogic/App/DialogManager.h"
#include "Korvane/Overlay/CommandSearch/CommandItemTextBlock.h"
#include "Korvane/Overlay/CommandSearch/SingleKeyActionDialog.h"
#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/InputAdaptor.h"
#include "Platform.UI/Texts.h"
#include "Platform.UI/ToggleSwitch.h"
#include "UI.Controls/ThemedImage.h"

namespace Korvane::Overlay::CommandSearch {

using Platform::AppModel::VirtualKey;
using Platform::UI::Tr;

namespace {

constexpr int kControlWidth = 380;

}  // namespace

// The icon, main text, toggle and enabled state are read from the item once, here; the secondary
// text, the matching indices and the two highlight flags are bound and follow the item.
CommandSearchRow::CommandSearchRow(std::shared_ptr<CommandSearchItem> item, QWidget* parent)
    : QWidget(parent), _item(std::move(item)) {
  setObjectName("CommandSearchRow");
  setAttribute(Qt::WA_StyledBackground);
  setFixedHeight(CommandSearchControl::kSuggestedItemHeight);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(10, 0, 10, 0);
  layout->setSpacing(10);
  if (_item->HasIcon()) {
    icon = new UI::Controls::ThemedImage(this);
    icon->setObjectName("_Icon");
    icon->setFixedSize(20, 20);
    icon->SetImageConfiguration(_item->ThemedImageConfiguration());
    icon->setEnabled(_item->IsEnabled);
    layout->addWidget(icon);
  } else {
    // Rows without an icon keep their names in line with the others; a layout puts no spacing
    // beside a spacer, so it takes the icon's gap as well.
    layout->addSpacing(20 + layout->spacing());
  }
  // The no-results row ends in this branch. It has no text blocks, toggle or bindings, so the code
  // below, which relies on them, must not run for it.
  if (std::dynamic_pointer_cast<NoResultsFoundItem>(_item)) {
    auto* text = new QLabel(Tr("Overlay.SearchCommands.noResults"), this);
    text->setObjectName("NoResultsText");
    text->setEnabled(false);
    layout->addWidget(text, 1);
    return;
  }
  mainText = new CommandItemTextBlock(this);
  mainText->setObjectName("MainText");
  mainText->SetText(_item->MainText);
  layout->addWidget(mainText, 1);
  secondaryText = new CommandItemTextBlock(this);
  secondaryText->setObjectName("SecondaryText");
  secondaryText->setProperty("textRole", "caption");
  layout->addWidget(secondaryText);
  if (_item->IsSubtype(ModelCore::CommandSearchResultSubtypeInfo::Toggle)) {
    // It only shows the state: performing the row is what flips it.
    toggle = new Platform::UI::ToggleSwitch(this);
    toggle->setObjectName("ToggleSwitch");
    toggle->SetIsOn(_item->IsToggleOn);
    // Letting the mouse through hands a press on the switch to the row, which treats it like a
    // press anywhere else.
    toggle->setAttribute(Qt::WA_TransparentForMouseEvents);
    toggle->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(toggle);
  }
  // Disabled rows draw their texts greyed.
  mainText->setEnabled(_item->IsEnabled);
  secondaryText->setEnabled(_item->IsEnabled);
  // Both texts get the same positions; the highlight flags below decide which of them draws the
  // matches in bold.
  _bindings.Bind(_item, "MatchingIndices", [this] {
    mainText->SetMatchingIndices(_item->MatchingIndices());
    secondaryText->SetMatchingIndices(_item->MatchingIndices());
  });
  _bindings.Bind(_item, "SecondaryText", [this] { secondaryText->SetText(_item->SecondaryText()); });
  _bindings.Bind(_item, "HighlightPrimaryTextResult",
                 [this] { mainText->SetHighlightMatchingIndices(_item->HighlightPrimaryTextResult()); });
  _bindings.Bind(_item, "HighlightSecondaryTextResult",
                 [this] { secondaryText->SetHighlightMatchingIndices(_item->HighlightSecondaryTextResult()); });
}

void CommandSearchRow::SetSelected(bool selected) {
  // `Select` calls this for every row, so the early return spares the unchanged ones a new styling
  // pass.
  if (_selected == selected) return;
  _selected = selected;
  setProperty("selected", selected);
  // A style sheet does not notice a changed property by itself; unpolishing and polishing makes
  // the selected rule apply or lapse.
  style()->unpolish(this);
  style()->polish(this);
}

void CommandSearchRow::mousePressEvent(QMouseEvent* event) {
  // Only the left button chooses a row; other buttons get the default handling.
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  event->accept();
  emit pressed(this);
}

CommandSearchControl::CommandSearchControl(std::shared_ptr<CommandSearchViewModel> commandSearchVM, QWidget* parent)
    : QWidget(parent),
      SuggestionBox(new QLineEdit),
      HotkeysAvailable(new QWidget),
      SuggestBoxTeachingTip(new QLabel(this)),
      _viewModel(std::move(commandSearchVM)) {
  setObjectName("CommandSearchControl");
  setFixedWidth(kControlWidth);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* surface = new QWidget(this);
  surface->setObjectName("FloatingSurface");
  surface->setAttribute(Qt::WA_StyledBackground);
  outer->addWidget(surface);
  auto* layout = new QVBoxLayout(surface);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(6);

  SuggestionBox->setParent(surface);
  SuggestionBox->setObjectName("SuggestionBox");
  SuggestionBox->setPlaceholderText(Tr("Overlay.SearchCommands.placeholder"));
  SuggestionBox->setClearButtonEnabled(true);
  SuggestionBox->setMinimumHeight(32);
  // The filter sees key presses before the line edit does, which lets the arrows and Enter work on
  // the list while typing continues.
  SuggestionBox->installEventFilter(this);
  layout->addWidget(SuggestionBox);

  HotkeysAvailable->setParent(surface);
  HotkeysAvailable->setObjectName("HotkeysAvailable");
  {
    auto* hint = new QGridLayout(HotkeysAvailable);
    hint->setContentsMargins(6, 4, 2, 4);
    auto* title = new QLabel(Tr("Overlay.SearchCommands.HotkeysAvailable.title"), HotkeysAvailable);
    title->setProperty("textRole", "sectionTitle");
    auto* dismiss = new QToolButton(HotkeysAvailable);
    dismiss->setObjectName("HotkeysAvailableDismiss");
    dismiss->setText(QStringLiteral("\u2715"));
    dismiss->setAutoRaise(true);
    dismiss->setAccessibleName(Tr("General.close"));
    auto* description = new QLabel(Tr("Overlay.SearchCommands.HotkeysAvailable.description"), HotkeysAvailable);
    description->setWordWrap(true);
    description->setProperty("textRole", "caption");
    auto* enable = new QPushButton(Tr("Overlay.SearchCommands.HotkeysAvailable.enableHotkeys"), HotkeysAvailable);
    enable->setObjectName("EnableHotkeysButton");
    // Pressing the button must not take the keyboard focus from the search field.
    enable->setFocusPolicy(Qt::NoFocus);
    hint->addWidget(title, 0, 0);
    hint->addWidget(dismiss, 0, 1, Qt::AlignRight | Qt::AlignTop);
    hint->addWidget(description, 1, 0, 1, 2);
    hint->addWidget(enable, 2, 0, Qt::AlignLeft);
    connect(dismiss, &QToolButton::clicked, this, [this] { _viewModel->HotkeysAvailableDismissed(); });
    connect(enable, &QPushButton::clicked, this, [this] { OnEnableHotkeysClicked(); });
  }
  // Hidden until `OnLoaded` binds its visibility to the view model.
  HotkeysAvailable->hide();
  layout->addWidget(HotkeysAvailable);

  _suggestionListView = new QScrollArea(surface);
  _suggestionListView->setObjectName("SuggestionList");
  _suggestionListView->setFrameShape(QFrame::NoFrame);
  _suggestionListView->setWidgetResizable(true);
  _suggestionListView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _suggestionListView->setMaximumHeight(kSuggestionListMaxHeight);
  _suggestionListView->setFocusPolicy(Qt::NoFocus);
  _listContent = new QWidget;
  _listContent->setObjectName("SuggestionListContent");
  _listLayout = new QVBoxLayout(_listContent);
  _listLayout->setContentsMargins(0, 0, 0, 0);
  _listLayout->setSpacing(0);
  // The stretch stays last and pushes the rows to the top; rows are inserted at their own index,
  // so they land before it.
  _listLayout->addStretch();
  _suggestionListView->setWidget(_listContent);
  _suggestionListView->hide();
  layout->addWidget(_suggestionListView);

  // The tip sits under the list, where it grows the popover instead of covering the rows.
  SuggestBoxTeachingTip->setParent(surface);
  SuggestBoxTeachingTip->setObjectName("SuggestBoxTeachingTip");
  SuggestBoxTeachingTip->setWordWrap(true);
  SuggestBoxTeachingTip->setTextFormat(Qt::PlainText);
  SuggestBoxTeachingTip->setAttribute(Qt::WA_StyledBackground);
  SuggestBoxTeachingTip->hide();
  layout->addWidget(SuggestBoxTeachingTip);

  // The accent is one colour in both themes.
  const QColor accent = Platform::UI::ApplicationStyle::Accent();
  // Each `arg` fills the lowest number left, in all its places, so red, green, blue and the
  // colour's name must keep this order.
  setStyleSheet(QString("QWidget#CommandSearchRow { border-radius: 4px; }"
                        "QWidget#CommandSearchRow[selected=\"true\"] { background: rgba(%1, %2, %3, 48); }"
                        "QLabel#SuggestBoxTeachingTip { border: 1px solid %4; border-radius: 6px; padding: 8px; }"
                        "QWidget#HotkeysAvailable { border: 1px solid rgba(%1, %2, %3, 110); border-radius: 6px; }")
                    .arg(accent.red())
                    .arg(accent.green())
                    .arg(accent.blue())
                    .arg(accent.name()));

  // This only fills the field; the search for the initial text starts in `OnLoaded`, at the first
  // show.
  SuggestionBox->setText(QString::fromStdString(_viewModel->InitialText()));
  // textEdited is the user's typing only: a text set by code searches nothing.
  connect(SuggestionBox, &QLineEdit::textEdited, this, [this](const QString& text) {
    CloseTip();
    _viewModel->OnSearchTermChanged(text.toStdString());
  });
  // Subscribed before the first update below, so that the first rows also get their widgets
  // through `OnRowsChanged`.
  _subscriptions.push_back(_rows.Items().CollectionChanged.Subscribe(
      [this](CommandSearchRows::Rows&, const CommandSearchRows::Rows::Args& change) { OnRowsChanged(change); }));
  _subscriptions.push_back(_viewModel->SearchResultsChanged.Subscribe([this] { OnSearchResultsChanged(); }));
  // Shows the commands the view model already holds, without waiting for its next event.
  OnSearchResultsChanged();
}

CommandSearchControl::~CommandSearchControl() {
  // Dropped first, so that nothing raised while the search is being ended can call back into a
  // control under destruction.
  _subscriptions.clear();
  // Hiding reports the end as well, so the view model can get this call more than once for one
  // opening.
  _viewModel->TrackSearchEnded();
}

double CommandSearchControl::GetMinHeight() const {
  // 200 is the base height; the hint adds its own preferred height unless it has been hidden.
  double height = 200.0;
  if (!HotkeysAvailable->isHidden()) height += HotkeysAvailable->sizeHint().height();
  return height;
}

std::shared_ptr<CommandSearchItem> CommandSearchControl::SuggestedItem() const {
  // No selection (-1) and an index past the rows both give null, which the key handling checks
  // for.
  if (_selectedIndex < 0 || static_cast<std::size_t>(_selectedIndex) >= _rows.Items().Count()) return nullptr;
  return _rows.Items()[static_cast<std::size_t>(_selectedIndex)];
}

CommandSearchRow* CommandSearchControl::RowView(std::size_t index) const {
  // The views are guarded pointers, so a row that has been destroyed reads as null here.
  return index < _rowViews.size() ? _rowViews[index].data() : nullptr;
}

void CommandSearchControl::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // `exchange` returns the old flag while setting it: loading happens at the first show only,
  // focusing at each one.
  if (!std::exchange(_loaded, true)) OnLoaded();
  SuggestionBox->setFocus(Qt::PopupFocusReason);
}

void CommandSearchControl::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // The popover closed: this opening is over, though the view is dropped a little later.
  if (_loaded) _viewModel->TrackSearchEnded();
}

void CommandSearchControl::OnLoaded() {
  _viewModel->OnSearchTermChanged(_viewModel->InitialText());
  _bindings.Bind(_viewModel, "IsHotkeysAvailableVisible", [this] { UpdateHotkeysHint(); });
}

void CommandSearchControl::UpdateHotkeysHint() {
  HotkeysAvailable->setVisible(_viewModel->IsHotkeysAvailableVisible());
  FitContent();
}

// Collects the state the rows depend on, afresh for each update. Without an editor page the import
// and export flags keep their defaults, and without a store single keys count as off.
CommandSearchRows::PageState CommandSearchControl::PageState() const {
  CommandSearchRows::PageState state;
  if (const auto& page = _viewModel->EditorPageVM()) {
    state.IsImportEnabled = page->IsImportEnabled();
    state.IsExportEnabled = page->IsExportEnabled();
  }
  const auto& store = _viewModel->CommandStore();
  state.SingleKeysTriggerHotkeys = store && store->GetShouldSingleKeysTriggerHotkeys();
  return state;
}

void CommandSearchControl::FitContent() {
  // In a popover the host follows the layout; shown on its own the control sizes itself.
  if (parentWidget()) updateGeometry();
  else adjustSize();
}

// The update comes first, because its change events bring the row widgets up to date, and
// selection and height are both taken from the new rows.
void CommandSearchControl::OnSearchResultsChanged() {
  const bool selectFirst = _rows.Update(_viewModel->Commands, SuggestionBox->text().isEmpty(), PageState());
  // -1 leaves no row selected.
  Select(selectFirst ? 0 : -1);
  _suggestionListView->setVisible(!_rows.Items().Empty());
  // The list is as tall as its rows until it reaches the maximum; beyond that it scrolls.
  const int shown = std::min<int>(static_cast<int>(_rows.Items().Count()) * kSuggestedItemHeight, kSuggestionListMaxHeight);
  _suggestionListView->setFixedHeight(shown);
  FitContent();
  // `Select` scrolled while the list still had its old height, so the top is set again after
  // resizing.
  if (selectFirst) _suggestionListView->verticalScrollBar()->setValue(0);
}

// Repeats each change of the items on `_rowViews` and the layout. The two must stay aligned, since
// selection and scrolling find a row by its index.
void CommandSearchControl::OnRowsChanged(const CommandSearchRows::Rows::Args& change) {
  using UI::Controls::NotifyCollectionChangedAction;
  const auto makeRow = [this](const std::shared_ptr<CommandSearchItem>& item) {
    auto* row = new CommandSearchRow(item, _listContent);
    // The connection goes with the row.
    connect(row, &CommandSearchRow::pressed, this, &CommandSearchControl::OnRowPressed);
    return QPointer<CommandSearchRow>(row);
  };
  switch (change.Action) {
    case NotifyCollectionChangedAction::Add:
      for (std::size_t i = 0; i < change.NewItems.size(); ++i) {
        // Two items added at 3 go to 3 and 4, each insertion following the one before.
        const auto at = static_cast<std::size_t>(change.NewStartingIndex) + i;
        auto row = makeRow(change.NewItems[i]);
        _rowViews.insert(_rowViews.begin() + static_cast<std::ptrdiff_t>(at), row);
        _listLayout->insertWidget(static_cast<int>(at), row);
      }
      break;
    case NotifyCollectionChangedAction::Remove:
      for (std::size_t i = 0; i < change.OldItems.size(); ++i) {
        // The index stays the same on each pass, because erasing pulls the next row into its
        // place: removing two rows from 3 erases index 3 twice.
        const auto at = static_cast<std::size_t>(change.OldStartingIndex);
        // A row can be removed while its own press is still being handled, so it is hidden now and
        // deleted once control is back in the event loop.
        if (QWidget* row = _rowViews[at]) row->deleteLater(), row->hide(), _listLayout->removeWidget(row);
        _rowViews.erase(_rowViews.begin() + static_cast<std::ptrdiff_t>(at));
      }
      break;
    case NotifyCollectionChangedAction::Move: {
      // A move keeps the row's view: only its place in the list changes.
      const auto from = static_cast<std::size_t>(change.OldStartingIndex);
      // The target counts positions after the moved rows are taken out: moving the first of A, B,
      // C, D to 2 gives B, C, A, D.
      const auto to = static_cast<std::size_t>(change.NewStartingIndex);
      std::vector<QPointer<CommandSearchRow>> moved(_rowViews.begin() + static_cast<std::ptrdiff_t>(from),
                                                    _rowViews.begin() + static_cast<std::ptrdiff_t>(from + change.OldItems.size()));
      _rowViews.erase(_rowViews.begin() + static_cast<std::ptrdiff_t>(from),
                      _rowViews.begin() + static_cast<std::ptrdiff_t>(from + moved.size()));
      _rowViews.insert(_rowViews.begin() + static_cast<std::ptrdiff_t>(to), moved.begin(), moved.end());
      // All moved rows leave the layout before any returns, which gives the same indices as in
      // `_rowViews`.
      for (const auto& row : moved) _listLayout->removeWidget(row);
      for (std::size_t i = 0; i < moved.size(); ++i) _listLayout->insertWidget(static_cast<int>(to + i), moved[i]);
      break;
    }
    case NotifyCollectionChangedAction::Replace:
    case NotifyCollectionChangedAction::Reset:
      // Both actions drop every view and take the new items as the whole list, starting at index
      // 0.
      for (const auto& row : _rowViews)
        if (row) row->hide(), _listLayout->removeWidget(row), row->deleteLater();
      _rowViews.clear();
      for (std::size_t i = 0; i < change.NewItems.size(); ++i) {
        auto row = makeRow(change.NewItems[i]);
        _rowViews.push_back(row);
        _listLayout->insertWidget(static_cast<int>(i), row);
      }
      break;
  }
}

void CommandSearchControl::Select(int index) {
  // An index past the end becomes the last row. On an empty list 0 turns into 0 - 1 = -1, so
  // nothing is selected.
  if (index >= static_cast<int>(_rowViews.size())) index = static_cast<int>(_rowViews.size()) - 1;
  _selectedIndex = index;
  for (std::size_t i = 0; i < _rowViews.size(); ++i)
    if (_rowViews[i]) _rowViews[i]->SetSelected(static_cast<int>(i) == index);
  if (index >= 0 && _rowViews[static_cast<std::size_t>(index)])
    _suggestionListView->ensureWidgetVisible(_rowViews[static_cast<std::size_t>(index)], 0, 0);
}

bool CommandSearchControl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == SuggestionBox && event->type() == QEvent::KeyPress)
    return OnPreviewKeyDown(static_cast<QKeyEvent*>(event));
  return QWidget::eventFilter(watched, event);
}

// Returning true swallows the key; false passes it on to the text field.
bool CommandSearchControl::OnPreviewKeyDown(QKeyEvent* keyEvent) {
  const auto key = Platform::UI::InputAdaptor::VirtualKeyOf(keyEvent->key());
  const auto selected = SuggestedItem();
  if (key == VirtualKey::Enter) {
    // Enter does nothing without a selection or on an item without a type, but the key is still
    // consumed.
    if (!selected || !selected->Type) return true;
    if (!selected->IsEnabled) {
      // A disabled command is counted and its reason shown, if it has one; the popover stays open.
      _viewModel->CountIneligibleAttempt();
      if (selected->DisabledMessage && !selected->DisabledMessage->empty())
        ShowTip(*selected->DisabledMessage, RowView(static_cast<std::size_t>(_selectedIndex)));
      return true;
    }
    CloseTip();
    Submit();
    return true;
  }
  // Placed after the Enter branch, so that any other key closes the tip while a repeated Enter on
  // a disabled row keeps it.
  CloseTip();
  if (key == VirtualKey::Down) {
    // With the caret inside the text, Down also takes it to the end, without selecting text.
    if (!SuggestionBox->text().isEmpty() && SuggestionBox->cursorPosition() != SuggestionBox->text().size())
      SuggestionBox->end(false);
    // Down moves on from an existing selection only: with none it does not pick the first row, and
    // on the last row it stays.
    if (_selectedIndex + 1 < static_cast<int>(_rowViews.size()) && selected) Select(_selectedIndex + 1);
    return true;
  }
  if (key == VirtualKey::Up) {
    // Up stops at the first row and leaves an absent selection as it is.
    if (_selectedIndex > 0) Select(_selectedIndex - 1);
    return true;
  }
  return false;
}

void CommandSearchControl::OnRowPressed(CommandSearchRow* row) {
  const auto& item = row->Item();
  if (item->Type && item->IsEnabled) {
    // The index is looked up at the time of the press, because moves and removals shift rows.
    // Selecting must come before submitting, which reads the selected item.
    const auto at = std::find(_rowViews.begin(), _rowViews.end(), QPointer<CommandSearchRow>(row));
    Select(static_cast<int>(at - _rowViews.begin()));
    Submit();
    return;
  }
  // A disabled row or the no-results row is never chosen; a reason, when there is one, shows.
  if (item->Type) {
    _viewModel->CountIneligibleAttempt();
    if (item->DisabledMessage && !item->DisabledMessage->empty()) ShowTip(*item->DisabledMessage, row);
  }
}

// Submits whatever is selected; both callers have made sure that it is an enabled item with a
// type.
void CommandSearchControl::Submit() { _viewModel->SubmitSearchItem(SuggestedItem()); }

void CommandSearchControl::ShowTip(const std::string& message, QWidget* target) {
  SuggestBoxTeachingTip->setText(QString::fromStdString(message));
  SuggestBoxTeachingTip->show();
  // The layout is refitted before scrolling, since the tip takes room in the same column as the
  // list.
  FitContent();
  if (target) _suggestionListView->ensureWidgetVisible(target, 0, 0);
}

void CommandSearchControl::CloseTip() {
  // This runs for nearly every key, so a tip that is already hidden must not cost a new layout.
  if (SuggestBoxTeachingTip->isHidden()) return;
  SuggestBoxTeachingTip->hide();
  FitContent();
}

void CommandSearchControl::OnEnableHotkeysClicked() {
  // The store is copied before closing, and nothing after `Close` uses a member, so the rest does
  // not depend on the control still being there.
  const auto store = _viewModel->CommandStore();
  _viewModel->Close();
  auto dialog = Platform::UI::MakeDialog<SingleKeyActionDialog>(std::make_shared<SingleKeyActionDialogViewModel>(store));
  // Its answer is the setting it applies: nothing waits for it here.
  [](std::shared_ptr<SingleKeyActionDialog> shown) -> FireAndForget {
    // The dialog is a parameter, not a capture: parameters live in the coroutine's frame across
    // the wait, while the lambda itself is a temporary that is gone by then.
    auto result = App::DialogManager::ShowAsync(shown, App::DialogMode::Replace);
    co_await result;
  }(std::move(dialog));
}

}  // namespace Korvane::Overlay::CommandSearch
