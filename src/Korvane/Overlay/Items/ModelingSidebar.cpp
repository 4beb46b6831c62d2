/*
 * Keeps a tree view and a view model of rows in step, in both directions. Changes of the row
 * collections arrive in UpdateItemsTree, and changes of the rows' state in OnEnabledStateChanged,
 * which tells the tree only the selection states that differ from what it was last told. The
 * user's selection, expansion, drops and menu choices go the other way, to the view model. Row
 * widgets come from CreateRow and are tied to a model by BindRow, which may run again for the same
 * widget. Drops and new folders suspend reloads and mouse input until their completion or a
 * timeout ends the suspension.
 */
#include "Korvane/Overlay/Items/ModelingSidebar.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "AppLogic/Diagnostics/ErrorReporter.h"
#include "AppLogic/Overlay/Items/ModelingItemHelpers.h"
#include "Korvane/Overlay/Items/ModelingItemsTreeViewItem.h"
#include "Korvane/Overlay/Items/ModelingItemsTreeViewNode.h"
#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/Texts.h"
#include "UI.Controls/ThemedImage.h"
#include "UI.Controls/TreeView/KorvaTreeView.h"

namespace Korvane::Overlay::Items {

using ModelCore::ItemSelectionType;
using Platform::UI::ShowIf;
using Platform::UI::Tr;
using UI::Controls::KorvaTreeViewListNodeSelectionState;
using UI::Controls::KorvaTreeViewNode;
using UI::Controls::NotifyCollectionChangedAction;

namespace {

QPushButton* FooterButton(const char* name, const QString& text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  return button;
}

}  // namespace

// Members are initialised in their order of declaration, not in the order written here. Each panel
// must therefore be declared before the widgets that take it as parent, and OptionsFlyout before
// the actions it creates.
ModelingSidebar::ModelingSidebar(std::shared_ptr<ModelingSidebarViewModel> viewModel, QWidget* parent)
    : Layout::SidebarContent(parent),
      TitleTextBlock(new QLabel(Tr("Overlay.Items.title"))),
      filterPanel(new QWidget()),
      FilterComboBox(new QComboBox(filterPanel)),
      ItemsTreeViewPanel(new QWidget()),
      ItemsTreeView(new UI::Controls::KorvaTreeView(ItemsTreeViewPanel)),
      EmptyPlaceholder(new QWidget(ItemsTreeViewPanel)),
      EmptyPlaceholderImage(new UI::Controls::ThemedImage(EmptyPlaceholder)),
      EmptyPlaceholderText(new QLabel(EmptyPlaceholder)),
      PanelShowAllItems(new QWidget(EmptyPlaceholder)),
      LabelDisableFilteringTo(new QLabel(Tr("Overlay.Items.filter.disable"), PanelShowAllItems)),
      LabelShowAllItems(new QLabel(Tr("Overlay.Items.filter.show"), PanelShowAllItems)),
      FooterPanel(new QWidget()),
      IsolateSelectedButton(FooterButton("IsolateSelectedButton", Tr("Overlay.Items.More.isolate"), FooterPanel)),
      ExitIsolationButton(FooterButton("ExitIsolationButton", Tr("Overlay.Items.More.exitIsolation"), FooterPanel)),
      OptionsFlyout(new QMenu(this)),
      ZoomToAction(OptionsFlyout->addAction(Tr("Overlay.Items.ContextMenu.zoomToSelection"))),
      RenameAction(OptionsFlyout->addAction(Tr("Overlay.Items.ContextMenu.rename"))),
      DeleteAction(OptionsFlyout->addAction(Tr("Overlay.Items.ContextMenu.delete"))),
      IsolateAction(OptionsFlyout->addAction(Tr("Overlay.Items.More.isolate"))),
      ExitIsolationAction(OptionsFlyout->addAction(Tr("Overlay.Items.More.exitIsolation"))),
      _viewModel(std::move(viewModel)) {
  setObjectName("ModelingSidebar");
  TitleTextBlock->setObjectName("TitleTextBlock");
  filterPanel->setObjectName("filterPanel");
  FilterComboBox->setObjectName("FilterComboBox");
  ItemsTreeViewPanel->setObjectName("ItemsTreeViewPanel");
  ItemsTreeView->setObjectName("ItemsTreeView");
  EmptyPlaceholder->setObjectName("EmptyPlaceholder");
  EmptyPlaceholderImage->setObjectName("EmptyPlaceholderImage");
  EmptyPlaceholderText->setObjectName("EmptyPlaceholderText");
  PanelShowAllItems->setObjectName("PanelShowAllItems");
  LabelDisableFilteringTo->setObjectName("LabelDisableFilteringTo");
  LabelShowAllItems->setObjectName("LabelShowAllItems");
  FooterPanel->setObjectName("FooterPanel");
  OptionsFlyout->setObjectName("OptionsFlyout");
  ZoomToAction->setObjectName("ZoomToAction");
  RenameAction->setObjectName("RenameAction");
  DeleteAction->setObjectName("DeleteAction");
  IsolateAction->setObjectName("IsolateAction");
  ExitIsolationAction->setObjectName("ExitIsolationAction");

  setMinimumWidth(280);
  QVBoxLayout* layout = nullptr;
  QWidget* root = MakeSurface(layout);
  StyleTitle(TitleTextBlock);
  layout->addWidget(TitleTextBlock);
  auto* filterLayout = new QHBoxLayout(filterPanel);
  filterLayout->setContentsMargins(0, 0, 0, 0);
  filterLayout->addWidget(FilterComboBox, 1);
  layout->addWidget(filterPanel);
  auto* treeLayout = new QVBoxLayout(ItemsTreeViewPanel);
  treeLayout->setContentsMargins(0, 0, 0, 0);
  treeLayout->addWidget(ItemsTreeView, 1);
  treeLayout->addWidget(EmptyPlaceholder, 1);
  auto* placeholderLayout = new QVBoxLayout(EmptyPlaceholder);
  placeholderLayout->addStretch();
  EmptyPlaceholderImage->setFixedSize(64, 64);
  placeholderLayout->addWidget(EmptyPlaceholderImage, 0, Qt::AlignHCenter);
  EmptyPlaceholderText->setAlignment(Qt::AlignCenter);
  EmptyPlaceholderText->setWordWrap(true);
  placeholderLayout->addWidget(EmptyPlaceholderText);
  auto* showAllLayout = new QVBoxLayout(PanelShowAllItems);
  showAllLayout->addWidget(LabelDisableFilteringTo, 0, Qt::AlignHCenter);
  showAllLayout->addWidget(LabelShowAllItems, 0, Qt::AlignHCenter);
  LabelShowAllItems->setCursor(Qt::PointingHandCursor);
  {
    // Shown as the link it is.
    QPalette palette = LabelShowAllItems->palette();
    palette.setColor(QPalette::WindowText, Platform::UI::ApplicationStyle::Accent());
    LabelShowAllItems->setPalette(palette);
  }
  placeholderLayout->addWidget(PanelShowAllItems);
  placeholderLayout->addStretch();
  EmptyPlaceholder->hide();
  PanelShowAllItems->installEventFilter(this);
  layout->addWidget(ItemsTreeViewPanel, 1);
  auto* footerLayout = new QHBoxLayout(FooterPanel);
  footerLayout->setContentsMargins(0, 0, 0, 0);
  // The preference is read once for the footer, so only one button of each Old and New pair is
  // made. Code that uses the pairs has to allow for the other one being null.
  const bool newSideMenu = ModelingSidebarViewModel::IsNewSideMenuEnabled();
  QPushButton* newFolder = FooterButton(newSideMenu ? "NewFolderButtonNew" : "NewFolderButtonOld", "+", FooterPanel);
  (newSideMenu ? NewFolderButtonNew : NewFolderButtonOld) = newFolder;
  footerLayout->addWidget(newFolder);
  footerLayout->addWidget(IsolateSelectedButton);
  footerLayout->addWidget(ExitIsolationButton);
  footerLayout->addStretch();
  QPushButton* options =
      FooterButton(newSideMenu ? "OptionMenuButtonNew" : "OptionMenuButtonOld", QStringLiteral("⋯"), FooterPanel);
  (newSideMenu ? OptionMenuButtonNew : OptionMenuButtonOld) = options;
  footerLayout->addWidget(options);
  FooterPanel->installEventFilter(this);
  layout->addWidget(FooterPanel);
  SetContent(root);

  ItemsTreeView->SetSelectionMode(UI::Controls::TreeViewSelectionMode::Multiple);
  // The first function makes an empty row widget, the second ties it to a node. Handlers that must
  // exist once per widget belong in the first, anything that depends on the node in the second.
  ItemsTreeView->SetItemTemplate({[this](QWidget* parent) { return CreateRow(parent); },
                                  [this](QWidget* content, const NodePtr& node) { BindRow(content, node); }});

  // ---- bindings ----
  for (const auto& entry : _viewModel->FilterComboboxItems())
    FilterComboBox->addItem(QString::fromStdString(entry.ItemFilterName));
  _bindings.Bind(_viewModel, {"ItemFilter", "SelectedFilterComboboxItem"}, [this] {
    const auto* selected = _viewModel->SelectedFilterComboboxItem();
    const auto& entries = _viewModel->FilterComboboxItems();
    // The index is the distance from the start of the vector, so the selected entry has to be an
    // element of that same vector: a pointer to the third entry gives 2. No selection gives -1,
    // which leaves the combo box without a current entry.
    const int index = selected ? static_cast<int>(selected - entries.data()) : -1;
    if (FilterComboBox->currentIndex() != index) {
      // Without the blocker, the view model's own change would come back to it through
      // currentIndexChanged.
      const QSignalBlocker blocker(FilterComboBox);
      FilterComboBox->setCurrentIndex(index);
    }
  });
  connect(FilterComboBox, &QComboBox::currentIndexChanged, this, [this](int index) {
    const auto& entries = _viewModel->FilterComboboxItems();
    // An index of -1 means that nothing is selected and is not passed on.
    if (index >= 0 && index < static_cast<int>(entries.size())) _viewModel->SetSelectedFilterComboboxItem(entries[index]);
  });
  _bindings.Bind(_viewModel, "IsCreateNewFolderEnabled", [this] {
    for (auto* button : {NewFolderButtonOld.data(), NewFolderButtonNew.data()})
      if (button) button->setEnabled(_viewModel->IsCreateNewFolderEnabled());
  });
  _bindings.Bind(_viewModel, {"GlobalActionsState", "IsExitIsolationEnabled"}, [this] {
    // Both footer buttons belong to the classic menu. With the new side menu they stay hidden,
    // whatever the actions' state says.
    const bool classic = ModelingSidebarViewModel::IsNewSideMenuDisabled();
    ShowIf(IsolateSelectedButton, _viewModel->GlobalActionsState().IsolateSelectedEnabled && classic);
    ShowIf(ExitIsolationButton, _viewModel->GlobalActionsState().ExitIsolationEnabled && classic);
  });
  _bindings.Bind(_viewModel, {"IsAlphaEnabled", "IsVisibilityEnabled"}, [this] {
    // Both flags are read from the sidebar's view model inside each row's apply function, so all
    // bound rows are refreshed when one changes. A row without a model has no apply function and
    // is skipped.
    for (auto& [row, binding] : _rowBindings)
      if (binding.apply) binding.apply();
  });
  _bindings.Bind(_viewModel, "IsRenameEnabled", [this] { RenameAction->setVisible(_viewModel->IsRenameEnabled()); });
  _bindings.Bind(_viewModel, "IsDeleteEnabled", [this] { DeleteAction->setVisible(_viewModel->IsDeleteEnabled()); });
  _bindings.Bind(_viewModel, {"IsIsolateSelectionEnabled", "GlobalActionsState"},
                 [this] { IsolateAction->setVisible(_viewModel->IsIsolateSelectionEnabled()); });
  _bindings.Bind(_viewModel, {"IsExitIsolationEnabled", "GlobalActionsState"},
                 [this] { ExitIsolationAction->setVisible(_viewModel->IsExitIsolationEnabled()); });

  // ---- gestures ----
  connect(options, &QPushButton::clicked, this,
          [this, options] { ShowOptionsFlyout(options, options->mapToGlobal(QPoint(0, options->height()))); });
  connect(newFolder, &QPushButton::clicked, this, [this] { OnNewFolderClicked(); });
  connect(IsolateSelectedButton, &QPushButton::clicked, this,
          [this] { _viewModel->IsolateSelection(ItemsActionTrigger::Toolbar); });
  connect(ExitIsolationButton, &QPushButton::clicked, this, [this] { _viewModel->ExitIsolation(ItemsActionTrigger::Toolbar); });
  connect(OptionsFlyout, &QMenu::aboutToHide, this, [this] {
    // After the chosen action has run: it may need the context row.
    _lifetime.Post([this] {
      _flyoutTarget = nullptr;
      _viewModel->SetSelectedItemForContextMenu(nullptr);
    });
  });
  connect(ZoomToAction, &QAction::triggered, this, [this] { _viewModel->ZoomTo(FromWhere()); });
  connect(RenameAction, &QAction::triggered, this, [this] {
    // The options button renames what is selected, while a menu opened on a row renames the row
    // noted when it opened, which need not be selected.
    if (FromOptionsButton()) _viewModel->StartRenameForSelection();
    else _viewModel->StartRenameForContextMenu();
  });
  connect(DeleteAction, &QAction::triggered, this, [this] { _viewModel->DeleteSelected(FromWhere()); });
  connect(IsolateAction, &QAction::triggered, this, [this] { _viewModel->IsolateSelection(Trigger()); });
  connect(ExitIsolationAction, &QAction::triggered, this, [this] { _viewModel->ExitIsolation(Trigger()); });

  // The subscriptions are kept in a member so that the destructor can end them before the tree
  // goes.
  auto add = [this](Subscription s) { _subscriptions.push_back(std::move(s)); };
  add(ItemsTreeView->SelectionChanged.Subscribe(
      [this](UI::Controls::KorvaTreeView&, const UI::Controls::TreeViewSelectionChangedEventArgs&) { OnTreeSelectionChanged(); }));
  // Expansion by the user is recorded in the row model. The opposite direction, from model to
  // node, is the RowExpansionChanged handler in OnLoaded.
  add(ItemsTreeView->NodeExpanding.Subscribe([](UI::Controls::KorvaTreeView&, const UI::Controls::TreeViewExpandingEventArgs& args) {
    if (auto model = ModelOf(args.Node)) model->SetIsExpanded(true);
  }));
  add(ItemsTreeView->NodeCollapsed.Subscribe([](UI::Controls::KorvaTreeView&, const UI::Controls::TreeViewCollapsedEventArgs& args) {
    if (auto model = ModelOf(args.Node)) model->SetIsExpanded(false);
  }));
  add(ItemsTreeView->ContextMenuRequested.Subscribe(
      [this](UI::Controls::KorvaTreeView&, const UI::Controls::TreeViewItemManipulationEventArgs& args) {
        // A second request while the menu is open would replace the row that the open menu's
        // actions are about to use.
        if (OptionsFlyout->isVisible()) return;
        // The row is stored before the menu opens, since the actions read it from the view model.
        // It is null when the node is no row model.
        _viewModel->SetSelectedItemForContextMenu(ModelOf(args.Node));
        ShowOptionsFlyout(ItemsTreeView, ItemsTreeView->mapToGlobal(args.Point.toPoint()));
      }));
  add(ItemsTreeView->DropItemsCompleted.Subscribe(
      [this](UI::Controls::KorvaTreeView&, const UI::Controls::KorvaTreeViewDropItemsCompletedEventArgs& args) {
        OnDropItemsCompleted(args.SelectedNodes, args.InsertationReferenceNode, args.InsertationMode);
      }));
  add(ItemsTreeView->EmptyAreaPressed.Subscribe([this](UI::Controls::KorvaTreeView&) { _viewModel->TrackDeselectedAll(); }));
  add(ItemsTreeView->ItemDragOver.Subscribe([this](const NodePtr& node, UI::Controls::KorvaTreeViewDragEventArgs& args) {
    args.AcceptedOperation = Qt::LinkAction;
    _viewModel->OnMaterialDragOver(ModelOf(node));
  }));
  add(ItemsTreeView->ItemDragLeave.Subscribe([this](const NodePtr&, UI::Controls::KorvaTreeViewDragEventArgs& args) {
    args.AcceptedOperation = Qt::IgnoreAction;
    _viewModel->OnMaterialDragExit();
  }));
  add(ItemsTreeView->ItemDrop.Subscribe([this](const NodePtr& node, UI::Controls::KorvaTreeViewDragEventArgs&) {
    _viewModel->OnMaterialDrop(ModelOf(node));
  }));

  // This comes last because it fills the tree, which needs the row template and the handlers set
  // up above.
  OnLoaded();
}

ModelingSidebar::~ModelingSidebar() {
  // Bindings and subscriptions end first, so that nothing the view model or the tree reports
  // during the teardown reaches a half destroyed sidebar.
  _bindings.Reset();
  _subscriptions.clear();
  // The rows go while the bindings they report to still exist (the base would delete them after).
  delete ItemsTreeView;
  // Destroyed in the middle of an operation, the sidebar must not leave its own suspension behind.
  // Reloads stay postponed only if the view model is not open.
  if (_updatesSuspended) _viewModel->SetShouldPostponeReloads(!_viewModel->IsOpen());
}

// The constructor makes one of the two buttons, and this returns whichever exists.
QWidget* ModelingSidebar::OptionMenuButton() const {
  if (OptionMenuButtonOld) return OptionMenuButtonOld;
  return OptionMenuButtonNew;
}

void ModelingSidebar::OnLoaded() {
  auto add = [this](Subscription s) { _subscriptions.push_back(std::move(s)); };
  add(_viewModel->EmptyWarningChanged.Subscribe(
      [this](ModelCore::MTItemFilter filter, std::size_t count) { UpdateWarningForEmptyItemList(filter, count); }));
  add(_viewModel->TreeRoot()->NodesChanged.Subscribe(
      [this](ModelingItemCellViewModel& sender, const ModelingItemCells::Args& args) { UpdateItemsTree(sender, args); }));
  add(_viewModel->EnabledStateUpdated.Subscribe([this] { OnEnabledStateChanged(); }));
  add(_viewModel->RowExpansionChanged.Subscribe([this](ModelingItemCellViewModel& row) {
    // The row model is also a tree node, and each side has its own expansion state. The qualified
    // call names the base class's setter, so the node follows the model without the model's setter
    // being called again.
    if (IsShown(row)) row.KorvaTreeViewNode::SetIsExpanded(row.IsExpanded());
  }));
  // The rows that exist already go through the same path as later changes: an Args with its
  // default action and the present children as new items. The subscriptions are made before this,
  // and the selection and the empty placeholder are brought up to date after it.
  ModelingItemCells::Args reset;
  reset.NewItems = _viewModel->TreeRoot()->Children().Items();
  UpdateItemsTree(*_viewModel->TreeRoot(), reset);
  OnEnabledStateChanged();
  UpdateWarningForEmptyItemList(ModelingSidebarViewModel::ItemFilter(), _viewModel->TreeRoot()->Children().Count());
}

// ---- the tree ----

void ModelingSidebar::AddNode(UI::Controls::KorvaTreeViewNodeVector& siblings, const RowPtr& row, std::int32_t index,
                              bool withDescendants) {
  // This is the same object seen as its base class. Through node, Children() is the tree's list of
  // child nodes; through row, it is the model's list of child rows. The function copies the second
  // into the first.
  KorvaTreeViewNode& node = *row;
  // A row shown before (by a folder's reset, or an earlier sidebar) may still hold its nodes, or
  // be held by the node of a row that is shown no more.
  if (auto held = node.Parent()) held->Children().Remove(row);
  // The loop at the end appends every child again, so nodes left from an earlier showing are
  // removed first. Without descendants the node's children are left as they are.
  if (withDescendants && node.Children().Count() != 0) node.Children().Clear();
  node.SetIsExpanded(row->IsExpanded());
  // A negative index or one past the end appends. With three siblings, index 3 is still a valid
  // insert at the end, and 4 is out of range and appends.
  if (index < 0 || static_cast<std::uint32_t>(index) > siblings.Count()) siblings.Append(row);
  else siblings.InsertAt(static_cast<std::uint32_t>(index), row);
  if (withDescendants)
    for (const auto& child : row->Children()) AddNode(node.Children(), child, -1, true);
}

bool ModelingSidebar::IsShown(const KorvaTreeViewNode& node) const {
  // The owner of the top level list is the tree's hidden root node. A row counts as shown when its
  // chain of parents ends there, so a row that has been taken out, or whose folder has, is not
  // shown. Collapsed folders do not matter here.
  const KorvaTreeViewNode* root = ItemsTreeView->RootNodes().Parent();
  for (auto parent = node.Parent(); parent; parent = parent->Parent())
    if (parent.get() == root) return true;
  return false;
}

void ModelingSidebar::UpdateItemsTree(ModelingItemCellViewModel& sender, const ModelingItemCells::Args& args) {
  // Closed while the rows change, so that the list is laid out once when the rebuild's end opens
  // it again; a change outside a rebuild is opened on the next turn.
  ItemsTreeView->SetIsExpanded(false);
  // Many changes can arrive in one turn, and the flag lets them share a single posted reopening.
  if (!_reopenPosted) {
    _reopenPosted = true;
    _lifetime.Post([this] {
      _reopenPosted = false;
      ItemsTreeView->SetIsExpanded(true);
    });
  }
  // Null stands for the top level, whose nodes are in RootNodes() and not under a row.
  KorvaTreeViewNode* parentNode = nullptr;
  if (&sender != _viewModel->TreeRoot().get()) {
    // A row whose node is not shown (yet): nothing to follow.
    if (!IsShown(sender)) return;
    parentNode = &sender;
    parentNode->SetIsExpanded(sender.IsExpanded());
  }
  auto& children = parentNode ? parentNode->Children() : ItemsTreeView->RootNodes();

  switch (args.Action) {
    case NotifyCollectionChangedAction::Add:
      for (std::size_t i = 0; i < args.NewItems.size(); ++i) {
        // Each item gets its own place after the first: a start of 4 with three items gives 4, 5
        // and 6. A negative start gives -1 for all, and AddNode then appends them in order.
        const std::int32_t index = args.NewStartingIndex < 0 ? -1 : args.NewStartingIndex + static_cast<std::int32_t>(i);
        AddNode(children, args.NewItems[i], index, false);
      }
      break;
    case NotifyCollectionChangedAction::Remove:
      // A row that has been added elsewhere in the meantime already has another parent, because
      // AddNode takes it out of its old list. Such a row is left where it is now.
      for (const auto& row : args.OldItems)
        if (static_cast<const KorvaTreeViewNode&>(*row).Parent().get() == children.Parent()) children.Remove(row);
      break;
    case NotifyCollectionChangedAction::Reset:
      // The node is closed while its children are emptied and refilled, and gets its expansion
      // back from the model afterwards.
      if (parentNode) parentNode->SetIsExpanded(false);
      children.Clear();
      // A folder's rows come back under its own node.
      for (const auto& row : args.NewItems) AddNode(children, row, -1, true);
      if (parentNode) parentNode->SetIsExpanded(sender.IsExpanded());
      break;
    case NotifyCollectionChangedAction::Replace:
    // These two actions change nothing in the tree.
    case NotifyCollectionChangedAction::Move: break;
  }
}

namespace {

KorvaTreeViewListNodeSelectionState NodeStateOf(ItemSelectionType type) {
  switch (type) {
    case ItemSelectionType::None: break;
    case ItemSelectionType::SemiSelected: return KorvaTreeViewListNodeSelectionState::PartialSelected;
    case ItemSelectionType::Selected: return KorvaTreeViewListNodeSelectionState::Selected;
  }
  // None ends up here, and so would any value the switch does not name.
  return KorvaTreeViewListNodeSelectionState::UnSelected;
}

}  // namespace

// Walks depth first, so a picked folder comes before its picked children. A folder is searched
// even when it is not picked itself, since rows inside it may be. Picked rows that the tree does
// not hold are left out, because there is no shown node to give the state to.
void ModelingSidebar::AddPickedNodes(const ModelingItemCellViewModel& row, UI::Controls::NodeSelectionStates& picked) const {
  for (const auto& child : row.Children()) {
    if (const auto state = NodeStateOf(child->SelectionType()); state != KorvaTreeViewListNodeSelectionState::UnSelected)
      if (IsShown(*child)) picked.emplace_back(child, state);
    if (child->IsFolder()) AddPickedNodes(*child, picked);
  }
}

void ModelingSidebar::OnEnabledStateChanged() {
  // What is picked, part or whole, by a walk of the rows: a large design has few.
  UI::Controls::NodeSelectionStates picked;
  AddPickedNodes(*_viewModel->TreeRoot(), picked);
  // This stands before the early return so that a tree closed by UpdateItemsTree is opened again
  // even when the selection is unchanged.
  ItemsTreeView->SetIsExpanded(true);
  if (_toldSelection && picked == *_toldSelection) return;
  UI::Controls::NodeSelectionStates states;
  if (!_toldSelection) {
    // The tree's own selection may hold anything: every node is told its state.
    for (const auto& node : ItemsTreeView->GetAllNodesInTree())
      if (auto model = ModelOf(node)) states.emplace_back(node, NodeStateOf(model->SelectionType()));
  } else {
    // The tree holds what it was told last: the picked rows, and those no longer picked.
    states = picked;
    // Rows that were told as picked and are no longer in the list have to be cleared by name. If
    // the tree was told A and B and now B and C are picked, the states are B and C as picked and A
    // as unselected.
    for (const auto& [node, state] : *_toldSelection)
      if (std::none_of(picked.begin(), picked.end(), [&node](const auto& now) { return now.first == node; }))
        states.emplace_back(node, KorvaTreeViewListNodeSelectionState::UnSelected);
  }
  ItemsTreeView->SetNodeSelectionStates(states);
  // The list can be moved away here because states holds its own copies. From now on it is the
  // record the next call compares with.
  _toldSelection = std::move(picked);
}

void ModelingSidebar::OnTreeSelectionChanged() {
  // The user changed the tree's selection: what it was told last no longer says what it holds.
  _toldSelection.reset();
  const auto selected = ItemsTreeView->SelectedNodes();
  if (!selected) return;
  std::vector<RowPtr> rows;
  for (const auto& node : *selected) {
    auto parent = node->Parent();
    // A row whose direct parent is also selected is left out, as the parent stands for it. With
    // folder F and its child A both selected, only F is passed on.
    if (parent && std::find(selected->begin(), selected->end(), parent) != selected->end()) continue;
    // Disabled rows and nodes that are no row models are dropped. The list is passed on even if
    // nothing remains in it.
    if (auto model = ModelOf(node); model && model->IsEnabled()) rows.push_back(model);
  }
  _viewModel->SelectItems(rows);
}

void ModelingSidebar::OnDropItemsCompleted(const std::vector<NodePtr>& selectedNodes, const NodePtr& reference,
                                           std::int32_t mode) {
  auto target = ModelOf(reference);
  // This return has to come before SuspendUpdates, because without a drop no completion would end
  // the suspension and the sidebar would ignore the mouse until the timeout.
  if (!target) return;
  const std::uint64_t suspension = SuspendUpdates();
  // The tree reports the place as a number: 0 is into the target, 1 is before it, and any other
  // value is after it.
  const auto offset = mode == 0   ? ModelingSidebarViewModel::OffsetMode::Into
                      : mode == 1 ? ModelingSidebarViewModel::OffsetMode::Before
                                  : ModelingSidebarViewModel::OffsetMode::After;
  const auto ancestors = target->Ancestors();
  std::vector<RowPtr> dropped;
  for (const auto& node : selectedNodes) {
    auto parent = node->Parent();
    // A row dragged together with its direct parent moves along with that parent and is not
    // dropped a second time.
    if (parent && std::find(selectedNodes.begin(), selectedNodes.end(), parent) != selectedNodes.end()) continue;
    auto model = ModelOf(node);
    // A folder cannot go into itself or below itself.
    if (!model || model == target || std::find(ancestors.begin(), ancestors.end(), model) != ancestors.end()) continue;
    dropped.push_back(model);
  }
  // The view model receives the rows last first: A, B, C are handed over as C, B, A.
  std::reverse(dropped.begin(), dropped.end());
  // The call is made even when every row was refused, since its completion is what ends the
  // suspension.
  _viewModel->DropItems(dropped, target, offset, _lifetime.Guard([this, suspension] { ResumeUpdates(suspension); }));
}

void ModelingSidebar::UpdateWarningForEmptyItemList(ModelCore::MTItemFilter filter, std::size_t unfilteredItemCount) {
  // The tree and the placeholder take turns, decided by the rows present now. The count passed in
  // decides only whether the offer to show all items appears: no rows but a count of 5 shows it, a
  // count of 0 does not.
  const bool empty = _viewModel->TreeRoot()->Children().Empty();
  ItemsTreeView->setVisible(!empty);
  EmptyPlaceholder->setVisible(empty);
  // With rows in the tree the placeholder is hidden, so its picture and text need no update.
  if (!empty) return;
  EmptyPlaceholderImage->SetImageConfiguration(ModelingItemHelpers::EmptyFolderImage(filter.typeFilter));
  EmptyPlaceholderText->setText(QString::fromStdString(ModelingItemHelpers::EmptyFolderText(filter.typeFilter)));
  PanelShowAllItems->setVisible(unfilteredItemCount > 0);
}

std::uint64_t ModelingSidebar::SuspendUpdates() {
  // Each suspension has its own number, which the caller gives back to ResumeUpdates. If
  // suspension 2 starts while 1 is still running, the end of 1 changes nothing and only the end of
  // 2 resumes.
  const std::uint64_t suspension = ++_suspension;
  _updatesSuspended = true;
  _viewModel->SetShouldPostponeReloads(true);
  // The attribute covers the child widgets too, so neither the tree nor the buttons get mouse
  // input while the operation runs.
  setAttribute(Qt::WA_TransparentForMouseEvents, true);
  // An operation that never reports back must not leave the sidebar dead to the pointer.
  _lifetime.PostDelayed(kSuspensionTimeoutMs, [this, suspension] {
    // The timer is not cancelled when an operation ends in time. It finds the suspension over, or
    // a newer one in its place, and does nothing.
    if (!_updatesSuspended || suspension != _suspension) return;
    Diagnostics::ErrorReporter::CaptureException(std::make_exception_ptr(
        std::runtime_error("The model tree's operation did not complete; its updates resume without it")));
    ResumeUpdates(suspension);
  });
  return suspension;
}

void ModelingSidebar::ResumeUpdates(std::uint64_t suspension) {
  // A late completion of an operation given up on leaves a newer one suspended.
  if (suspension != _suspension) return;
  _updatesSuspended = false;
  setAttribute(Qt::WA_TransparentForMouseEvents, false);
  _viewModel->SetShouldPostponeReloads(false);
}

void ModelingSidebar::OnNewFolderClicked() {
  const std::uint64_t suspension = SuspendUpdates();
  _viewModel->CreateFolder(_lifetime.Guard([this, suspension] {
    // The selection is read when the folder's creation completes, not when the button is clicked.
    // It can be missing or empty, and then nothing is scrolled, but updates resume in either case.
    if (const auto selected = ItemsTreeView->SelectedNodes(); selected && !selected->empty())
      ItemsTreeView->ScrollIntoView(selected->front());
    ResumeUpdates(suspension);
  }));
}

void ModelingSidebar::ShowOptionsFlyout(QWidget* target, QPoint globalPosition) {
  // The target is noted before the menu opens and is cleared on a later turn after it closes, so
  // it is still there while a chosen action runs.
  _flyoutTarget = target;
  OptionsFlyout->popup(globalPosition);
}

bool ModelingSidebar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    // A press on a footer button goes to that button, so only the free area between the buttons
    // clears the selection.
    if (watched == FooterPanel) {
      _viewModel->DeselectAll();
      return true;
    }
    // The labels inside the panel do not handle mouse presses, so a press on either of them
    // reaches the panel and is caught here. An empty filter shows all items again.
    if (watched == PanelShowAllItems) {
      _viewModel->SetItemFilter({});
      return true;
    }
  }
  return Layout::SidebarContent::eventFilter(watched, event);
}

