/*
 * Checks at compile time that a hand-written table of enumeration names matches its enumeration.
 * Several small enumerations each get an EnumTable, some correct and some wrong in one particular
 * way, and static assertions state which ones the checks must accept. A change that breaks the
 * checks therefore stops this file from compiling; the one run-time test repeats a single case.
 */
#include <gtest/gtest.h>

#include "Core/EnumInfo.h"

namespace Korvane {
namespace {

// The first four have the same members on purpose: a table is chosen by type, so each kind of
// table needs an enumeration of its own.
enum class Complete { A = 0, B = 1, C = 2 };
enum class Missing { A = 0, B = 1, C = 2 };
enum class Shuffled { A = 0, B = 1, C = 2 };
enum class Repeated { A = 0, B = 1, C = 2 };
enum class Unsaid { A = 0, B = 1 };
enum class FromOne { A = 1, B = 2 };
enum class Codes { A = 3, B = 7 };

}  // namespace

// A specialisation must stand in a namespace that encloses its template, so the unnamed namespace
// is closed before these and opened again after them.
template <>
struct EnumTable<Complete> {
  static constexpr std::string_view TypeName = "Complete";
  static constexpr std::array<EnumMember<Complete>, 3> Members{{{Complete::A, "A"}, {Complete::B, "B"}, {Complete::C, "C"}}};
  static constexpr Complete Last = Complete::C;
};
// Two entries, although Last names the third member.
template <>
struct EnumTable<Missing> {
  static constexpr std::string_view TypeName = "Missing";
  static constexpr std::array<EnumMember<Missing>, 2> Members{{{Missing::A, "A"}, {Missing::B, "B"}}};
  static constexpr Missing Last = Missing::C;
};
// The number of entries is right, but position 1 holds C, whose value is 2.
template <>
struct EnumTable<Shuffled> {
  static constexpr std::string_view TypeName = "Shuffled";
  static constexpr std::array<EnumMember<Shuffled>, 3> Members{{{Shuffled::A, "A"}, {Shuffled::C, "C"}, {Shuffled::B, "B"}}};
  static constexpr Shuffled Last = Shuffled::C;
};
// Three entries again, yet B fills two of them and C is absent, so comparing the count alone would
// not find it.
template <>
struct EnumTable<Repeated> {
  static constexpr std::string_view TypeName = "Repeated";
  static constexpr std::array<EnumMember<Repeated>, 3> Members{{{Repeated::A, "A"}, {Repeated::B, "B"}, {Repeated::B, "B2"}}};
  static constexpr Repeated Last = Repeated::C;
};

// Lists both members but does not say where the enumeration ends, so nothing shows whether the
// table is complete.
template <>
struct EnumTable<Unsaid> {
  static constexpr std::string_view TypeName = "Unsaid";
  static constexpr std::array<EnumMember<Unsaid>, 2> Members{{{Unsaid::A, "A"}, {Unsaid::B, "B"}}};
};
// First moves the start of the numbering: the entries are expected to run from 1 to 2 instead of
// from 0.
template <>
struct EnumTable<FromOne> {
  static constexpr std::string_view TypeName = "FromOne";
  static constexpr std::array<EnumMember<FromOne>, 2> Members{{{FromOne::A, "A"}, {FromOne::B, "B"}}};
  static constexpr FromOne First = FromOne::A;
  static constexpr FromOne Last = FromOne::B;
};
// The values 3 and 7 leave gaps, so Sparse takes the place of Last and no unbroken run is
// expected.
template <>
struct EnumTable<Codes> {
  static constexpr std::string_view TypeName = "Codes";
  static constexpr std::array<EnumMember<Codes>, 2> Members{{{Codes::A, "A"}, {Codes::B, "B"}}};
  static constexpr bool Sparse = true;
};

namespace {

// The checks are constant expressions: these fail the build, not the run, when the check is wrong.
static_assert(TableCoversEnum<Complete, Complete::C>());
// With B as the last member two entries are expected, and the table has three.
static_assert(!TableCoversEnum<Complete, Complete::B>(), "a table with members past the last one");
static_assert(!TableCoversEnum<Missing, Missing::C>(), "a table that misses the last member");
static_assert(!TableCoversEnum<Shuffled, Shuffled::C>(), "a table out of declaration order");
static_assert(!TableCoversEnum<Repeated, Repeated::C>(), "a table that lists a member twice");

// What EnumInfo checks of every table: what it says of its members holds, and it says something.
static_assert(TableIsComplete<Complete>());
static_assert(TableIsComplete<FromOne>(), "a numbering from First");
static_assert(TableIsComplete<Codes>(), "a sparse enumeration lists its members as they are");
static_assert(!TableIsComplete<Missing>(), "a table that misses its Last");
static_assert(!TableIsComplete<Shuffled>(), "a table out of order");
static_assert(!TableIsComplete<Repeated>(), "a table that lists a member twice");
static_assert(!TableIsComplete<Unsaid>(), "a table that says neither Last nor Sparse nor IsFlags");
static_assert(EnumInfo<Complete>::Members.size() == 3, "EnumInfo reads the table it checks");

TEST(EnumInfoTest, TableCoversEnumIsAConstantExpression) {
  // Declaring the variable constexpr forces the call to be evaluated by the compiler.
  constexpr bool complete = TableCoversEnum<Complete, Complete::C>();
  EXPECT_TRUE(complete);
}

}  // namespace
}  // namespace Korvane
