#pragma once

#include <array>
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

template <typename E>
constexpr bool IsFlagsEnum() {
  if constexpr (requires { EnumInfo<E>::IsFlags; })
    return EnumInfo<E>::IsFlags;
  else
    return false;
}

}  // namespace Korvane
