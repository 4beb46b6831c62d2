#pragma once

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Korvane::UI::Controls {

// A sequence with insertion, removal and access by index and the index of an element by its
// handle, each in O(log n): an implicit treap whose items know their parent. A handle stays valid
// until its element is removed.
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

  CountedList() = default;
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
    auto* item = new Item{std::move(value), NextPriority()};
    Item* before = nullptr;
    Item* after = nullptr;
    Split(_root, index, before, after);
    SetRoot(Merge(Merge(before, item), after));
    return item;
  }

  // The removed element.
  T RemoveAt(std::uint32_t index) {
    if (index >= Count()) throw std::out_of_range("index");
    Item* before = nullptr;
    Item* rest = nullptr;
    Item* middle = nullptr;
    Item* after = nullptr;
    Split(_root, index, before, rest);
    Split(rest, 1, middle, after);
    SetRoot(Merge(before, after));
    T value = std::move(middle->value);
    delete middle;
    return value;
  }

  std::uint32_t IndexOf(Handle handle) const {
    auto* item = static_cast<const Item*>(handle);
    std::uint32_t index = SizeOf(item->left);
    for (; item->parent; item = item->parent)
      if (item == item->parent->right) index += SizeOf(item->parent->left) + 1;
    return index;
  }
  const T& ValueOf(Handle handle) const { return static_cast<const Item*>(handle)->value; }

  void Clear() {
    std::vector<Item*> stack;
    if (_root) stack.push_back(_root);
    _root = nullptr;
    while (!stack.empty()) {
      Item* item = stack.back();
      stack.pop_back();
      if (item->left) stack.push_back(item->left);
      if (item->right) stack.push_back(item->right);
      delete item;
    }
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
  static std::uint32_t SizeOf(const Item* item) { return item ? item->size : 0; }
  static void Pull(Item* item) {
    item->size = 1 + SizeOf(item->left) + SizeOf(item->right);
    if (item->left) item->left->parent = item;
    if (item->right) item->right->parent = item;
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
  std::uint32_t _seed = 2463534242u;
};

}  // namespace Korvane::UI::Controls
