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

// One node of a tree view. Held by shared_ptr (make it with std::make_shared); its parent only weakly.
class KorvaTreeViewNode : public std::enable_shared_from_this<KorvaTreeViewNode> {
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

  std::string GetContentAsString() const;
  std::string GetStringRepresentation() const { return GetContentAsString(); }
  virtual std::string TypeName() const { return "Korvane.UI.Controls.KorvaTreeViewNode"; }

private:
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
  Subscription _childrenSubscription;
};

}  // namespace Korvane::UI::Controls
