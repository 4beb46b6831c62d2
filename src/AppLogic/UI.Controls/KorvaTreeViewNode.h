#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "AppLogic/UI.Controls/KorvaTreeViewNodeVector.h"
#include "Core/Event.h"

namespace Korvane::UI::Controls {

// Content that names itself for the row's default label.
class IStringable {
public:
  virtual ~IStringable() = default;
  virtual std::string ToString() const = 0;
};

enum class KorvaTreeViewNodeProperty { HasChildren, IsExpanded };

struct KorvaTreeViewNodePropertyChangedEventArgs {
  KorvaTreeViewNodeProperty Property;
  bool OldValue;
  bool NewValue;
};

class KorvaTreeViewNode;

// The flattened rows that show a node (as a row, or as their invisible root) hear of its changes
// through this one plain pointer, ahead of the node's events: following a large tree then costs
// no subscription per row.
class IKorvaTreeViewNodeObserver {
public:
  virtual void OnNodeChildrenChanged(KorvaTreeViewNode& node, const VectorChangedEventArgs& args) = 0;
  virtual void OnNodePropertyChanged(KorvaTreeViewNode& node, const KorvaTreeViewNodePropertyChangedEventArgs& args) = 0;
  // Whether the node is one of its rows (or its root) now. One that is not may be taken over.
  virtual bool IsShowing(const KorvaTreeViewNode& node) const = 0;

protected:
  ~IKorvaTreeViewNodeObserver() = default;
};

// One node of a tree view. Held by shared_ptr (make it with std::make_shared); its parent only weakly.
class KorvaTreeViewNode : public std::enable_shared_from_this<KorvaTreeViewNode> {
  // First, beside the reference count: the rows read and write them for every row they change.
  IKorvaTreeViewNodeObserver* _observer = nullptr;
  const void* _rowHandle = nullptr;

public:
  KorvaTreeViewNode();
  KorvaTreeViewNode(const KorvaTreeViewNode&) = delete;
  KorvaTreeViewNode& operator=(const KorvaTreeViewNode&) = delete;
  virtual ~KorvaTreeViewNode();

  // A change of this node's own child vector; HasChildren is already current when it is raised.
  Event<KorvaTreeViewNode&, const VectorChangedEventArgs&> ChildrenChanged;
  // Changes of HasChildren and IsExpanded.
  Event<KorvaTreeViewNode&, const KorvaTreeViewNodePropertyChangedEventArgs&> PropertyChanged;

  const std::any& Content() const { return _content; }
  void SetContent(std::any content) { _content = std::move(content); }
  // 0 at the top level, parent + 1 below; -1 detached and for the invisible root.
  int Depth() const { return _depth; }
  bool HasChildren() const { return _hasChildren; }
  bool IsExpanded() const { return _isExpanded; }
  void SetIsExpanded(bool value);
  bool HasUnrealizedChildren() const { return _hasUnrealizedChildren; }
  void SetHasUnrealizedChildren(bool value);
  // Disabled nodes stay out of the selection.
  virtual bool IsEnabled() const { return true; }

  std::shared_ptr<KorvaTreeViewNode> Parent() const { return _parentNode.lock(); }
  std::shared_ptr<KorvaTreeViewNode> GetParentCore() const { return Parent(); }
  // The child vector's: renumbers this node's subtree below the new parent (or from -1).
  void SetParent(KorvaTreeViewNode* parent);

  KorvaTreeViewNodeVector& Children() { return _children; }
  const KorvaTreeViewNodeVector& Children() const { return _children; }

  // Every node below this one in pre-order from a stack: siblings come last to first, each
  // followed by its own subtree.
  std::vector<std::shared_ptr<KorvaTreeViewNode>> Descendants() const;

  // Set and cleared by the rows that show the node; `row` is their handle of its row, null for
  // their invisible root.
  IKorvaTreeViewNodeObserver* Observer() const { return _observer; }
  const void* RowHandle() const { return _rowHandle; }
  void SetObserver(IKorvaTreeViewNodeObserver* observer, const void* row = nullptr) {
    _observer = observer;
    _rowHandle = row;
  }

  // The content's text (the default row label, a drag's names); a node that shows a model of its
  // own names it instead.
  virtual std::string GetContentAsString() const;
  std::string GetStringRepresentation() const { return GetContentAsString(); }
  virtual std::string TypeName() const { return "Korvane.UI.Controls.KorvaTreeViewNode"; }

private:
  friend class KorvaTreeViewNodeVector;

  void UpdateDepth(int depth);
  void SetHasChildren(bool value);
  void OnChildrenChanged(const VectorChangedEventArgs& args);

  std::any _content;
  int _depth = -1;
  bool _hasChildren = false;
  bool _isExpanded = false;
  bool _hasUnrealizedChildren = false;
  std::weak_ptr<KorvaTreeViewNode> _parentNode;
  KorvaTreeViewNodeVector _children;
};

}  // namespace Korvane::UI::Controls
