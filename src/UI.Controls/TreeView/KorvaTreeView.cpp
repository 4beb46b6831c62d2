/*
 * Puts a tree interface over a flat list control and its view model. The tree owns the root node;
 * the list shows the nodes and reports clicks, drags and expansion, which OnApplyTemplate
 * subscribes to and this class raises again as its own events. Selection lives in the view model,
 * so selection calls go straight there. Settings are kept in fields as well as sent to the list,
 * which lets the control work without a list part: setters then just store the value, and queries
 * return nothing.
 */
#include "UI.Controls/TreeView/KorvaTreeView.h"

#include <QVBoxLayout>

namespace Korvane::UI::Controls {

using Platform::UI::Visibility;

// Delegates first, so the layout and the root node exist before the list is added and
// OnApplyTemplate hands the root to the view model.
KorvaTreeView::KorvaTreeView(QWidget* parent) : KorvaTreeView(WithoutListPart{}, parent) {
  // Stands for the template: its one part is the list.
  _listControl = new KorvaTreeViewList(this);
  _listControl->setObjectName(kListControlName);
  layout()->addWidget(_listControl);
  OnApplyTemplate();
}

// The root node is made even without a list, because RootNodes, IsExpanded and GetAllNodesInTree
// use it unchecked.
KorvaTreeView::KorvaTreeView(WithoutListPart, QWidget* parent)
    : QWidget(parent), _rootNode(std::make_shared<KorvaTreeViewNode>()) {
  setObjectName("KorvaTreeView");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

// The list is a child widget and is deleted by the QWidget destructor, after this object's members
// are gone. Its events and the view model's pointers back to this object are therefore cut here,
// while both sides still exist.
KorvaTreeView::~KorvaTreeView() {
  _subscriptions.clear();
  if (_listControl) _listControl->ListViewModel().SetOwners(nullptr, nullptr);
}

// Connects the view model to the root and to its owners, then brings the list in line with the
// stored settings. It appends to _subscriptions without clearing them, so it is meant to run once
// per list; a second run would raise the events twice.
void KorvaTreeView::OnApplyTemplate() {
  if (!_listControl) return;
  auto& vm = _listControl->ListViewModel();
  if (!_rootNode) _rootNode = std::make_shared<KorvaTreeViewNode>();
  vm.PrepareView(_rootNode);
  vm.SetOwners(_listControl, this);
  _subscriptions.push_back(vm.NodeExpanding.Subscribe([this](const NodePtr& node) { OnNodeExpanding(node); }));
  _subscriptions.push_back(vm.NodeCollapsed.Subscribe([this](const NodePtr& node) { OnNodeCollapsed(node); }));
  _listControl->SetSelectionMode(_selectionMode);
  vm.DeselectAll();
  _listControl->SetTouchAndPencilAdditiveSelection(_touchAndPencilAdditiveSelection);
  _listControl->SetForceAdditiveSelection(_forceAdditiveSelection);
  _listControl->SetCanDragItems(_canDragItems);
  // An empty template is not sent, which leaves the list with the one it started with.
  if (_itemTemplate.create) _listControl->SetItemTemplate(_itemTemplate);
  _subscriptions.push_back(_listControl->ItemClick.Subscribe(
      [this](const NodePtr& node) { ItemInvoked.Raise(*this, TreeViewItemInvokedEventArgs{node}); }));
  _subscriptions.push_back(_listControl->RightTapped.Subscribe(
      [this](const KorvaTreeViewRightTappedEventArgs& args) { OnRightTapped(args); }));
  _subscriptions.push_back(_listControl->DropCompleted.Subscribe([this](KorvaTreeViewList&) { OnDropCompleted(); }));
  // The arguments are passed on by reference, here and in the item drag events below, so what a
  // handler changes in them is seen by the list.
  _subscriptions.push_back(_listControl->DragItemsStarting.Subscribe(
      [this](KorvaTreeViewList&, DragItemsStartingEventArgs& args) { DragItemsStarting.Raise(*this, args); }));
  _subscriptions.push_back(_listControl->EmptyAreaPressed.Subscribe([this](KorvaTreeViewList&) { OnEmptyAreaPressed(); }));
  _subscriptions.push_back(_listControl->ItemDrop.Subscribe(
      [this](const NodePtr& node, KorvaTreeViewDragEventArgs& args) { ItemDrop.Raise(node, args); }));
  _subscriptions.push_back(_listControl->ItemDragOver.Subscribe(
      [this](const NodePtr& node, KorvaTreeViewDragEventArgs& args) { ItemDragOver.Raise(node, args); }));
  _subscriptions.push_back(_listControl->ItemDragLeave.Subscribe(
      [this](const NodePtr& node, KorvaTreeViewDragEventArgs& args) { ItemDragLeave.Raise(node, args); }));
}

// Nullopt means there is no list part; an empty vector means there is one and nothing is selected.
std::optional<std::vector<KorvaTreeView::NodePtr>> KorvaTreeView::SelectedNodes() const {
  if (!_listControl) return std::nullopt;
  return _listControl->ListViewModel().SelectedNodes();
}

KorvaTreeView::NodePtr KorvaTreeView::NodeFromContainer(const QWidget* container) const {
  return _listControl ? _listControl->NodeFromContainer(container) : nullptr;
}

KorvaTreeViewItem* KorvaTreeView::ContainerFromNode(const NodePtr& node) const {
  return _listControl && node ? _listControl->ContainerFromNode(node.get()) : nullptr;
}

void KorvaTreeView::ScrollIntoView(const NodePtr& item) {
  if (_listControl) _listControl->ScrollIntoView(item);
}

// The view model is called only when the state would change. A state other than Selected counts as
// not selected, so passing false for such a node does nothing.
void KorvaTreeView::UpdateSelection(const NodePtr& node, bool isSelected) {
  if (!_listControl || !node) return;
  auto& vm = _listControl->ListViewModel();
  if (isSelected != (vm.GetSelectionState(node.get()) == KorvaTreeViewListNodeSelectionState::Selected))
    vm.SelectNode(node, isSelected, false);
}

void KorvaTreeView::SetNodeSelectionStates(const NodeSelectionStates& states) {
  if (_listControl) _listControl->ListViewModel().SetNodeSelectionStates(states);
}

void KorvaTreeView::DeselectAll() {
  if (_listControl) _listControl->ListViewModel().DeselectAll();
}

// The methods here that change the selection do not call this; they leave it to the caller behind
// the IKorvaTreeView interface. The event carries the selection as it is when raised.
void KorvaTreeView::RaiseSelectionChanged() { SelectionChanged.Raise(*this, TreeViewSelectionChangedEventArgs{SelectedNodes()}); }

// The selection is cleared after the switch, so nodes picked under one mode do not carry over into
// another. Setting the same mode again clears it too.
void KorvaTreeView::SetSelectionMode(TreeViewSelectionMode mode) {
  _selectionMode = mode;
  if (!_listControl) return;
  _listControl->SetSelectionMode(mode);
  _listControl->ListViewModel().DeselectAll();
}

void KorvaTreeView::SetCanDragItems(bool value) {
  _canDragItems = value;
  if (_listControl) _listControl->SetCanDragItems(value);
}

void KorvaTreeView::SetTouchAndPencilAdditiveSelection(bool value) {
  _touchAndPencilAdditiveSelection = value;
  if (_listControl) _listControl->SetTouchAndPencilAdditiveSelection(value);
}

void KorvaTreeView::SetForceAdditiveSelection(bool value) {
  _forceAdditiveSelection = value;
  if (_listControl) _listControl->SetForceAdditiveSelection(value);
}

void KorvaTreeView::SetItemSelectionForeground(std::optional<QColor> value) {
  _itemSelectionForeground = value;
  if (!_listControl) return;
  // The selection stays as it is: a realised row is just asked to redo its look for the state it
  // already has.
  for (auto* container : _listControl->RealizedContainers()) container->UpdateVisual(container->SelectionState());
}

void KorvaTreeView::SetItemTemplate(KorvaTreeViewItemTemplate value) {
  _itemTemplate = std::move(value);
  if (_listControl) _listControl->SetItemTemplate(_itemTemplate);
}

// Brings the node's row in line before the public event is raised, so handlers find it expanded. A
// node with no realised row skips that part and still raises the event.
void KorvaTreeView::OnNodeExpanding(const NodePtr& node) {
  if (!_listControl) return;
  if (auto* row = _listControl->RealizedContainerFromNode(node.get())) {
    row->BatchTemplateSettings([&] {
      if (!row->IsExpanded()) row->SetIsExpanded(true);
      // A node without children shows neither glyph. The count is taken before NodeExpanding is
      // raised, so children added by a handler are not included in it.
      row->TreeViewItemTemplateSettings().SetExpandedGlyphVisibility(node->Children().Count() != 0 ? Visibility::Visible
                                                                                                   : Visibility::Collapsed);
      row->TreeViewItemTemplateSettings().SetCollapsedGlyphVisibility(Visibility::Collapsed);
    });
  }
  NodeExpanding.Raise(*this, TreeViewExpandingEventArgs{node});
}

// The mirror of OnNodeExpanding, except that the glyphs are left alone when the row has them
// disabled. With three children the expanded glyph goes and the collapsed one appears; with none,
// both are hidden.
void KorvaTreeView::OnNodeCollapsed(const NodePtr& node) {
  if (!_listControl) return;
  if (auto* row = _listControl->RealizedContainerFromNode(node.get())) {
    row->BatchTemplateSettings([&] {
      if (row->IsExpanded()) row->SetIsExpanded(false);
      if (row->GlyphIsEnabled()) {
        row->TreeViewItemTemplateSettings().SetExpandedGlyphVisibility(Visibility::Collapsed);
        row->TreeViewItemTemplateSettings().SetCollapsedGlyphVisibility(
            node->Children().Count() != 0 ? Visibility::Visible : Visibility::Collapsed);
      }
    });
  }
  NodeCollapsed.Raise(*this, TreeViewCollapsedEventArgs{node});
}

void KorvaTreeView::OnRightTapped(const KorvaTreeViewRightTappedEventArgs& args) {
  if (!args.Node || args.OnChevron) return;  // a right tap on the chevron does nothing
  // A row that is already selected is left alone, so right-tapping one of three selected rows
  // keeps all three for the context menu. An unselected row goes through selection first, and the
  // menu request comes after it.
  if (_selectionMode != TreeViewSelectionMode::None && !_listControl->IsSelected(args.Node.get()))
    _listControl->SelectOrDeselectItem(args.Node, args.Device, _forceAdditiveSelection, true);
  // The position arrives in the list's coordinates and is mapped to the tree view's, as the event
  // promises.
  if (ContextMenuRequested.HasHandlers())
    ContextMenuRequested.Raise(*this, TreeViewItemManipulationEventArgs{args.Node, _listControl->mapTo(this, args.Position)});
}

// Clearing comes before the event, so a handler that reads SelectedNodes sees the result. With the
// flag at its default of false, the selection stays and the event is still raised.
void KorvaTreeView::OnEmptyAreaPressed() {
  if (_clearSelectionOnEmptyArea && _listControl) _listControl->ListViewModel().DeselectAll();
  EmptyAreaPressed.Raise(*this);
}

void KorvaTreeView::OnDropCompleted() {
  // Without a handler the selection need not be copied.
  if (!DropItemsCompleted.HasHandlers() || !_listControl) return;
  auto& vm = _listControl->ListViewModel();
  // The drop target is reported as the view model holds it at this moment: the reference node and
  // whether the nodes go into, before or after it. Moving them is not done here.
  DropItemsCompleted.Raise(*this, KorvaTreeViewDropItemsCompletedEventArgs{vm.SelectedNodes(), vm.InsertationReferenceItem(),
                                                                           vm.InsertationMode()});
}

}  // namespace Korvane::UI::Controls
