/*
 * Builds small named trees for the tree view tests and turns nodes, rows and notifications into
 * text that is easy to compare. N, E and Root nest to describe a tree in one expression, and Find
 * gets a node back by name, so names should be unique within a tree. RowRecorder listens to a row
 * list and gathers what it reports until Reset.
 */
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "AppLogic/UI.Controls/KorvaTreeViewListViewModel.h"
#include "AppLogic/UI.Controls/KorvaTreeViewNode.h"

namespace Korvane::UI::Controls::Testing {

using NodePtr = std::shared_ptr<KorvaTreeViewNode>;

// A node named by its content, with children, expanded or not.
inline NodePtr N(const std::string& name, std::initializer_list<NodePtr> children = {}, bool expanded = false) {
  auto node = std::make_shared<KorvaTreeViewNode>();
  node->SetContent(name);
  for (const auto& child : children) node->Children().Append(child);
  node->SetIsExpanded(expanded);
  return node;
}
inline NodePtr E(const std::string& name, std::initializer_list<NodePtr> children) { return N(name, children, true); }

inline NodePtr Root(std::initializer_list<NodePtr> children) { return N("root", children); }

// A null node reads as "-", which lets tests write "no node" as an ordinary expected name.
inline std::string Name(const NodePtr& node) { return node ? node->GetContentAsString() : "-"; }

// The rows' names joined by spaces.
inline std::string Rows(const KorvaTreeViewListViewModel& rows) {
  std::string text;
  for (std::uint32_t i = 0; i < rows.Count(); ++i) text += (i ? " " : "") + Name(rows.GetNodeAt(i));
  return text;
}

// A named node below `root`, depth first.
inline NodePtr Find(const NodePtr& root, const std::string& name) {
  // The starting node itself can match, and collapsed children are searched as well. The first
  // match wins; a name that is not in the tree gives null. `root` must not be null.
  if (Name(root) == name) return root;
  for (const auto& child : root->Children())
    if (auto found = Find(child, name)) return found;
  return nullptr;
}

// Every change the rows report, and the expand and collapse events, as text.
struct RowRecorder {
  explicit RowRecorder(KorvaTreeViewListViewModel& rows) {
    // The callbacks capture `this`, so a recorder has to stay where it was constructed while they
    // are subscribed.
    _subscriptions.push_back(rows.VectorChanged.Subscribe([this](auto&, const VectorChangedEventArgs& args) {
      switch (args.GetCollectionChange()) {
        case CollectionChange::ItemInserted: ++inserted; break;
        case CollectionChange::ItemRemoved: ++removed; break;
        case CollectionChange::ItemChanged: ++changed; break;
        case CollectionChange::Reset: ++resets; break;
      }
      changes.push_back(args);
    }));
    _subscriptions.push_back(rows.NodeExpanding.Subscribe([this](const NodePtr& n) { events.push_back("expanding " + Name(n)); }));
    _subscriptions.push_back(rows.NodeCollapsed.Subscribe([this](const NodePtr& n) { events.push_back("collapsed " + Name(n)); }));
  }
  // Clears what was recorded but keeps the subscriptions, so a test can set up its rows first and
  // then count only the step it is about.
  void Reset() {
    inserted = removed = changed = resets = 0;
    changes.clear();
    events.clear();
  }
  int inserted = 0, removed = 0, changed = 0, resets = 0;
  std::vector<VectorChangedEventArgs> changes;
  std::vector<std::string> events;

private:
  // Declared last and so destroyed first, while the counters and lists the callbacks write to
  // still exist.
  std::vector<Subscription> _subscriptions;
};

}  // namespace Korvane::UI::Controls::Testing
