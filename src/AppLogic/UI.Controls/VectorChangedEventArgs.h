/*
 * Carries one change of an observable vector as its kind and the index it concerns, starting as a
 * Reset at 0.
 */
#pragma once

#include <cstdint>

namespace Korvane::UI::Controls {

// The kinds of change an observable vector reports (the platform's numbers).
enum class CollectionChange : std::int32_t { Reset = 0, ItemInserted = 1, ItemRemoved = 2, ItemChanged = 3 };

class VectorChangedEventArgs {
public:
  VectorChangedEventArgs() = default;
  VectorChangedEventArgs(CollectionChange change, std::uint32_t index) : _collectionChange(change), _index(index) {}

  CollectionChange GetCollectionChange() const { return _collectionChange; }
  // Leaves the index alone, so an object reused for a Reset needs SetIndex(0) as well to compare
  // equal to a default one.
  void SetCollectionChange(CollectionChange value) { _collectionChange = value; }
  // 0 for Reset.
  std::uint32_t Index() const { return _index; }
  void SetIndex(std::uint32_t value) { _index = value; }

  bool operator==(const VectorChangedEventArgs&) const = default;

private:
  CollectionChange _collectionChange = CollectionChange::Reset;
  std::uint32_t _index = 0;
};

}  // namespace Korvane::UI::Controls
