#pragma once

#include <memory>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "AppLogic/Overlay/Items/Drawings/DrawingItemsViewModel.h"
#include "Core/Event.h"
#include "Platform.UI/Bindings.h"

class QListWidget;
class QListWidgetItem;

namespace Korvane::Overlay::Items::Drawings {

class DrawingItemsListItem;
struct DrawingRowBinding;

// The rows of a drawings list model: a click opens the drawing, a right click opens the row's
// menu. Once a row is selected the list keeps a selection until another row is.
class DrawingItemsList : public QWidget {
  Q_OBJECT
public:
  explicit DrawingItemsList(QWidget* parent = nullptr);
  ~DrawingItemsList() override;

  const std::shared_ptr<DrawingItemsViewModel>& ViewModel() const { return _viewModel; }
  void SetViewModel(std::shared_ptr<DrawingItemsViewModel> viewModel);

  QListWidget* const ItemsList;
  // The row view at `index`; null past the end.
  DrawingItemsListItem* RowView(int index) const;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  struct Row {
    std::shared_ptr<DrawingItemCellViewModel> model;
    DrawingItemsListItem* view = nullptr;
    std::unique_ptr<DrawingRowBinding> binding;
  };
  void Insert(int index, const std::shared_ptr<DrawingItemCellViewModel>& model);
  void RemoveAt(int index);
  void Rebuild();
  void OnCollectionChanged(const DrawingRows::Args& change);
  void FollowSelection();
  void OnSelectionChanged();

  std::shared_ptr<DrawingItemsViewModel> _viewModel;
  std::vector<std::unique_ptr<Row>> _rows;
  std::weak_ptr<DrawingItemCellViewModel> _lastSelected;
  Subscription _collectionChanged;
  Subscription _propertyChanged;
};

}  // namespace Korvane::Overlay::Items::Drawings
