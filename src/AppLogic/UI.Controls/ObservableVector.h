/*
 * Holds a vector of items and tells listeners about each insertion, removal, replacement or full
 * reset. A mutator changes the vector first and raises the event afterwards, so a handler that
 * reads the sender sees the new contents. Append, Add and Insert go through InsertAt, and Remove
 * and RemoveAtEnd through RemoveAt, so a derived class that overrides the virtual mutators governs
 * these shortcuts too. An index out of range throws before anything is changed or raised.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "AppLogic/UI.Controls/VectorChangedEventArgs.h"
#include "Core/Event.h"

namespace Korvane::UI::Controls {

// A list that reports every change as one VectorChanged, raised after the change. The mutators
// are virtual so that a derived vector (the tree's child vectors) keeps its own invariants.
template <typename T>
class ObservableVector {
public:
  ObservableVector() = default;
  explicit ObservableVector(std::vector<T> items) : _internalCollection(std::move(items)) {}
  ObservableVector(const ObservableVector&) = delete;
  ObservableVector& operator=(const ObservableVector&) = delete;
  virtual ~ObservableVector() = default;

  // Sender, change.
  Event<ObservableVector<T>&, const VectorChangedEventArgs&> VectorChanged;

  std::uint32_t Count() const { return static_cast<std::uint32_t>(_internalCollection.size()); }
  std::uint32_t Size() const { return Count(); }
  bool IsReadOnly() const { return false; }
  // Throws std::out_of_range for an index not below Count.
  const T& GetAt(std::uint32_t index) const { return _internalCollection.at(index); }
  const T& operator[](std::uint32_t index) const { return GetAt(index); }
  bool Contains(const T& item) const { return IndexOf(item) >= 0; }
  std::int64_t IndexOf(const T& item) const {
    auto it = std::find(_internalCollection.begin(), _internalCollection.end(), item);
    return it == _internalCollection.end() ? -1 : it - _internalCollection.begin();
  }
  // Sets index to 0 for an absent item, just as for a hit on the first element, so only the return
  // value tells the two apart.
  bool IndexOf(const T& item, std::uint32_t& index) const {
    std::int64_t found = IndexOf(item);
    index = found < 0 ? 0 : static_cast<std::uint32_t>(found);
    return found >= 0;
  }
  // Inserts rather than overwrites: copying {x, y} into {a, b} at 1 gives {a, x, y, b}.
  void CopyTo(std::vector<T>& target, std::size_t at) const {
    if (at > target.size()) throw std::out_of_range("arrayIndex");
    target.insert(target.begin() + static_cast<std::ptrdiff_t>(at), _internalCollection.begin(), _internalCollection.end());
  }
  // The read-only view: live, it always shows the current elements.
  const std::vector<T>& GetView() const { return _internalCollection; }
  auto begin() const { return _internalCollection.begin(); }
  auto end() const { return _internalCollection.end(); }

  // An index equal to Count is allowed and appends, which Append relies on.
  virtual void InsertAt(std::uint32_t index, T item) {
    if (index > Count()) throw std::out_of_range("index");
    _internalCollection.insert(_internalCollection.begin() + index, std::move(item));
    Raise(CollectionChange::ItemInserted, index);
  }
  void Insert(std::uint32_t index, T item) { InsertAt(index, std::move(item)); }
  virtual void RemoveAt(std::uint32_t index) {
    if (index >= Count()) throw std::out_of_range("index");
    _internalCollection.erase(_internalCollection.begin() + index);
    Raise(CollectionChange::ItemRemoved, index);
  }
  virtual void SetAt(std::uint32_t index, T item) {
    if (index >= Count()) throw std::out_of_range("index");
    _internalCollection[index] = std::move(item);
    Raise(CollectionChange::ItemChanged, index);
  }
  void Append(T item) { InsertAt(Count(), std::move(item)); }
  void Add(T item) { Append(std::move(item)); }
  // Raises a Reset even when the vector was already empty. Neither this nor ResetTo calls the
  // other, so a derived class that guards the contents has to override both.
  virtual void Clear() {
    _internalCollection.clear();
    Raise(CollectionChange::Reset, 0);
  }
  // Replaces every element at once: one Reset.
  virtual void ResetTo(std::vector<T> items) {
    _internalCollection = std::move(items);
    Raise(CollectionChange::Reset, 0);
  }
  void RemoveAtEnd() {
    // On an empty vector Count() - 1 would wrap to 4294967295; the test keeps that index from
    // reaching an overridden RemoveAt.
    if (Count() == 0) throw std::out_of_range("index");
    RemoveAt(Count() - 1);
  }
  // Removes the first occurrence; an absent item changes nothing and raises nothing.
  bool Remove(const T& item) {
    std::uint32_t index = 0;
    if (!IndexOf(item, index)) return false;
    RemoveAt(index);
    return true;
  }

protected:
  // Changes made through this reference raise nothing; a derived class has to call Raise itself,
  // after the change.
  std::vector<T>& Items() { return _internalCollection; }
  void Raise(CollectionChange change, std::uint32_t index) { VectorChanged.Raise(*this, VectorChangedEventArgs(change, index)); }

private:
  std::vector<T> _internalCollection;
};

// With its copy operations deleted the vector cannot be moved either, so it is built on the heap
// and handed over by pointer.
template <typename T>
std::unique_ptr<ObservableVector<T>> ToObservableVector(std::vector<T> source) {
  return std::make_unique<ObservableVector<T>>(std::move(source));
}

}  // namespace Korvane::UI::Controls
