#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Korvane::UI::Controls {

// A sequence with insertion, removal and access by index and the index of an element by its
// handle, each in O(log n): an implicit treap whose items know their parent. A run of k elements
// goes in in O(k + log n), and out in O(k + log n), or in O(log n) with RemoveRangeLater.
// A handle stays valid until its element is removed; IsLive tells whether it still is in the list.
template <typename T>
class CountedList {
  struct Item {
    T value;
    std::uint32_t priority;
    std::uint32_t size = 1;
    Item* left = nullptr;
    Item* right = nullptr;
    Item* parent = nullptr;
  };

public:
  using Handle = const void*;
  // Hears of each element taken out with RemoveRangeLater when it is finally dropped, with the
  // handle it had.
  using Retired = std::function<void(T& value, Handle handle)>;

  CountedList() = default;
  explicit CountedList(Retired retired) : _onRetired(std::move(retired)) {}
  CountedList(const CountedList&) = delete;
  CountedList& operator=(const CountedList&) = delete;
  ~CountedList() { Clear(); }

  std::uint32_t Count() const { return SizeOf(_root); }

  T& At(std::uint32_t index) { return const_cast<T&>(std::as_const(*this).At(index)); }
  const T& At(std::uint32_t index) const {
    if (index >= Count()) throw std::out_of_range("index");
    const Item* item = _root;
    for (;;) {
      std::uint32_t leftSize = SizeOf(item->left);
      if (index < leftSize) {
        item = item->left;
      } else if (index == leftSize) {
        return item->value;
      } else {
        index -= leftSize + 1;
        item = item->right;
      }
    }
  }

  Handle Insert(std::uint32_t index, T value) {
    if (index > Count()) throw std::out_of_range("index");
    Item* item = NewItem(std::move(value));
    Item* before = nullptr;
    Item* after = nullptr;
    Split(_root, index, before, after);
    SetRoot(Merge(Merge(before, item), after));
    return item;
  }

  // The removed element.
  T RemoveAt(std::uint32_t index) {
    if (index >= Count()) throw std::out_of_range("index");
    Item* middle = Cut(index, 1);
    T value = std::move(middle->value);
    DeleteItem(middle);
    return value;
  }

  // Inserts [first, last) at index, in order; placed(value, handle) hears of each element.
  template <typename It, typename F>
  void InsertRange(std::uint32_t index, It first, It last, F&& placed) {
    if (index > Count()) throw std::out_of_range("index");
    // The run as one treap, built left to right on a stack of its right spine (a Cartesian tree of
    // the priorities), then merged in once.
    std::vector<Item*> spine;
    for (; first != last; ++first) {
      Item* item = NewItem(*first);
      placed(std::as_const(item->value), static_cast<Handle>(item));
      Item* below = nullptr;
      while (!spine.empty() && spine.back()->priority < item->priority) {
        below = spine.back();
        spine.pop_back();
      }
      item->left = below;
      if (!spine.empty()) spine.back()->right = item;
      spine.push_back(item);
    }
    if (spine.empty()) return;
    Item* run = spine.front();
    PullAll(run);
    run->parent = nullptr;
    Item* before = nullptr;
    Item* after = nullptr;
    Split(_root, index, before, after);
    SetRoot(Merge(Merge(before, run), after));
  }

  // Removes count elements from index on; removed(value, handle) takes each, in order.
  template <typename F>
  void RemoveRange(std::uint32_t index, std::uint32_t count, F&& removed) {
    CheckRange(index, count);
    if (count == 0) return;
    std::vector<Item*> stack;
    for (Item* item = Cut(index, count); item || !stack.empty();) {
      for (; item; item = item->left) stack.push_back(item);
      item = stack.back();
      stack.pop_back();
      Item* right = item->right;
      removed(std::move(item->value), static_cast<Handle>(item));
      DeleteItem(item);
      item = right;
    }
  }

  // Removes count elements from index on without visiting them: the run waits whole and its items
  // are taken back one at a time as later insertions need them, each element then handed to the
  // Retired callback. Until then the elements are kept (and keep what they own).
  void RemoveRangeLater(std::uint32_t index, std::uint32_t count) {
    CheckRange(index, count);
    if (count != 0) _retired.push_back(Cut(index, count));
  }

  // Only for a handle whose element was not removed with RemoveRange, RemoveAt or Clear.
  bool IsLive(Handle handle) const {
    auto* item = static_cast<const Item*>(handle);
    while (item->parent) item = item->parent;
    return item == _root;
  }
  std::uint32_t IndexOf(Handle handle) const {
    auto* item = static_cast<const Item*>(handle);
    std::uint32_t index = SizeOf(item->left);
    for (; item->parent; item = item->parent)
      if (item == item->parent->right) index += SizeOf(item->parent->left) + 1;
    return index;
  }
  // IsLive and IndexOf in one walk up the tree.
  bool IndexIfLive(Handle handle, std::uint32_t& index) const {
    auto* item = static_cast<const Item*>(handle);
    std::uint32_t at = SizeOf(item->left);
    for (; item->parent; item = item->parent)
      if (item == item->parent->right) at += SizeOf(item->parent->left) + 1;
    if (item != _root) return false;
    index = at;
    return true;
  }
  const T& ValueOf(Handle handle) const { return static_cast<const Item*>(handle)->value; }

