#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <type_traits>

namespace Korvane {

// One member of an enumeration with its text forms. `description` is the member's wire text
// where it has one (nullptr when it has none).
template <typename E>
struct EnumMember {
  E value;
  std::string_view name;
  const char* description = nullptr;
};

// The table of an enumeration (member, value, name, description), specialised once per enumeration that needs text forms:
//
//   template <> struct EnumInfo<Unit> {
//     static constexpr std::string_view TypeName = "ModelCore.Unit";
//     static constexpr std::array<EnumMember<Unit>, 2> Members{{{Unit::Millimeter, "Millimeter"}, …}};
//   };
//
// Optional: `static constexpr bool IsFlags = true;` for flag enumerations.
template <typename E>
struct EnumInfo;

template <typename E>
concept DescribedEnum = std::is_enum_v<E> && requires {
  EnumInfo<E>::TypeName;
  EnumInfo<E>::Members;
};

// True when the table of E lists the members 0, 1, … up to `last`, in that order, each once. Beside
// each table of a contiguous enumeration, `static_assert(TableCoversEnum<E, E::Last>())` makes a
// table that misses or repeats a member, or an enumeration that grew, fail to compile.
template <typename E, E last>
constexpr bool TableCoversEnum() {
  using Number = std::underlying_type_t<E>;
  const auto& members = EnumInfo<E>::Members;
  if (static_cast<Number>(last) < 0 || members.size() != static_cast<std::size_t>(static_cast<Number>(last)) + 1)
    return false;
  for (std::size_t i = 0; i < members.size(); ++i)
    if (static_cast<Number>(members[i].value) != static_cast<Number>(i)) return false;
  return true;
}

template <typename E>
constexpr bool IsFlagsEnum() {
  if constexpr (requires { EnumInfo<E>::IsFlags; })
    return EnumInfo<E>::IsFlags;
  else
    return false;
}

}  // namespace Korvane
