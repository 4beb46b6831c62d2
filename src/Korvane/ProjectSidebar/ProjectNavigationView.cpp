/*
 * Shows a pane listing two spaces, a drawings header and the drawings, and turns clicks and keys
 * into navigation. _entries mirrors the list widget index for index, so rows are added and removed
 * only through InsertEntry and RemoveEntry. Initialize fills the list and subscribes to the
 * drawings and to the navigation. The selection follows the navigation, not the click: a click
 * calls NavigateTo, and UpdateSelectedItem moves the selection when Navigated is raised.
 * _updatingSelection keeps OnSelectionChanged quiet while the code itself changes the selection or
 * rebuilds rows.
 */
#include "Korvane/ProjectSidebar/ProjectNavigationView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "AppLogic/Input/CommandContextHelper.h"
#include "AppLogic/Overlay/Items/Drawings/DrawingsSidebarViewModel.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "Korvane/Overlay/Items/Drawings/DrawingItemsListItem.h"
#include "Korvane/ProjectSidebar/ProjectMenuHeader.h"
#include "ModelCore/Localization.h"
#include "Platform.UI/HitTest.h"
#include "UI.Controls/ThemedImage.h"

namespace Korvane::ProjectSidebar {

using Foundation::EnumImageType;
using Foundation::ThemedImageConfiguration;
using Foundation::UIAutomationTestId;
using Overlay::Space;
using Overlay::Items::Drawings::DrawingItemsListItem;
using Overlay::Items::Drawings::DrawingRows;
using UI::Controls::NotifyCollectionChangedAction;

namespace {

// An upper limit: resizeEvent makes the pane narrower when the view is.
constexpr int kPaneWidth = 320;
// The drawings follow the two spaces and the header.
constexpr int kFirstDrawingIndex = 3;

// Returned without a parent; the list takes it over in setItemWidget.
QWidget* MakeSpaceView(const ProjectSidebarMenuItem& item) {
  auto* view = new QWidget();
  view->setObjectName(QString::fromStdString(item.AutomationID));
  auto* image = new UI::Controls::ThemedImage();
  image->setFixedSize(24, 24);
  image->SetImageConfiguration(item.ImageConfiguration);
  auto* name = new QLabel(QString::fromStdString(item.Name));
  auto* layout = new QHBoxLayout(view);
  layout->setContentsMargins(12, 8, 12, 8);
  layout->setSpacing(12);
  layout->addWidget(image);
  layout->addWidget(name, 1);
  return view;
}

}  // namespace

ProjectNavigationView::Entry ProjectNavigationView::SpaceEntry(const ProjectSidebarMenuItem* space) {
  Entry entry;
  entry.space = space;
  return entry;
}

ProjectNavigationView::Entry ProjectNavigationView::DrawingEntry(std::shared_ptr<DrawingItemCellViewModel> drawing) {
  Entry entry;
  entry.drawing = std::move(drawing);
  return entry;
}

// An entry holds a space, a drawing or neither, and neither means the header. That is why
// SetProjectMenuItems inserts a plain Entry() for it.
ProjectMenuItemTemplate ProjectNavigationView::Entry::Template() const {
  if (space) return ProjectMenuItemTemplate::MainMenuItem;
  return drawing ? ProjectMenuItemTemplate::DrawingsItem : ProjectMenuItemTemplate::DrawingsHeader;
}

ProjectNavigationView::ProjectNavigationView(QWidget* parent)
    : QWidget(parent),
      _pane(new QWidget(this)),
      _navigationItemList(new QListWidget(_pane)),
      _modelingMenuItem(Space::Modeling, ModelCore::Localization::LocalizedString("Tools.Modeling.Name.noun.Win"),
                        ThemedImageConfiguration("new_mainMenu_modeling", EnumImageType::DarkLight),
                        UIAutomationTestId::ProjectSidebar_ModelingButton),
      _visualizationMenuItem(Space::Visualization, ModelCore::Localization::LocalizedString("Tools.Visualization.Name.noun"),
                             ThemedImageConfiguration("SideMenus/NewSideMenu/new_mainMenu_visualization", EnumImageType::DarkLight),
                             UIAutomationTestId::ProjectSidebar_VisualizationButton),
      _drawingsHeaderItem(ModelCore::Localization::LocalizedString("Overlay.Items.Drawings.title")),
      _commandContext(Input::CommandContextHelper::CreateContext(std::nullopt, std::nullopt,
                                                                 ModelCore::CommandOpenFrom::ProjectSidebar, std::nullopt,
                                                                 std::nullopt)) {
  setObjectName("projectSidebar");
  _pane->setObjectName("ProjectSidebarPane");
  _pane->setAutoFillBackground(true);
  _pane->hide();
  _navigationItemList->setObjectName("navigationItemList");
  _navigationItemList->setFrameShape(QFrame::NoFrame);
  _navigationItemList->setSelectionMode(QAbstractItemView::SingleSelection);
  _navigationItemList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* layout = new QVBoxLayout(_pane);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(_navigationItemList);
  // Only the open pane takes input; the rest of the view lets it through to the editor.
  Platform::UI::HitTest::SetHasContent(this, false);
  // With the preference off, no commands, filters or connections are set up, and Initialize stops
  // before filling the list. The pane can still be opened, but it is empty and does not take the
  // focus.
  if (!Preferences::UserPreferences::NewSideMenuEnabled()) return;

  _isWired = true;
  // The commands are set before any header exists, because InsertEntry copies them into the header
  // it makes.
  _drawingsHeaderItem.ExpandCollapseButtonCommand = [this] { ToggleExpanded(); };
  _drawingsHeaderItem.PlusButtonCommand = [this] { CreateDrawing(); };
  _drawingsHeaderItem.PlusButtonAutomationID = "ProjectSidebar_CreateDrawingButton";
  // Keys arrive at the list and context menu events at its viewport, so eventFilter has to watch
  // both.
  _navigationItemList->installEventFilter(this);
  _navigationItemList->viewport()->installEventFilter(this);
  connect(_navigationItemList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { OnItemClicked(item); });
  connect(_navigationItemList, &QListWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
}

ProjectNavigationView::~ProjectNavigationView() = default;

void ProjectNavigationView::Initialize(std::shared_ptr<Overlay::SpaceNavigation> spaceNavigation,
                                       std::shared_ptr<DrawingsSidebarViewModel> drawingsSidebarViewModel) {
  _spaceNavigation = std::move(spaceNavigation);
  _drawingsSidebarVM = std::move(drawingsSidebarViewModel);
  if (!_isWired) return;
  if (_drawingsSidebarVM)
    _drawingsChanged = _drawingsSidebarVM->ProjectDrawingItems().CollectionChanged.Subscribe(
        [this](DrawingRows&, const DrawingRows::Args& change) { OnDrawingItemsChanged(change); });
  if (_spaceNavigation)
    _navigated = _spaceNavigation->Navigated.Subscribe(
        [this](Space space, const std::optional<ModelCore::MTDrawingID>& drawing) { UpdateSelectedItem(space, drawing); });
  // The rows must exist before one can be selected. Modeling is selected as the starting place,
  // and later navigation moves the selection from there.
  SetProjectMenuItems();
  UpdateSelectedItem(Space::Modeling, std::nullopt);
}

// The cast holds because InsertEntry gives header entries this type of view. Before the list is
// filled there is no header, and the result is null.
ProjectMenuHeader* ProjectNavigationView::Header() const {
  for (const Entry& entry : _entries)
    if (entry.Template() == ProjectMenuItemTemplate::DrawingsHeader) return static_cast<ProjectMenuHeader*>(entry.view);
  return nullptr;
}

// Gives null for an index out of range, -1 included, and for spaces and the header. Callers can
// therefore pass an index that was not found, and a non-null result proves that _entries[index]
// has a drawing.
DrawingItemsListItem* ProjectNavigationView::DrawingRowView(int index) const {
  if (index < 0 || index >= static_cast<int>(_entries.size()) || !_entries[index].drawing) return nullptr;
  return static_cast<DrawingItemsListItem*>(_entries[index].view);
}

// Makes the view for the entry's kind and inserts the entry at the same index in the list and in
// _entries. The index may run from 0 to the current number of entries, which appends.
void ProjectNavigationView::InsertEntry(int index, Entry entry) {
  auto* item = new QListWidgetItem();
  switch (entry.Template()) {
    case ProjectMenuItemTemplate::MainMenuItem: entry.view = MakeSpaceView(*entry.space); break;
    case ProjectMenuItemTemplate::DrawingsHeader: {
      auto* header = new ProjectMenuHeader();
      header->SetText(_drawingsHeaderItem.Name);
      header->SetIsExpanded(_drawingsHeaderItem.IsExpanded());
      header->SetExpandCollapseButtonCommand(_drawingsHeaderItem.ExpandCollapseButtonCommand);
      header->SetPlusButtonCommand(_drawingsHeaderItem.PlusButtonCommand);
      header->SetPlusButtonAutomationID(_drawingsHeaderItem.PlusButtonAutomationID);
      // Keys pressed on a focused header button do not pass through the list, so the buttons need
      // the filter too for the pane's shortcuts to work there.
      header->PlusButton->installEventFilter(this);
      header->ExpandCollapseButton->installEventFilter(this);
      // Captures the header as a plain pointer, so RemoveEntry drops this subscription before the
      // header goes.
      _headerChanged = _drawingsHeaderItem.PropertyChanged.Subscribe([this, header](const std::string& name) {
        if (name == "IsExpanded") header->SetIsExpanded(_drawingsHeaderItem.IsExpanded());
      });
      // The header is never selected.
      item->setFlags(Qt::ItemIsEnabled);
      entry.view = header;
      break;
    }
    case ProjectMenuItemTemplate::DrawingsItem: {
      auto* row = new DrawingItemsListItem();
      // The binding is stored in the entry and so lasts as long as the row does.
      entry.binding = Overlay::Items::Drawings::BindDrawingRow(*row, entry.drawing);
      entry.view = row;
      break;
    }
  }
  // The list takes row heights from the item, not from the widget placed on it, so the view's size
  // is copied over, with its minimum height as the lower limit.
  item->setSizeHint(entry.view->sizeHint().expandedTo(QSize(0, entry.view->minimumHeight())));
  _navigationItemList->insertItem(index, item);
  _navigationItemList->setItemWidget(item, entry.view);
  entry.item = item;
  _entries.insert(_entries.begin() + index, std::move(entry));
}

void ProjectNavigationView::RemoveEntry(int index) {
  // Lets the Remove case pass on the -1 that IndexOfDrawing gives for a drawing without a row.
  if (index < 0 || index >= static_cast<int>(_entries.size())) return;
  if (_entries[index].Template() == ProjectMenuItemTemplate::DrawingsHeader) _headerChanged.Reset();
  // Erased before the list item is taken: taking it can change the selection and so run
  // OnSelectionChanged, which walks _entries and must not find the item being removed.
  _entries.erase(_entries.begin() + index);
  // takeItem hands the item over to the caller, so it has to be deleted here.
  delete _navigationItemList->takeItem(index);
}

// Compares the shared pointers, not the drawing IDs. The argument must not be null, since the
// spaces and the header hold a null drawing and would match it.
int ProjectNavigationView::IndexOfDrawing(const std::shared_ptr<DrawingItemCellViewModel>& drawing) const {
  for (std::size_t i = 0; i < _entries.size(); ++i)
    if (_entries[i].drawing == drawing) return static_cast<int>(i);
  return -1;
}

void ProjectNavigationView::SetProjectMenuItems() {
  // The old value is kept and put back at the end, so a call made while the flag is already set
  // does not clear it too early.
  const bool was = std::exchange(_updatingSelection, true);
  while (!_entries.empty()) RemoveEntry(static_cast<int>(_entries.size()) - 1);
  // This order is what kFirstDrawingIndex relies on: spaces at 0 and 1, the header at 2, drawings
  // from 3.
  InsertEntry(0, SpaceEntry(&_modelingMenuItem));
  InsertEntry(1, SpaceEntry(&_visualizationMenuItem));
  InsertEntry(2, Entry());
  if (_drawingsHeaderItem.IsExpanded()) AppendDrawingRows();
  _updatingSelection = was;
}

// Adds at the end, so it expects the list to stop at the header; otherwise the drawings would
// appear twice.
void ProjectNavigationView::AppendDrawingRows() {
  if (!_drawingsSidebarVM) return;
  for (const auto& row : _drawingsSidebarVM->ProjectDrawingItems()) InsertEntry(static_cast<int>(_entries.size()), DrawingEntry(row));
}

void ProjectNavigationView::OnDrawingItemsChanged(const DrawingRows::Args& change) {
  // Updated before the check below, so the header item knows whether there are drawings even while
  // they are collapsed.
  _drawingsHeaderItem.SetHasItems(_drawingsSidebarVM && _drawingsSidebarVM->HasItems());
  // Collapsed drawings have no rows to change. ToggleExpanded makes them from the collection when
  // they are expanded again.
  if (!_drawingsHeaderItem.IsExpanded()) return;
  switch (change.Action) {
    case NotifyCollectionChangedAction::Add:
      if (!change.NewItems.empty()) InsertEntry(static_cast<int>(_entries.size()), DrawingEntry(change.NewItems.front()));
      break;
    case NotifyCollectionChangedAction::Remove:
      if (!change.OldItems.empty()) RemoveEntry(IndexOfDrawing(change.OldItems.front()));
      break;
    case NotifyCollectionChangedAction::Replace: break;
    case NotifyCollectionChangedAction::Move: {
      // The change counts drawings and _entries counts rows, so both indices shift by three: a
      // move from 0 to 2 becomes one from row 3 to row 5.
      const int from = change.OldStartingIndex + kFirstDrawingIndex;
      const int to = change.NewStartingIndex + kFirstDrawingIndex;
      if (from < kFirstDrawingIndex || from >= static_cast<int>(_entries.size()) || to < kFirstDrawingIndex ||
          to >= static_cast<int>(_entries.size()))
        break;
      // The row moves with its model (its view is made again at the new place); the entry that was
      // selected is selected again, found by what it shows: the moved row's list item is gone.
      const auto selectedItems = _navigationItemList->selectedItems();
      // Noted before the row is removed, as removing it shifts indices and may take the selected
      // item away.
      const int selectedIndex = selectedItems.isEmpty() ? -1 : _navigationItemList->row(selectedItems.front());
      const ProjectSidebarMenuItem* selectedSpace = selectedIndex >= 0 ? _entries[selectedIndex].space : nullptr;
      const auto selectedDrawing = selectedIndex >= 0 ? _entries[selectedIndex].drawing : nullptr;
      const bool was = std::exchange(_updatingSelection, true);
      // A copy that keeps the model at hand once RemoveEntry has erased its entry.
      const auto drawing = _entries[from].drawing;
      RemoveEntry(from);
      // The target index already counts the list without the moved row. With A, B, C at rows 3, 4,
      // 5, moving A to 5 first leaves B and C at 3 and 4, and inserting at 5 then puts A last.
      InsertEntry(to, DrawingEntry(drawing));
      for (const Entry& entry : _entries)
        if (selectedIndex >= 0 && (selectedDrawing ? entry.drawing == selectedDrawing : entry.space == selectedSpace))
          _navigationItemList->setCurrentItem(entry.item);
      _updatingSelection = was;
      break;
    }
    case NotifyCollectionChangedAction::Reset: SetProjectMenuItems(); break;
  }
}

void ProjectNavigationView::ToggleExpanded() {
  // Changed first, because the steps below read the new state. The open header learns of it
  // through its PropertyChanged subscription.
  _drawingsHeaderItem.SetIsExpanded(!_drawingsHeaderItem.IsExpanded());
  const bool was = std::exchange(_updatingSelection, true);
  if (_drawingsHeaderItem.IsExpanded()) {
    AppendDrawingRows();
  } else {
    while (static_cast<int>(_entries.size()) > kFirstDrawingIndex) RemoveEntry(static_cast<int>(_entries.size()) - 1);
  }
  _updatingSelection = was;
  // The rows have changed, so the selection is looked up again. Collapsing while a drawing is open
  // finds no entry and clears it; expanding finds the drawing's new row.
  if (_spaceNavigation) UpdateSelectedItem(_spaceNavigation->CurrentSpace(), _spaceNavigation->CurrentDrawingID());
}

// A drawing ID takes precedence and is compared with drawing rows by its persistent value; without
// one, the space is compared with the space entries. Space::Drawings without an ID matches neither
// of the two spaces, so the selection is cleared.
void ProjectNavigationView::UpdateSelectedItem(std::optional<Space> space, const std::optional<ModelCore::MTDrawingID>& drawing) {
  QListWidgetItem* found = nullptr;
  for (const Entry& entry : _entries) {
    if (drawing ? entry.drawing && entry.drawing->DrawingID().PersistentValue == drawing->PersistentValue
                : entry.space && space && entry.space->Space == *space) {
      found = entry.item;
      break;
    }
  }
  const bool was = std::exchange(_updatingSelection, true);
  if (found) {
    _navigationItemList->setCurrentItem(found);
  } else {
    // Clears the selection but not the current row, which FocusedEntryIndex uses for the keyboard.
    _navigationItemList->clearSelection();
  }
  _updatingSelection = was;
}

// A click never leaves its own entry selected: the place shown stays selected until the
// navigation has happened.
void ProjectNavigationView::OnSelectionChanged() {
  // Without a current space there is no place to go back to, so the list keeps the selection it
  // made.
  if (_updatingSelection || !_spaceNavigation || !_spaceNavigation->CurrentSpace()) return;
  // Sets _updatingSelection while it works, so the selection change it causes does not come back
  // here.
  UpdateSelectedItem(_spaceNavigation->CurrentSpace(), _spaceNavigation->CurrentDrawingID());
}

void ProjectNavigationView::OnItemClicked(QListWidgetItem* item) {
  const int index = _navigationItemList->row(item);
  if (index < 0 || index >= static_cast<int>(_entries.size())) return;
  const Entry& entry = _entries[index];
  if (entry.Template() == ProjectMenuItemTemplate::DrawingsHeader) return;
  // The navigation, the drawing ID and the space are copied out before NavigateTo. Its listeners
  // may change the rows, which would leave the entry reference dangling.
  const auto navigation = _spaceNavigation;
  const std::optional<ModelCore::MTDrawingID> drawing =
      entry.drawing ? std::optional(entry.drawing->DrawingID()) : std::nullopt;
  // The header has already returned, so an entry without a space is a drawing.
  const Space space = entry.space ? entry.space->Space : Space::Drawings;
  if (navigation) navigation->NavigateTo(space, drawing, _commandContext);
  // Closes the pane even when the clicked place is the one already shown.
  SetIsPaneOpen(false);
}

void ProjectNavigationView::CreateDrawing() {
  SetIsPaneOpen(false);
  // Goes to the drawings space without an ID, whereas a click on a drawing's row passes that row's
  // ID.
  if (_spaceNavigation) _spaceNavigation->NavigateTo(Space::Drawings, std::nullopt, _commandContext);
}

void ProjectNavigationView::SetIsPaneOpen(bool open) {
  // A call that changes nothing ends here, so PaneOpened and PaneClosed are raised only for a real
  // change.
  if (_isPaneOpen == open) return;
  _isPaneOpen = open;
  _pane->setVisible(open);
  Platform::UI::HitTest::SetHasContent(this, open);
  if (open) {
    _pane->raise();
    // With the focus on the list, key presses reach eventFilter as soon as the pane is open.
    if (_isWired) _navigationItemList->setFocus(Qt::OtherFocusReason);
    PaneOpened.Raise();
  } else {
    PaneClosed.Raise();
  }
}

void ProjectNavigationView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The pane covers the full height at the left edge: 320 wide in a view of 1000, and 200 wide in
  // a view of 200.
  _pane->setGeometry(0, 0, std::min(kPaneWidth, width()), height());
}

bool ProjectNavigationView::eventFilter(QObject* watched, QEvent* event) {
  // A handled key stops here. Any other goes on to the list or the button it was meant for.
  if (event->type() == QEvent::KeyPress && _isPaneOpen && HandleKey(static_cast<QKeyEvent*>(event))) return true;
  if (watched == _navigationItemList->viewport() && event->type() == QEvent::ContextMenu) {
    auto* context = static_cast<QContextMenuEvent*>(event);
    QListWidgetItem* item = _navigationItemList->itemAt(context->pos());
    // An empty spot gives -1, for which DrawingRowView returns null, so no menu opens there.
    const int index = item ? _navigationItemList->row(item) : -1;
    if (DrawingItemsListItem* row = DrawingRowView(index)) {
      // From the keyboard the menu opens at the row's origin.
      const QPoint at = context->reason() == QContextMenuEvent::Keyboard ? row->mapTo(this, QPoint(0, 0))
                                                                          : _navigationItemList->viewport()->mapTo(this, context->pos());
      row->ShowContextMenu(this, at);
    }
    // Taken even when no menu opened, so a right click on a space or the header goes no further.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

int ProjectNavigationView::FocusedEntryIndex() const {
  // The list keeps its current row when the focus moves away. Without this check, Delete pressed
  // on the plus button would delete the drawing that was current before.
  if (!_navigationItemList->hasFocus()) return -1;
  return _navigationItemList->currentRow();
}

bool ProjectNavigationView::HandleKey(QKeyEvent* event) {
  // Other modifiers, such as the keypad one, are dropped, so an arrow key that carries it still
  // counts as unmodified.
  const Qt::KeyboardModifiers modifiers = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
  const int focused = FocusedEntryIndex();
  DrawingItemsListItem* row = DrawingRowView(focused);
  switch (event->key()) {
    case Qt::Key_F2:
      if (modifiers != Qt::NoModifier || !row) return false;
      // A non-null row means that focused is a valid index of a drawing, so it needs no check here
      // or for Delete.
      _entries[focused].drawing->StartRename();
      return true;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
      if (modifiers != Qt::NoModifier || !row) return false;
      _entries[focused].drawing->Delete();
      return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier) return false;
      // Qt usually reports Shift+Tab as Key_Backtab, but Key_Tab with Shift goes backwards as
      // well.
      MoveFocusByTab(event->key() == Qt::Key_Backtab || modifiers == Qt::ShiftModifier);
      return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
      if (modifiers != Qt::NoModifier) return false;
      // Off the drawings the arrows are swallowed, so they do not move between the spaces.
      if (!row) return true;
      const int next = focused + (event->key() == Qt::Key_Up ? -1 : 1);
      if (next < 0 || next >= static_cast<int>(_entries.size())) return false;
      // Between drawings the list moves the focus; it does not leave them for the spaces.
      return !_entries[next].drawing;
    }
    case Qt::Key_Backslash:
      if (modifiers != (Qt::ControlModifier | Qt::ShiftModifier)) return false;
      SetIsPaneOpen(false);
      return true;
    default: return false;
  }
}

void ProjectNavigationView::MoveFocusByTab(bool backwards) {
  ProjectMenuHeader* header = Header();
  QWidget* plus = header ? header->PlusButton : nullptr;
  // The stops: the two spaces, the plus button and the first drawing; the list's entries are
  // reached by making them current with the list focused.
  const int stopsCount = 4;
  auto exists = [&](int stop) {
    switch (stop) {
      case 0:
      case 1: return static_cast<int>(_entries.size()) > stop;
      case 2: return plus != nullptr;
      default: return static_cast<int>(_entries.size()) > kFirstDrawingIndex;
    }
  };
  QWidget* focus = QApplication::focusWidget();
  // With no focus anywhere, Tab in either direction starts at the first space.
  if (!focus) {
    if (exists(0)) {
      _navigationItemList->setCurrentRow(0, QItemSelectionModel::NoUpdate);
      _navigationItemList->setFocus(Qt::TabFocusReason);
    }
    return;
  }
  bool any = false;
  for (int stop = 0; stop < stopsCount; ++stop) any = any || exists(stop);
  // At least one stop must exist, or the search below would end on one that is not there.
  if (!any) return;
  int current = -1;
  if (focus == plus) {
    current = 2;
  } else if (focus == _navigationItemList) {
    const int row = _navigationItemList->currentRow();
    // Both spaces and the first drawing are stops of their own. A later drawing counts as stop 2,
    // so from row 5 Tab goes to the first drawing and Shift+Tab to the second space. The header
    // row gives -1, meaning no stop.
    current = row == 0 || row == 1 ? row : row == kFirstDrawingIndex ? 3 : DrawingRowView(row) ? 2 : -1;
  } else if (qobject_cast<QAbstractButton*>(focus)) {
    // Any other button, such as the header's arrow, counts as the second space: Tab goes on to the
    // plus button and Shift+Tab to the first space.
    current = 1;
  }
  int stop = current;
  for (int step = 0; step < stopsCount; ++step) {
    // Wraps round at both ends: forwards, 3 and -1 lead to 0; backwards, 0 and -1 lead to 3.
    // Missing stops are passed over, so with no drawings Tab on the plus button skips 3 and lands
    // on the first space.
    stop = backwards ? (stop <= 0 ? stopsCount - 1 : stop - 1) : (stop + 1) % stopsCount;
    if (exists(stop)) break;
  }
  // Stop 2 is reached only if it exists, so plus is not null here.
  if (stop == 2) {
    plus->setFocus(Qt::TabFocusReason);
    return;
  }
  // Moving the focus selects nothing: the selection stays where the editor is.
  _navigationItemList->setCurrentRow(stop == 3 ? kFirstDrawingIndex : stop, QItemSelectionModel::NoUpdate);
  _navigationItemList->setFocus(Qt::TabFocusReason);
}

}  // namespace Korvane::ProjectSidebar
