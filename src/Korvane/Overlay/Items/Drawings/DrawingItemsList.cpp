/*
 * Mirrors a view model's collection of drawings in a list widget and keeps a row selected. The row
 * records and the list widget's items run in parallel: index i in one is index i in the other, and
 * insertion, removal and rebuilding change both. Collection changes arrive through one
 * subscription and the model's selected item through another; after either, the selection is
 * brought into line. Clicks and right clicks go the other way, from the position in the list to
 * the row's model or view.
 */
#include "Korvane/Overlay/Items/Drawings/DrawingItemsList.h"

#include <QContextMenuEvent>
#include <QListWidget>
#include <QVBoxLayout>

#include "Korvane/Overlay/Items/Drawings/DrawingItemsListItem.h"

namespace Korvane::Overlay::Items::Drawings {

using UI::Controls::NotifyCollectionChangedAction;

DrawingItemsList::DrawingItemsList(QWidget* parent) : QWidget(parent), ItemsList(new QListWidget(this)) {
  setObjectName("DrawingItemsList");
  ItemsList->setObjectName("ItemsList");
  ItemsList->setSelectionMode(QAbstractItemView::SingleSelection);
  ItemsList->setFrameShape(QFrame::NoFrame);
  // The rows stand on the sidebar's own surface.
  ItemsList->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
  ItemsList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A scroll area receives its mouse and context menu events on the viewport, so the filter has to
  // sit there and not on the list itself.
  ItemsList->viewport()->installEventFilter(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ItemsList);
  connect(ItemsList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    // The index is looked up at the time of the click, since insertions and removals move rows.
    const int index = ItemsList->row(item);
    if (_viewModel && index >= 0 && index < static_cast<int>(_rows.size())) _viewModel->OpenDrawing(_rows[index]->model);
  });
  connect(ItemsList, &QListWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
}

// Defined here because destroying the rows needs the complete DrawingRowBinding, which the header
// only declares.
DrawingItemsList::~DrawingItemsList() = default;

DrawingItemsListItem* DrawingItemsList::RowView(int index) const {
  return index >= 0 && index < static_cast<int>(_rows.size()) ? _rows[index]->view : nullptr;
}

// The old subscriptions are dropped before the model is replaced, so a change in the old model
// cannot touch the new rows. Null leaves an empty list without subscriptions.
void DrawingItemsList::SetViewModel(std::shared_ptr<DrawingItemsViewModel> viewModel) {
  _collectionChanged.Reset();
  _propertyChanged.Reset();
  _viewModel = std::move(viewModel);
  Rebuild();
  if (!_viewModel) return;
  _collectionChanged = _viewModel->DrawingItems().CollectionChanged.Subscribe(
      [this](DrawingRows&, const DrawingRows::Args& change) { OnCollectionChanged(change); });
  _propertyChanged = _viewModel->PropertyChanged.Subscribe([this](const std::string& name) {
    if (name == "SelectedItem") FollowSelection();
  });
  FollowSelection();
}

// The index must lie between 0 and the present number of rows: the insertion into _rows does not
// check it.
void DrawingItemsList::Insert(int index, const std::shared_ptr<DrawingItemCellViewModel>& model) {
  auto row = std::make_unique<Row>();
  row->model = model;
  auto* view = new DrawingItemsListItem();
  row->view = view;
  row->binding = BindDrawingRow(*view, model);
  auto* item = new QListWidgetItem();
  // The hint is raised to the row's minimum height, so a view that asks for 30 with a minimum of
  // 48 gets 48; the 0 leaves the width as it is.
  item->setSizeHint(view->sizeHint().expandedTo(QSize(0, view->minimumHeight())));
  ItemsList->insertItem(index, item);
  // The list widget takes over the view here, so Row::view is a plain pointer that must not be
  // deleted through the row.
  ItemsList->setItemWidget(item, view);
  _rows.insert(_rows.begin() + index, std::move(row));
}

void DrawingItemsList::RemoveAt(int index) {
  if (index < 0 || index >= static_cast<int>(_rows.size())) return;
  // takeItem hands the item over to the caller, who has to delete it.
  delete ItemsList->takeItem(index);
  _rows.erase(_rows.begin() + index);
}

void DrawingItemsList::Rebuild() {
  ItemsList->clear();
  _rows.clear();
  if (!_viewModel) return;
  int index = 0;
  for (const auto& model : _viewModel->DrawingItems()) Insert(index++, model);
}

// Added items take consecutive places: two of them starting at 2 go to 2 and 3. Any action other
// than Add and Remove builds all rows anew.
void DrawingItemsList::OnCollectionChanged(const DrawingRows::Args& change) {
  switch (change.Action) {
    case NotifyCollectionChangedAction::Add:
      for (std::size_t i = 0; i < change.NewItems.size(); ++i)
        Insert(change.NewStartingIndex + static_cast<int>(i), change.NewItems[i]);
      break;
    case NotifyCollectionChangedAction::Remove:
      // The index stays the same because the following rows move up: to remove two from 1, row 1
      // goes, and the former row 2 is then at 1.
      for (std::size_t i = 0; i < change.OldItems.size(); ++i) RemoveAt(change.OldStartingIndex);
      break;
    default: Rebuild(); break;
  }
  FollowSelection();
}

void DrawingItemsList::FollowSelection() {
  const auto selected = _viewModel ? _viewModel->SelectedItem() : nullptr;
  for (std::size_t i = 0; i < _rows.size(); ++i)
    if (_rows[i]->model == selected) {
          ItemsList->setCurrentRow(static_cast<int>(i));
          // Recorded here as well, because setCurrentRow on a row that is already current and
          // selected raises no selection change.
          _lastSelected = selected;
      return;
    }
  // None: the row selected last stays, while it is listed.
  OnSelectionChanged();
}

// With a selection, this just records its model; without one, it selects the recorded model's row
// again. That raises the signal once more, but the nested call finds a selection and stops there.
// The record is a weak pointer, so a drawing that is gone is not kept alive and simply is not
// restored.
void DrawingItemsList::OnSelectionChanged() {
  const auto items = ItemsList->selectedItems();
  if (!items.isEmpty()) {
    const int index = ItemsList->row(items.front());
    if (index >= 0 && index < static_cast<int>(_rows.size())) _lastSelected = _rows[index]->model;
    return;
  }
  const auto last = _lastSelected.lock();
  for (std::size_t i = 0; last && i < _rows.size(); ++i)
    if (_rows[i]->model == last) {
          ItemsList->setCurrentRow(static_cast<int>(i));
          return;
    }
}

// The position is in viewport coordinates, as itemAt expects, and is mapped to this widget because
// that is what the menu is placed against. The event is consumed on empty space too, where no menu
// opens.
bool DrawingItemsList::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ItemsList->viewport() && event->type() == QEvent::ContextMenu) {
    const QPoint at = static_cast<QContextMenuEvent*>(event)->pos();
    QListWidgetItem* item = ItemsList->itemAt(at);
    if (auto* view = item ? qobject_cast<DrawingItemsListItem*>(ItemsList->itemWidget(item)) : nullptr)
      view->ShowContextMenu(this, ItemsList->viewport()->mapTo(this, at));
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace Korvane::Overlay::Items::Drawings
