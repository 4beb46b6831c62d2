/*
 * Keeps a tree of nodes consistent while its child vectors change, and reports each change in a
 * fixed order. The vector updates both its storage and the parent link and depth of the child
 * before anyone is told. It then calls its owner, which brings HasChildren up to date, informs its
 * single observer and raises its own event; the vector's listeners come last. Expansion belongs to
 * the same flow, since emptying a vector can collapse its owner.
 */
#include "AppLogic/UI.Controls/KorvaTreeViewNode.h"

#include <cstdint>
#include <stdexcept>
#include <unordered_set>

namespace Korvane::UI::Controls {

KorvaTreeViewNode::KorvaTreeViewNode() { _children.SetParent(this); }

KorvaTreeViewNode::~KorvaTreeViewNode() = default;

// The flag changes before the notifications, so a handler that reads IsExpanded sees the new
// value. Setting the current value raises nothing, which lets the vector collapse its owner
// without looking first.
void KorvaTreeViewNode::SetIsExpanded(bool value) {
  if (_isExpanded == value) return;
  _isExpanded = value;
  const KorvaTreeViewNodePropertyChangedEventArgs args{KorvaTreeViewNodeProperty::IsExpanded, !value, value};
  if (_observer) _observer->OnNodePropertyChanged(*this, args);
  PropertyChanged.Raise(*this, args);
}

// While the flag is set, HasChildren stays true even with an empty child vector.
void KorvaTreeViewNode::SetHasUnrealizedChildren(bool value) {
  _hasUnrealizedChildren = value;
  SetHasChildren(_children.Count() != 0 || _hasUnrealizedChildren);
}

void KorvaTreeViewNode::SetHasChildren(bool value) {
  if (_hasChildren == value) return;
  _hasChildren = value;
  const KorvaTreeViewNodePropertyChangedEventArgs args{KorvaTreeViewNodeProperty::HasChildren, !value, value};
  if (_observer) _observer->OnNodePropertyChanged(*this, args);
  PropertyChanged.Raise(*this, args);
}

// The parent must be held by a shared_ptr already: weak_from_this is empty otherwise, and the node
// would count as detached.
void KorvaTreeViewNode::SetParent(KorvaTreeViewNode* parent) {
  if (parent) {
    _parentNode = parent->weak_from_this();
    UpdateDepth(parent->Depth() + 1);
  } else {
    _parentNode.reset();
    UpdateDepth(-1);
  }
}

// Visits the whole subtree, so a node attached under depth 2 becomes 3 and its children 4.
// Detaching restarts at -1, which leaves the node's direct children at 0.
void KorvaTreeViewNode::UpdateDepth(int depth) {
  _depth = depth;
  for (const auto& child : _children) child->UpdateDepth(depth + 1);
}

void KorvaTreeViewNode::OnChildrenChanged(const VectorChangedEventArgs& args) {
  SetHasChildren(_children.Count() != 0 || _hasUnrealizedChildren);
  if (_observer) _observer->OnNodeChildrenChanged(*this, args);
  ChildrenChanged.Raise(*this, args);
}

// An explicit stack replaces recursion, so deep trees don't use up the call stack. With top
// children A and B, and A1 under A, the result is B, A, A1.
std::vector<std::shared_ptr<KorvaTreeViewNode>> KorvaTreeViewNode::Descendants() const {
  std::vector<std::shared_ptr<KorvaTreeViewNode>> result;
  std::vector<std::shared_ptr<KorvaTreeViewNode>> stack(_children.begin(), _children.end());
  while (!stack.empty()) {
    auto node = std::move(stack.back());
    stack.pop_back();
    stack.insert(stack.end(), node->Children().begin(), node->Children().end());
    result.push_back(std::move(node));
  }
  return result;
}

std::string KorvaTreeViewNode::GetContentAsString() const {
  // any_cast matches the exact stored type only. A float, or a shared_ptr to a class derived from
  // IStringable, therefore ends at TypeName.
  if (!_content.has_value()) return TypeName();
  if (auto* stringable = std::any_cast<std::shared_ptr<IStringable>>(&_content))
    return *stringable ? (*stringable)->ToString() : TypeName();
  if (auto* text = std::any_cast<std::string>(&_content)) return *text;
  if (auto* text = std::any_cast<const char*>(&_content)) return *text ? *text : TypeName();
  if (auto* number = std::any_cast<int>(&_content)) return std::to_string(*number);
  if (auto* number = std::any_cast<std::int64_t>(&_content)) return std::to_string(*number);
  if (auto* number = std::any_cast<double>(&_content)) return std::to_string(*number);
  return TypeName();
}

// --- KorvaTreeViewNodeVector

void KorvaTreeViewNodeVector::InsertAt(std::uint32_t index, std::shared_ptr<KorvaTreeViewNode> node) {
  if (!_parent) throw std::logic_error("Parent node must be set");
  if (index > Count()) throw std::out_of_range("Index out of range for Insert");
  if (!node) throw std::invalid_argument("node");
  // The parent link is weak, so a node whose former parent is destroyed counts as free and can be
  // inserted.
  if (node->Parent()) throw std::logic_error("The node has a parent already");
  node->SetParent(_parent);
  Items().insert(Items().begin() + index, std::move(node));
  RaiseChange(CollectionChange::ItemInserted, index);
}

void KorvaTreeViewNodeVector::RaiseChange(CollectionChange change, std::uint32_t index) {
  const VectorChangedEventArgs args(change, index);
  if (_parent) _parent->OnChildrenChanged(args);
  VectorChanged.Raise(*this, args);
}

void KorvaTreeViewNodeVector::SetAt(std::uint32_t index, std::shared_ptr<KorvaTreeViewNode> node) {
  if (index >= Count()) throw std::out_of_range("index");
  if (!node) throw std::invalid_argument("node");
  // The node in its own place is put back; any other node with a parent is refused before the
  // old one goes.
  if (node->Parent() && Items()[index] != node) throw std::logic_error("The node has a parent already");
  // Passing false keeps the owner expanded when its only child is replaced, although the vector is
  // empty for a moment. Without unrealized children, listeners then hear HasChildren go false and
  // true again.
  RemoveAtCore(index, false);
  InsertAt(index, std::move(node));
}

void KorvaTreeViewNodeVector::RemoveAt(std::uint32_t index) { RemoveAtCore(index, true); }

void KorvaTreeViewNodeVector::RemoveAtCore(std::uint32_t index, bool updateParent) {
  if (index >= Count()) throw std::out_of_range("index");
  auto removed = Items()[index];  // kept alive until the listeners have heard of it
  removed->SetParent(nullptr);
  Items().erase(Items().begin() + index);
  RaiseChange(CollectionChange::ItemRemoved, index);
  // Collapses after the removal was reported, so listeners hear of the removal while the owner is
  // still expanded. An owner without a parent keeps its state.
  if (updateParent && Count() == 0 && _parent && _parent->Parent()) _parent->SetIsExpanded(false);
}

void KorvaTreeViewNodeVector::ResetTo(std::vector<std::shared_ptr<KorvaTreeViewNode>> nodes) {
  if (!_parent) throw std::logic_error("Parent node must be set");
  std::unordered_set<const KorvaTreeViewNode*> given;
  for (const auto& node : nodes) {
    if (!node) throw std::invalid_argument("node");
    // This vector's own children are free once it is cleared.
    if ((node->Parent() && node->Parent().get() != _parent) || !given.insert(node.get()).second)
      throw std::logic_error("The node has a parent already");
  }
  // The nodes parameter holds its own references, so children given again survive the clearing.
  // Clear also collapses an owner that has a parent, and the insertions do not expand it again.
  Clear();
  for (auto& node : nodes) Append(std::move(node));
}

void KorvaTreeViewNodeVector::Clear() {
  if (Count() != 0) {
    // The local copy keeps the children alive until the Reset is reported; by then each of them is
    // detached.
    auto removed = std::move(Items());
    Items().clear();
    for (const auto& child : removed) child->SetParent(nullptr);
    RaiseChange(CollectionChange::Reset, 0);
  }
  if (_parent && _parent->Parent()) _parent->SetIsExpanded(false);
}

}  // namespace Korvane::UI::Controls
