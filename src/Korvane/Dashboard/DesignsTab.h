#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QPointer>

#include "AppLogic/Dashboard/DesignsTabViewModel.h"
#include "Core/Dispatcher.h"
#include "Core/Task.h"
#include "Korvane/Dashboard/CardGrid.h"
#include "Platform.UI/Bindings.h"
#include "Platform.UI/ObservableVectorListModel.h"
#include "Platform.UI/Page.h"
#include "Platform.UI/ViewLifetime.h"

class QAction;
class QLabel;
class QMenu;
class QMimeData;
class QPushButton;
class QWidget;

namespace Korvane::Dashboard {

class DesignsTab;

// The designs grid: cards are dragged onto folder cards (a folder opens after a hover of one
// second) or onto the grid itself, always from this grid.
class DesignsGrid : public CardGrid {
  Q_OBJECT
public:
  static constexpr int kHoverOpenMs = 1000;
  explicit DesignsGrid(DesignsTab* tab);

  // The drag's steps, also reached by tests without a real pointer drag.
  QMimeData* DragItemsStarting(const std::vector<std::shared_ptr<DashboardItemViewModel>>& cards);
  void OnDragEnterCard(int row);
  void OnDragLeaveCard();
  // Whether the drop would be accepted; shows the move caption at `position` when it is.
  bool OnDragOverCard(int row, const QMimeData* data, QPoint position);
  void OnDropOnCard(int row, const QMimeData* data);
  void OnDropOnGrid(const QMimeData* data);
  void OnDragCompleted(bool accepted);
  QLabel* DragCaption() const { return _caption; }
  bool IsHoverTimerRunning() const { return _timer.has_value(); }

  // The cards a drag package carries when it comes from this grid; none otherwise.
  std::optional<std::vector<std::shared_ptr<DashboardItemViewModel>>> DraggedCards(const QMimeData* data) const;

protected:
  void startDrag(Qt::DropActions supportedActions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void StopTimer();
  bool IsOwnDrag(const QDropEvent* event) const;

  DesignsTab* _tab;
  std::optional<TimerId> _timer;
  std::shared_ptr<DashboardItemFolderViewModel> _pendingDragOverTarget;
  int _hoverRow = -1;
  std::vector<std::shared_ptr<DashboardItemViewModel>> _dragged;
  QLabel* _caption;
  Platform::UI::ViewLifetime _lifetime;
};

// The designs tab page: the current folder's cards under its title, the placeholders, the card
// menu, Delete and Escape, and the operations the command bar also reaches.
class DesignsTab : public Platform::UI::Page {
  Q_OBJECT
public:
  static constexpr const char* kPageType = "DesignsTab";

  explicit DesignsTab(QWidget* parent = nullptr);
  ~DesignsTab() override;

  std::shared_ptr<DesignsTabViewModel> ViewModel() const { return _viewModel; }
  void SetViewModel(std::shared_ptr<DesignsTabViewModel> viewModel);

  void OnRenameClick();
  Task<void> OnDuplicateClick();
  Task<void> OnDeleteClick();
  void OnCreateFolderWithSelectionClick();
  // The card menu as it is about to open on `card`.
  QMenu* ContextMenuFor(const std::shared_ptr<DashboardItemViewModel>& card);

  std::vector<std::shared_ptr<DashboardItemViewModel>> SelectedCards() const;
  void SelectOnly(const std::shared_ptr<DashboardItemViewModel>& card);

  bool CanDragItems() const { return _canDragItems; }
  static bool NoProjectsPlaceholderVisible(const DashboardItems& cards);
  static bool EmptyFolderPlaceholderVisible(const DashboardItems& cards);

  QLabel* TitleText;
  DesignsGrid* GridView;
  QWidget* NoProjectsPlaceholder;
  QPushButton* StartDesigningButton;
  QLabel* EmptyFolderPlaceholder;
  QMenu* CardMenu;
  QAction *OpenMenuItem, *NewFolderWithSelectionMenuItem, *RenameMenuItem, *DuplicateMenuItem, *SelectMenuItem,
      *ClearSelectionSelectMenuItem, *DeleteMenuItem;

protected:
  void OnNavigatedTo(const Platform::UI::NavigationEventArgs& args) override;
  void OnNavigatedFrom(const Platform::UI::NavigationEventArgs& args) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  friend class DesignsGrid;
  void BindViewModel();
  void UpdatePlaceholders();
  void OnItemClicked(const QModelIndex& index);
  void ShowCardMenu(QPoint position);
  FireAndForget ShowOperationFailed();

  std::shared_ptr<DesignsTabViewModel> _viewModel;
  Platform::UI::ObservableVectorListModel<std::shared_ptr<DashboardItemViewModel>>* _model;
  std::shared_ptr<DashboardItemViewModel> _menuCard;
  bool _isShown = false;
  bool _canDragItems = false;
  std::vector<Subscription> _subscriptions;
  Platform::UI::Bindings _bindings;  // last: ends first
};

}  // namespace Korvane::Dashboard
