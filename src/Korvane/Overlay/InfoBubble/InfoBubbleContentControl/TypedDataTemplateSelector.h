#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include <QWidget>

#include "Core/Assert.h"

namespace Korvane::Overlay::InfoBubble::InfoBubbleContentControl {

// One entry of a TypedDataTemplateSelector: the items it serves (a type test: that class and the
// classes derived from it) and the factory of their view, which applies the item's values once.
template <typename Item>
struct TypedDataTemplate {
  std::function<bool(const Item&)> DataType;
  std::function<QWidget*(const std::shared_ptr<Item>&)> Template;

  template <typename T>
  static std::function<bool(const Item&)> For() {
    return [](const Item& item) { return dynamic_cast<const T*>(&item) != nullptr; };
  }
};

// Picks the view of an item by its class: the first entry, in order, whose type the item is.
template <typename Item>
class TypedDataTemplateSelector {
public:
  // An entry without a type test or a factory is refused.
  void Add(TypedDataTemplate<Item> entry) {
    KORVANE_ASSERT(entry.DataType && entry.Template, return);
    _templates.push_back(std::move(entry));
  }
  void Clear() { _templates.clear(); }
  const std::vector<TypedDataTemplate<Item>>& Templates() const { return _templates; }

  // None for no item or no match; throws std::logic_error "No DataTemplates found." for an item
  // while there are no entries.
  const TypedDataTemplate<Item>* SelectTemplateCore(const std::shared_ptr<Item>& item) const {
    if (!item) return nullptr;
    if (_templates.empty()) throw std::logic_error("No DataTemplates found.");
    for (const auto& entry : _templates)
      if (entry.DataType(*item)) return &entry;
    return nullptr;
  }

private:
  std::vector<TypedDataTemplate<Item>> _templates;
};

}  // namespace Korvane::Overlay::InfoBubble::InfoBubbleContentControl
