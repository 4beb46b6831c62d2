#include <gtest/gtest.h>

#include "Core/EnumInfo.h"

namespace Korvane {
namespace {

enum class Complete { A = 0, B = 1, C = 2 };
enum class Missing { A = 0, B = 1, C = 2 };
enum class Shuffled { A = 0, B = 1, C = 2 };
enum class Repeated { A = 0, B = 1, C = 2 };

}  // namespace

template <>
struct EnumInfo<Complete> {
  static constexpr std::string_view TypeName = "Complete";
  static constexpr std::array<EnumMember<Complete>, 3> Members{{{Complete::A, "A"}, {Complete::B, "B"}, {Complete::C, "C"}}};
};
template <>
struct EnumInfo<Missing> {
  static constexpr std::string_view TypeName = "Missing";
  static constexpr std::array<EnumMember<Missing>, 2> Members{{{Missing::A, "A"}, {Missing::B, "B"}}};
};
template <>
struct EnumInfo<Shuffled> {
  static constexpr std::string_view TypeName = "Shuffled";
  static constexpr std::array<EnumMember<Shuffled>, 3> Members{{{Shuffled::A, "A"}, {Shuffled::C, "C"}, {Shuffled::B, "B"}}};
};
template <>
struct EnumInfo<Repeated> {
  static constexpr std::string_view TypeName = "Repeated";
  static constexpr std::array<EnumMember<Repeated>, 3> Members{{{Repeated::A, "A"}, {Repeated::B, "B"}, {Repeated::B, "B2"}}};
};

namespace {

// The checks are constant expressions: these fail the build, not the run, when the check is wrong.
static_assert(TableCoversEnum<Complete, Complete::C>());
static_assert(!TableCoversEnum<Complete, Complete::B>(), "a table with members past the last one");
static_assert(!TableCoversEnum<Missing, Missing::C>(), "a table that misses the last member");
static_assert(!TableCoversEnum<Shuffled, Shuffled::C>(), "a table out of declaration order");
static_assert(!TableCoversEnum<Repeated, Repeated::C>(), "a table that lists a member twice");

TEST(EnumInfoTest, TableCoversEnumIsAConstantExpression) {
  constexpr bool complete = TableCoversEnum<Complete, Complete::C>();
  EXPECT_TRUE(complete);
}

}  // namespace
}  // namespace Korvane