// ---- rows ----

QWidget* ModelingSidebar::CreateRow(QWidget* parent) {
  // The handlers are attached once, when the widget is made. They look the model up at the time of
  // the event, so after BindRow has given the widget another node they speak to the new model and
  // not to the first.
  auto* row = new ModelingItemsTreeViewItem(parent);
  // The map is keyed by the widget's address, so the entry must go with the widget. By the time
  // this signal arrives the row is partly destroyed, and the pointer may serve only as a key.
  connect(row, &QObject::destroyed, this, [this, row] { _rowBindings.erase(row); });
  auto model = [this, row] {
    auto found = _rowBindings.find(row);
    // Null comes back for a row not bound yet and for a model that no longer exists, and the
    // handlers below then do nothing.
    return found == _rowBindings.end() ? nullptr : found->second.model.lock();
  };
  row->EndRename.Add([model] {
    if (auto m = model()) m->EndRename();
  });
  row->ToggleVisibilityClicked.Add([model] {
    if (auto m = model()) m->ToggleVisibility();
  });
  row->FinalImageAlphaSet.Add([model](float alpha) {
    if (auto m = model()) m->SetFinalImageAlpha(alpha);
  });
  row->ItemNameEdited.Add([model](const std::string& name) {
    if (auto m = model()) m->SetName(name);
  });
  row->ImageAlphaEdited.Add([model](float alpha) {
    if (auto m = model()) m->SetImageAlpha(alpha);
  });
  return row;
}

