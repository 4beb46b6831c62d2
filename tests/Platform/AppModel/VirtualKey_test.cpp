/*
 * Checks VirtualKeyName against a table of numeric codes, covering both named keys and codes that
 * must give an empty name.
 */
#include <gtest/gtest.h>

#include "Platform/AppModel/VirtualKey.h"

namespace Korvane::Platform::AppModel {
namespace {

TEST(VirtualKeyTest, Names) {
  struct Case {
    int code;
    std::string_view name;
  };
  const Case cases[] = {
      {0, "None"},      {8, "Back"},          {19, "Pause"},       {20, "CapitalLock"}, {48, "Number0"},
      {53, "Number5"},  {65, "A"},            {90, "Z"},           {96, "NumberPad0"},  {112, "F1"},
      {135, "F24"},     {144, "NumberKeyLock"}, {172, "GoHome"},   {195, "GamepadA"},   {218, "GamepadRightThumbstickLeft"},
      // Codes the platform leaves unnamed.
      {7, ""},          {58, ""},             {188, ""},           {189, ""},           {-1, ""},
      {255, ""},        {100000, ""},
  };
  // The cast lets numbers with no enumerator, such as -1 and 100000, reach the function; the
  // streamed code tells which row failed.
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyName(static_cast<VirtualKey>(c.code)), c.name) << c.code;
}

}  // namespace
}  // namespace Korvane::Platform::AppModel
