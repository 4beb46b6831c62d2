#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "Core/EnumInfo.h"

namespace Korvane::NonModals {

// One member of an enumeration as a list shows it: its name, its value and "Type.Member".
template <typename T>
struct EnumItemsSource {
  static_assert(std::is_enum_v<T>, "EnumItemsSource only accept Enum type.");

  std::string Name;
  T Value;
  std::string FullTypeString;

  // A member for each value, in the order of the values.
  static std::vector<EnumItemsSource> ToList() {
    std::vector<EnumItemsSource> items;
    for (const auto& member : EnumInfo<T>::Members)
      items.push_back({std::string(member.name), member.value,
                       std::string(EnumInfo<T>::TypeName) + "." + std::string(member.name)});
    return items;
  }
};

}  // namespace Korvane::NonModals
