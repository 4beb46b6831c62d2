#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>

#include <QPointer>

#include "AppLogic/Overlay/Items/ModelingSidebarViewModel.h"
#include "AppLogic/UI.Controls/SelectedNodesDictionary.h"
#include "Core/Event.h"
#include "Korvane/Layout/SidebarContent.h"
#include "Platform.UI/Bindings.h"
#include "Platform.UI/ViewLifetime.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;

namespace Korvane::UI::Controls {
class KorvaTreeView;
class KorvaTreeViewNode;
class ThemedImage;
}  // namespace Korvane::UI::Controls

namespace Korvane::Overlay::Items {

// The model tree's sidebar: title, type filter, the tree of the design's items, an empty-list
// placeholder, the footer buttons and the options menu (the "more" menu and each row's context
// menu). It keeps its tree nodes in step with the row models and turns selections, expansions,
// drops and clicks into calls on the model. The rows are the tree's nodes.
class ModelingSidebar : public Layout::SidebarContent {
  Q_OBJECT
public:
  explicit ModelingSidebar(std::shared_ptr<ModelingSidebarViewModel> viewModel, QWidget* parent = nullptr);
  ~ModelingSidebar() override;

  const std::shared_ptr<ModelingSidebarViewModel>& ViewModel() const { return _viewModel; }
  std::shared_ptr<Layout::ISidebarViewModel> SidebarViewModel() const override { return _viewModel; }
  QWidget* OptionMenuButton() const;
  bool AreUpdatesSuspended() const { return _updatesSuspended; }
  // How long an operation may hold the updates before they resume without it.
  static constexpr std::int64_t kSuspensionTimeoutMs = 10000;

  QLabel* const TitleTextBlock;
  QWidget* const filterPanel;
  QComboBox* const FilterComboBox;
  QWidget* const ItemsTreeViewPanel;
  UI::Controls::KorvaTreeView* const ItemsTreeView;
  QWidget* const EmptyPlaceholder;
  UI::Controls::ThemedImage* const EmptyPlaceholderImage;
  QLabel* const EmptyPlaceholderText;
  QWidget* const PanelShowAllItems;
  QLabel* const LabelDisableFilteringTo;
  QLabel* const LabelShowAllItems;
  QWidget* const FooterPanel;
  QPointer<QPushButton> OptionMenuButtonOld;
  QPointer<QPushButton> OptionMenuButtonNew;
  QPointer<QPushButton> NewFolderButtonOld;
  QPointer<QPushButton> NewFolderButtonNew;
  QPushButton* const IsolateSelectedButton;
  QPushButton* const ExitIsolationButton;
  QMenu* const OptionsFlyout;
  QAction* const ZoomToAction;
  QAction* const RenameAction;
  QAction* const DeleteAction;
  QAction* const IsolateAction;
  QAction* const ExitIsolationAction;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  using NodePtr = std::shared_ptr<UI::Controls::KorvaTreeViewNode>;
  using RowPtr = std::shared_ptr<ModelingItemCellViewModel>;

  void OnLoaded();
  void UpdateItemsTree(ModelingItemCellViewModel& sender, const ModelingItemCells::Args& args);
  // Shows `row` (its own node) among `siblings`, at `index` (-1: last).
  void AddNode(UI::Controls::KorvaTreeViewNodeVector& siblings, const RowPtr& row, std::int32_t index, bool withDescendants);
  // Whether the row's node is in this sidebar's tree now.
  bool IsShown(const UI::Controls::KorvaTreeViewNode& node) const;
  // What is picked, part or whole, below `row`, by a walk of the rows: a large design has few.
  void AddPickedNodes(const ModelingItemCellViewModel& row, UI::Controls::NodeSelectionStates& picked) const;
  void OnEnabledStateChanged();
  void OnTreeSelectionChanged();
  void OnDropItemsCompleted(const std::vector<NodePtr>& selectedNodes, const NodePtr& reference, std::int32_t mode);
  void UpdateWarningForEmptyItemList(ModelCore::MTItemFilter filter, std::size_t unfilteredItemCount);
  // Returns the suspension that the operation's completion resumes.
  std::uint64_t SuspendUpdates();
  void ResumeUpdates(std::uint64_t suspension);
  void ShowOptionsFlyout(QWidget* target, QPoint globalPosition);
  bool FromOptionsButton() const { return _flyoutTarget && _flyoutTarget == OptionMenuButton(); }
  ItemsMenuSource FromWhere() const { return FromOptionsButton() ? ItemsMenuSource::EllipsisMenu : ItemsMenuSource::LongtapMenu; }
  ItemsActionTrigger Trigger() const {
    return FromOptionsButton() ? ItemsActionTrigger::ThreeDotMenu : ItemsActionTrigger::ItemContextMenu;
  }
  void OnNewFolderClicked();
  void BindRow(QWidget* content, const NodePtr& node);
  QWidget* CreateRow(QWidget* parent);

  // The picked nodes the tree was told last; none once the user changed the tree's selection,
  // until it is told every node's state. A new tree picks nothing.
  std::optional<UI::Controls::NodeSelectionStates> _toldSelection = UI::Controls::NodeSelectionStates{};
  // Per row control: the row model it shows now and the subscription to it.
  struct RowBinding {
    std::weak_ptr<ModelingItemCellViewModel> model;
    std::function<void()> apply;
    Subscription changed;
  };
  std::map<const QWidget*, RowBinding> _rowBindings;
  std::shared_ptr<ModelingSidebarViewModel> _viewModel;
  QPointer<QWidget> _flyoutTarget;
  bool _updatesSuspended = false;
  std::uint64_t _suspension = 0;
  bool _reopenPosted = false;
  std::vector<Subscription> _subscriptions;
  Platform::UI::ViewLifetime _lifetime;
  Platform::UI::Bindings _bindings;
};

class ModelingSidebarGenerator : public Layout::ISidebarContentViewGenerator {
public:
  Layout::SidebarContent* CreateView(const std::shared_ptr<Layout::ISidebarViewModel>& viewModel) override;
};

}  // namespace Korvane::Overlay::Items
