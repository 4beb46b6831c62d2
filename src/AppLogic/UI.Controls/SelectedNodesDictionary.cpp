/*
 * Keeps the selection as a list of entries plus a hash index from node to list iterator. The two
 * have to change together; list iterators survive other insertions and erasures, so the index can
 * store them. Set changes a node, then its ancestors, then its descendants, each through Update,
 * which skips disabled nodes and calls back after the entry has changed. DeselectAll and
 * SetNodeSelectionStates bypass Update and replace the entries directly.
 */
#include "AppLogic/UI.Controls/SelectedNodesDictionary.h"

#include <algorithm>

#include "AppLogic/UI.Controls/KorvaTreeViewNode.h"

namespace Korvane::UI::Controls {

SelectedNodesDictionary::State SelectedNodesDictionary::GetSelectionState(const KorvaTreeViewNode* node) const {
  auto it = _index.find(node);
  return it == _index.end() ? State::UnSelected : it->second->second;
}

void SelectedNodesDictionary::Update(const std::shared_ptr<KorvaTreeViewNode>& node, State state) {
  if (!node->IsEnabled()) return;
  if (state == State::UnSelected) {
    auto it = _index.find(node.get());
    if (it == _index.end()) return;
    _entries.erase(it->second);
    _index.erase(it);
    Notify(node, State::UnSelected);
    return;
  }
  // An existing entry is never overwritten here.
  if (HasEntry(node.get())) return;
  _index.emplace(node.get(), _entries.insert(_entries.end(), {node, state}));
  Notify(node, state);
}

void SelectedNodesDictionary::Set(const std::shared_ptr<KorvaTreeViewNode>& node, State state) {
  if (!node || GetSelectionState(node.get()) == state) return;
  Update(node, state);
  // Runs from the parent upwards because each level judges by its children's entries, which the
  // step below may just have changed.
  for (auto ancestor = node->Parent(); ancestor; ancestor = ancestor->Parent()) {
    const auto& children = ancestor->Children();
    bool anyChildHasEntry =
        std::any_of(children.begin(), children.end(), [this](const auto& child) { return HasEntry(child.get()); });
    Update(ancestor, anyChildHasEntry ? State::PartialSelected : State::UnSelected);
  }
  // A partial mark does not tell which descendants are selected, so it is not passed down.
  if (state == State::PartialSelected) return;
  for (const auto& descendant : node->Descendants()) Update(descendant, state);
}

void SelectedNodesDictionary::ClearSelected() {
  // Works on a copy, since Set erases entries and would break a loop over the list itself. A node
  // already deselected along with an ancestor falls out at Set's first test.
  std::vector<std::shared_ptr<KorvaTreeViewNode>> selected = GetSelectedNodes();
  for (const auto& node : selected) Set(node, State::UnSelected);
}

std::vector<std::shared_ptr<KorvaTreeViewNode>> SelectedNodesDictionary::GetSelectedNodes() const {
  std::vector<std::shared_ptr<KorvaTreeViewNode>> result;
  for (const auto& [node, state] : _entries)
    if (state == State::Selected) result.push_back(node);
  return result;
}

void SelectedNodesDictionary::DeselectAll() {
  // List and index are emptied before the callbacks, so each callback already finds its node
  // UnSelected.
  Entries old = std::move(_entries);
  _entries.clear();
  _index.clear();
  for (const auto& [node, state] : old) Notify(node, State::UnSelected);
}

void SelectedNodesDictionary::SetNodeSelectionStates(const NodeSelectionStates& states) {
  Entries old = std::move(_entries);
  _entries.clear();
  _index.clear();
  std::unordered_map<const KorvaTreeViewNode*, State> oldStates;
  for (const auto& [node, state] : old) oldStates.emplace(node.get(), state);
  for (const auto& [node, state] : states) {
    if (!node) continue;
    if (state != State::UnSelected) {
      if (auto it = _index.find(node.get()); it != _index.end()) {
        it->second->second = state;
      } else {
        _index.emplace(node.get(), _entries.insert(_entries.end(), {node, state}));
      }
    }
    // Compares with the state before the call, so a node that was Selected and is listed as
    // Selected again causes no callback.
    auto previous = oldStates.find(node.get());
    State oldState = previous == oldStates.end() ? State::UnSelected : previous->second;
    if (state != oldState) Notify(node, state);
  }
}

}  // namespace Korvane::UI::Controls
