/*
 * Runs a table of encoded form bodies through ParseForm and compares each resulting map as a
 * whole, so a missing field fails like a wrong one.
 */
#include <gtest/gtest.h>

#include "FormFields.h"

namespace Korvane::LocalServices {
namespace {

TEST(FormFieldsTest, DecodesAsBrowsersEncodeAndKeepsTheFirstOfRepeatedNames) {
  struct Row {
    const char* body;
    std::map<std::string, std::string> fields;
  };
  // The value with a NUL is given its length, 4, because a plain C string would end there.
  const Row rows[] = {
      {"", {}},
      {"email=ann%40example.test&name=Ann+Lee", {{"email", "ann@example.test"}, {"name", "Ann Lee"}}},
      {"a=1&a=2", {{"a", "1"}}},
      {"flag&x=", {{"flag", ""}, {"x", ""}}},
      {"bad=%G1%4&end=%", {{"bad", "%G1%4"}, {"end", "%"}}},
      {"n=%00%E2%82%AC", {{"n", std::string("\0\xE2\x82\xAC", 4)}}},
      {"&&=v", {{"", "v"}}},
  };
  for (const auto& row : rows) EXPECT_EQ(ParseForm(row.body), row.fields) << row.body;
}

}  // namespace
}  // namespace Korvane::LocalServices
