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

// The table of an enumeration (member, value, name, description), specialised once per enumeration
// that needs text forms, with the members it covers:
//
//   template <> struct EnumTable<Unit> {
//     static constexpr std::string_view TypeName = "ModelCore.Unit";
//     static constexpr std::array<EnumMember<Unit>, 2> Members{{{Unit::Millimeter, "Millimeter"}, …}};
//     static constexpr Unit Last = Unit::Inch;
//   };
//
// `Last` (with `First` where the numbering does not start at 0) says the table lists the members
// First, First + 1, … Last, each once, in that order. An enumeration numbered otherwise (codes with
// gaps) says `static constexpr bool Sparse = true;`, a flag enumeration `static constexpr bool
// IsFlags = true;`. Code reads a table through EnumInfo<E>, which does not compile for a table
// that says none of these or does not hold what it says: a table that misses or repeats a member,
// or an enumeration that grew past its table, fails the build.
template <typename E>
struct EnumTable;

template <typename E>
concept DescribedEnum = std::is_enum_v<E> && requires {
  EnumTable<E>::TypeName;
  EnumTable<E>::Members;
};

template <typename E>
constexpr bool IsFlagsEnum() {
  if constexpr (requires { EnumTable<E>::IsFlags; })
    return EnumTable<E>::IsFlags;
  else
    return false;
}

// True when the table of E lists the members from `first` up to `last`, in that order, each once.
template <typename E, E last, E first = E{}>
constexpr bool TableCoversEnum() {
  using Number = std::underlying_type_t<E>;
  const auto& members = EnumTable<E>::Members;
  const auto from = static_cast<Number>(first), to = static_cast<Number>(last);
  if (to < from || members.size() != static_cast<std::size_t>(to - from) + 1) return false;
  for (std::size_t i = 0; i < members.size(); ++i)
    if (static_cast<Number>(members[i].value) != from + static_cast<Number>(i)) return false;
  return true;
}

// True when the table of E holds what it says of its members (see EnumTable).
template <typename E>
constexpr bool TableIsComplete() {
  if constexpr (requires { EnumTable<E>::Last; }) {
    if constexpr (requires { EnumTable<E>::First; })
      return TableCoversEnum<E, EnumTable<E>::Last, EnumTable<E>::First>();
    else
      return TableCoversEnum<E, EnumTable<E>::Last>();
  } else if constexpr (requires { EnumTable<E>::Sparse; }) {
    return EnumTable<E>::Sparse;
  } else {
    return IsFlagsEnum<E>();
  }
}

template <DescribedEnum E>
struct EnumInfo : EnumTable<E> {
  static_assert(TableIsComplete<E>(),
                "the table of this enumeration says no Last (nor Sparse, nor IsFlags), or does not list "
                "First … Last each once, in order");
};

}  // namespace Korvane
