#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "AppLogic/Foundation/EnumExtensions.h"

namespace Korvane::Foundation {

// A value of any described enumeration, with its type: what a menu keeps as an item's tag or a
// mode it offers when the enumeration differs from item to item. Two boxes are equal when they
// hold the same enumeration type and the same number.
class BoxedEnum {
public:
  template <DescribedEnum E>
  BoxedEnum(E value)  // NOLINT(google-explicit-constructor): boxing is meant to be implicit
      : _type(&TypeOf<E>()), _number(static_cast<std::int64_t>(value)) {}

  // The value when the box holds an E; none for another enumeration type.
  template <DescribedEnum E>
  std::optional<E> As() const {
    if (!Is<E>()) return std::nullopt;
    return static_cast<E>(static_cast<std::underlying_type_t<E>>(_number));
  }
  template <DescribedEnum E>
  bool Is() const {
    return *_type->info == typeid(E);
  }

  std::int64_t Number() const { return _number; }
  // The held enumeration's type.
  const std::type_info& TypeInfo() const { return *_type->info; }
  // "ModelCore.MeasureMode", the enumeration's qualified name.
  std::string_view TypeName() const { return _type->typeName; }
  // The member's name; empty when the number is no member.
  std::string_view Name() const { return _type->name(_number); }
  // "{type}.{member}", as breadcrumbs name a value.
  std::string GetFullName() const { return _type->fullName(_number); }
  // Every member of the held value's enumeration, in ascending order of value.
  std::vector<BoxedEnum> AllValues() const { return _type->allValues(); }
  // Whether the number is a member of its enumeration (native values may be anything).
  bool IsDefined() const { return !Name().empty(); }

  friend bool operator==(const BoxedEnum& a, const BoxedEnum& b) {
    return a._number == b._number && (a._type == b._type || *a._type->info == *b._type->info);
  }

private:
  struct Type {
    const std::type_info* info;
    std::string_view typeName;
    std::string_view (*name)(std::int64_t);
    std::string (*fullName)(std::int64_t);
    std::vector<BoxedEnum> (*allValues)();
  };

  template <DescribedEnum E>
  static E ToValue(std::int64_t number) {
    return static_cast<E>(static_cast<std::underlying_type_t<E>>(number));
  }

  template <DescribedEnum E>
  static const Type& TypeOf() {
    static const Type type{
        &typeid(E),
        EnumInfo<E>::TypeName,
        [](std::int64_t number) { return EnumExtensions::NameOf(ToValue<E>(number)); },
        [](std::int64_t number) { return EnumExtensions::GetFullName(ToValue<E>(number)); },
        [] {
          std::vector<BoxedEnum> values;
          for (E value : EnumExtensions::ToArray<E>()) values.emplace_back(value);
          return values;
        },
    };
    return type;
  }

  const Type* _type;
  std::int64_t _number;
};

}  // namespace Korvane::Foundation