void ModelingSidebar::BindRow(QWidget* content, const NodePtr& node) {
  // The cast is unchecked: it holds because the template's content widgets are made by CreateRow.
  auto* row = static_cast<ModelingItemsTreeViewItem*>(content);
  auto model = ModelOf(node);
  auto& binding = _rowBindings[row];
  // The link to the former model is cut before anything else. Otherwise its later changes would
  // still be written into a widget that now shows another row.
  binding.changed.Reset();
  binding.apply = nullptr;
  binding.model = model;
  // A node that is no row model leaves the widget unbound, with its last content.
  if (!model) return;
  // The function is stored in the model's own change event, so it holds the model weakly. A strong
  // pointer there would make the model keep itself alive.
  auto apply = [this, row, weak = std::weak_ptr<ModelingItemCellViewModel>(model)] {
    auto m = weak.lock();
    if (!m) return;
    row->SetItemType(m->Type());
    row->SetItemName(m->Name());
    row->SetHasFaults(m->HasFaults());
    row->SetIsHidden(m->IsHidden());
    row->SetIsSemiSelected(m->IsSemiSelected());
    row->SetSelectionType(m->SelectionType());
    row->SetIsItemEnabled(m->IsEnabled());
    row->SetImageAlpha(m->ImageAlpha());
    row->SetImageAlphaText(m->ImageAlphaAsPercentage());
    row->SetIsAlphaEnabled(_viewModel->IsAlphaEnabled());
    row->SetIsVisibilityButtonEnabled(_viewModel->IsVisibilityEnabled());
    // Renaming comes after the name, because starting it copies the row's current name into the
    // text box.
    row->SetIsRenaming(m->IsRenaming());
  };
  // The first call fills the widget at once, and the subscription keeps it current. Any changed
  // property applies all values again, which is why the row's setters have to bear being given the
  // value they already hold.
  apply();
  binding.apply = apply;
  binding.changed = model->PropertyChanged.Subscribe([apply](const std::string&) { apply(); });
}

Layout::SidebarContent* ModelingSidebarGenerator::CreateView(const std::shared_ptr<Layout::ISidebarViewModel>& viewModel) {
  // A view model of another kind, or a null one, gives no view. The constructor uses its view
  // model without testing it, so this check has to come first.
  auto model = std::dynamic_pointer_cast<ModelingSidebarViewModel>(viewModel);
  return model ? new ModelingSidebar(std::move(model)) : nullptr;
}

}  // namespace Korvane::Overlay::Items
