#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Korvane::UI::Controls {

class KorvaTreeViewNode;

enum class KorvaTreeViewListNodeSelectionState : std::int32_t { UnSelected = 0, PartialSelected = 1, Selected = 2 };

using NodeSelectionStates =
    std::vector<std::pair<std::shared_ptr<KorvaTreeViewNode>, KorvaTreeViewListNodeSelectionState>>;

// The selection state of each node of a tree view, propagated to ancestors (partial) and
// descendants. A node without an entry is UnSelected; entries keep the order they were added in.
class SelectedNodesDictionary {
public:
  using State = KorvaTreeViewListNodeSelectionState;

  // Run after each change of one node's entry (the row's look follows it).
  std::function<void(const std::shared_ptr<KorvaTreeViewNode>&, State)> UpdateSelection;

  State GetSelectionState(const KorvaTreeViewNode* node) const;
  void Set(const std::shared_ptr<KorvaTreeViewNode>& node, State state);
  void Remove(const std::shared_ptr<KorvaTreeViewNode>& node) { Set(node, State::UnSelected); }
  void ClearSelected();
  bool Any() const { return !_entries.empty(); }
  std::vector<std::shared_ptr<KorvaTreeViewNode>> GetSelectedNodes() const;
  void DeselectAll();
  // Replaces every entry: no propagation, no enabled test; a callback only where a state changed.
  void SetNodeSelectionStates(const NodeSelectionStates& states);

private:
  void Update(const std::shared_ptr<KorvaTreeViewNode>& node, State state);
  bool HasEntry(const KorvaTreeViewNode* node) const { return _index.contains(node); }
  void Notify(const std::shared_ptr<KorvaTreeViewNode>& node, State state) {
    if (UpdateSelection) UpdateSelection(node, state);
  }

  using Entries = std::list<std::pair<std::shared_ptr<KorvaTreeViewNode>, State>>;
  Entries _entries;
  std::unordered_map<const KorvaTreeViewNode*, Entries::iterator> _index;
};

}  // namespace Korvane::UI::Controls
