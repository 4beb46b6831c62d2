/*
 * Runs a table of addresses through the check for openable support links: absolute https addresses
 * with a host pass, while other schemes, relative forms, blanks and embedded NULs do not.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Korvane/Editor/SupportAddress.h"

namespace Korvane::Editor {
namespace {

TEST(SupportAddressTest, OnlyAbsoluteHttpsAddressesOpen) {
  struct Row {
    std::string address;
    bool opens;
  };
  // The last row gives its length, 30, because the literal alone would end at the NUL and leave a
  // valid 28-character address.
  const std::vector<Row> rows = {
      {"https://support.example.com/hc/requests/new", true},
      {"https://accounts.example.com/auth/login?return_to=https%3A%2F%2Fsupport.example.com", true},
      {"HTTPS://support.example.com/", true},
      {"http://support.example.com/", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"korvane://open?id=1", false},
      {"//support.example.com/", false},
      {"/hc/requests/new", false},
      {"https:///nohost", false},
      {"https://support.example.com/a b", false},
      {"https://exa mple.com/", false},
      {"", false},
      {std::string("https://support.example.com/\0x", 30), false},
  };
  for (const Row& r : rows) EXPECT_EQ(OpenableSupportAddress(r.address).has_value(), r.opens) << r.address;
}

}  // namespace
}  // namespace Korvane::Editor