  // Drops the elements waiting after RemoveRangeLater now.
  void DropRetired() {
    while (!_retired.empty()) DeleteItem(TakeRetired());
  }

  // Drops every element, those waiting after RemoveRangeLater too.
  void Clear() {
    std::vector<Item*> stack;
    if (_root) stack.push_back(_root);
    _root = nullptr;
    while (!stack.empty()) {
      Item* item = stack.back();
      stack.pop_back();
      if (item->left) stack.push_back(item->left);
      if (item->right) stack.push_back(item->right);
      DeleteItem(item);
    }
    DropRetired();
  }

  template <typename F>
  void ForEach(F&& f) const {
    std::vector<const Item*> stack;
    for (const Item* item = _root; item || !stack.empty();) {
      for (; item; item = item->left) stack.push_back(item);
      item = stack.back();
      stack.pop_back();
      f(item->value);
      item = item->right;
    }
  }

private:
  // Items come from blocks of slots with a free list: a run that comes or goes costs no call of
  // the allocator per element, and the elements of a run sit side by side.
  union Slot {
    Slot() {}
    ~Slot() {}
    Slot* next;
    Item item;
  };
  static constexpr std::size_t kBlockSize = 256;

  Item* NewItem(T value) {
    Slot* slot = _free;
    if (slot) {
      _free = slot->next;
    } else if (!_retired.empty()) {
      Item* item = TakeRetired();
      item->~Item();
      slot = reinterpret_cast<Slot*>(item);
    } else {
      if (_blocks.empty() || _usedInBlock == kBlockSize) {
        _blocks.push_back(std::make_unique<Slot[]>(kBlockSize));
        _usedInBlock = 0;
      }
      slot = &_blocks.back()[_usedInBlock++];
    }
    return new (&slot->item) Item{std::move(value), NextPriority()};
  }
  void DeleteItem(Item* item) {
    Slot* slot = reinterpret_cast<Slot*>(item);
    item->~Item();
    slot->next = _free;
    _free = slot;
  }
  // One waiting item, its children waiting on their own from now on.
  Item* TakeRetired() {
    Item* item = _retired.back();
    _retired.pop_back();
    for (Item* child : {item->left, item->right})
      if (child) {
        child->parent = nullptr;
        _retired.push_back(child);
      }
    if (_onRetired) _onRetired(item->value, static_cast<Handle>(item));
    return item;
  }

  void CheckRange(std::uint32_t index, std::uint32_t count) const {
    if (index > Count() || count > Count() - index) throw std::out_of_range("index");
  }
  // Takes count elements from index on out of the list, as a treap of their own.
  Item* Cut(std::uint32_t index, std::uint32_t count) {
    Item* before = nullptr;
    Item* rest = nullptr;
    Item* middle = nullptr;
    Item* after = nullptr;
    Split(_root, index, before, rest);
    Split(rest, count, middle, after);
    SetRoot(Merge(before, after));
    if (middle) middle->parent = nullptr;
    return middle;
  }

  static std::uint32_t SizeOf(const Item* item) { return item ? item->size : 0; }
  static void Pull(Item* item) {
    item->size = 1 + SizeOf(item->left) + SizeOf(item->right);
    if (item->left) item->left->parent = item;
    if (item->right) item->right->parent = item;
  }
  // Sizes and parents of a freshly built treap, children first.
  static void PullAll(Item* item) {
    if (!item) return;
    PullAll(item->left);
    PullAll(item->right);
    Pull(item);
  }
  // Splits into the first `count` items and the rest. Only the two results' parents are stale.
  static void Split(Item* item, std::uint32_t count, Item*& first, Item*& rest) {
    if (!item) {
      first = rest = nullptr;
      return;
    }
    if (SizeOf(item->left) < count) {
      Split(item->right, count - SizeOf(item->left) - 1, item->right, rest);
      Pull(item);
      first = item;
    } else {
      Split(item->left, count, first, item->left);
      Pull(item);
      rest = item;
    }
  }
  static Item* Merge(Item* first, Item* rest) {
    if (!first) return rest;
    if (!rest) return first;
    if (first->priority > rest->priority) {
      first->right = Merge(first->right, rest);
      Pull(first);
      return first;
    }
    rest->left = Merge(first, rest->left);
    Pull(rest);
    return rest;
  }
  void SetRoot(Item* root) {
    _root = root;
    if (_root) _root->parent = nullptr;
  }
  std::uint32_t NextPriority() {
    // xorshift: fixed seed, so layouts (and any fault) repeat from run to run.
    _seed ^= _seed << 13;
    _seed ^= _seed >> 17;
    _seed ^= _seed << 5;
    return _seed;
  }

  Item* _root = nullptr;
  std::vector<Item*> _retired;  // tops of runs removed with RemoveRangeLater
  Retired _onRetired;
  std::vector<std::unique_ptr<Slot[]>> _blocks;
  std::size_t _usedInBlock = 0;
  Slot* _free = nullptr;
  std::uint32_t _seed = 2463534242u;
};

}  // namespace Korvane::UI::Controls
