#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "Core/Event.h"

namespace Korvane::UI::Controls {

enum class NotifyCollectionChangedAction : std::int32_t { Add = 0, Remove = 1, Replace = 2, Move = 3, Reset = 4 };

// One change of a RangeObservableCollection: the items added (NewItems at NewStartingIndex), the
// items removed (OldItems from OldStartingIndex), or moved (both, the old and the new place). A
// Reset lists the items that were dropped as OldItems and the new contents as NewItems, so that a
// listener can let go of what it held.
template <typename T>
struct NotifyCollectionChangedEventArgs {
  NotifyCollectionChangedAction Action = NotifyCollectionChangedAction::Reset;
  std::vector<T> NewItems;
  std::int32_t NewStartingIndex = -1;
  std::vector<T> OldItems;
  std::int32_t OldStartingIndex = -1;
};

// A list whose range changes are reported as one notification each, raised after the change.
template <typename T>
class RangeObservableCollection {
public:
  using Args = NotifyCollectionChangedEventArgs<T>;

  RangeObservableCollection() = default;
  RangeObservableCollection(const RangeObservableCollection&) = delete;
  RangeObservableCollection& operator=(const RangeObservableCollection&) = delete;

  // Sender, change.
  Event<RangeObservableCollection<T>&, const Args&> CollectionChanged;
  // The owner's own handler, run ahead of CollectionChanged's: a collection per row of a large
  // tree then needs no subscription of its own.
  void SetOwnerHandler(std::function<void(const Args&)> handler) { _ownerHandler = std::move(handler); }

  std::size_t Count() const { return _items.size(); }
  bool Empty() const { return _items.empty(); }
  // Throws std::out_of_range for an index not below Count.
  const T& operator[](std::size_t index) const { return _items.at(index); }
  const std::vector<T>& Items() const { return _items; }
  auto begin() const { return _items.begin(); }
  auto end() const { return _items.end(); }

  void Add(T item) { InsertRange(_items.size(), {std::move(item)}); }
  void AddRange(std::vector<T> items) { InsertRange(_items.size(), std::move(items)); }
  // An empty range changes nothing and raises nothing.
  void InsertRange(std::size_t index, std::vector<T> items) {
    if (index > _items.size()) throw std::out_of_range("index");
    if (items.empty()) return;
    _items.insert(_items.begin() + static_cast<std::ptrdiff_t>(index), items.begin(), items.end());
    Args args{NotifyCollectionChangedAction::Add, std::move(items), static_cast<std::int32_t>(index), {}, -1};
    Raise(args);
  }
  void RemoveAt(std::size_t index) { RemoveRange(index, 1); }
  void RemoveRange(std::size_t index, std::size_t count) {
    if (index > _items.size() || count > _items.size() - index) throw std::out_of_range("index");
    if (count == 0) return;
    auto first = _items.begin() + static_cast<std::ptrdiff_t>(index);
    std::vector<T> removed(first, first + static_cast<std::ptrdiff_t>(count));
    _items.erase(first, first + static_cast<std::ptrdiff_t>(count));
    Args args{NotifyCollectionChangedAction::Remove, {}, -1, std::move(removed), static_cast<std::int32_t>(index)};
    Raise(args);
  }
  // Moves count items from oldIndex so that the first of them lands at newIndex of the result.
  void MoveRange(std::size_t oldIndex, std::size_t count, std::size_t newIndex) {
    if (oldIndex > _items.size() || count > _items.size() - oldIndex || newIndex > _items.size() - count)
      throw std::out_of_range("index");
    if (count == 0 || oldIndex == newIndex) return;
    auto first = _items.begin() + static_cast<std::ptrdiff_t>(oldIndex);
    std::vector<T> moved(first, first + static_cast<std::ptrdiff_t>(count));
    _items.erase(first, first + static_cast<std::ptrdiff_t>(count));
    _items.insert(_items.begin() + static_cast<std::ptrdiff_t>(newIndex), moved.begin(), moved.end());
    Args args{NotifyCollectionChangedAction::Move, moved, static_cast<std::int32_t>(newIndex), moved,
              static_cast<std::int32_t>(oldIndex)};
    Raise(args);
  }
  void Clear() { ResetTo({}); }
  // Replaces everything: one Reset, also when the collection was empty.
  void ResetTo(std::vector<T> items) {
    std::vector<T> old = std::exchange(_items, std::move(items));
    Args args{NotifyCollectionChangedAction::Reset, _items, -1, std::move(old), -1};
    Raise(args);
  }

private:
  void Raise(const Args& args) {
    if (_ownerHandler) _ownerHandler(args);
    CollectionChanged.Raise(*this, args);
  }

  std::vector<T> _items;
  std::function<void(const Args&)> _ownerHandler;
};

}  // namespace Korvane::UI::Controls
