/*
 * Checks how a UTF-8 string is split into runs of ordinary text and runs of symbols. Build is
 * tested on whole strings, where neighbouring characters of one kind must share a span, and
 * IsSymbol on single code points at the edges of the symbol ranges.
 */
#include <gtest/gtest.h>

#include "AppLogic/UI.Controls/SymbolSpans.h"

namespace Korvane::UI::Controls {
namespace {

using Kind = Span::Kind;

TEST(SymbolSpansTest, Build) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<Span> spans;
  };
  const Case cases[] = {
      {"empty", "", {}},
      {"letters then a symbol", "Move\uE700", {{Kind::Char, "Move"}, {Kind::Symbol, "\uE700"}}},
      {"alternating, consecutive symbols share a run",
       "a\u2192b\u2190\u2191c",
       {{Kind::Char, "a"}, {Kind::Symbol, "\u2192"}, {Kind::Char, "b"}, {Kind::Symbol, "\u2190\u2191"}, {Kind::Char, "c"}}},
      {"latin-1 letters are ordinary", "\u00FE\u00FF", {{Kind::Char, "\u00FE\u00FF"}}},
      {"other scripts stay ordinary", "\u0416\u03A9\u4E2D\u05D0", {{Kind::Char, "\u0416\u03A9\u4E2D\u05D0"}}},
      {"pictographs beyond the basic plane", "ok\U0001F4A1", {{Kind::Char, "ok"}, {Kind::Symbol, "\U0001F4A1"}}},
      {"technical and dingbats", "\u2318\u2714", {{Kind::Symbol, "\u2318\u2714"}}},
      {"invalid bytes are ordinary", std::string("x\xFF\xC3", 3), {{Kind::Char, std::string("x\xFF\xC3", 3)}}},
      {"a surrogate encoded in UTF-8 is invalid", std::string("\xED\xA0\x80", 3), {{Kind::Char, std::string("\xED\xA0\x80", 3)}}},
  };
  for (const Case& c : cases) EXPECT_EQ(SymbolSpans::Build(c.text), c.spans) << c.name;
}

TEST(SymbolSpansTest, BlockEdges) {
  struct Case {
    char32_t cp;
    bool symbol;
  };
  // Values are paired on both sides of a boundary: 0x2190 to 0x21FF are symbols, and 0x218F and
  // 0x2200 just outside are not.
  const Case cases[] = {{0x218F, false}, {0x2190, true},  {0x21FF, true},   {0x2200, false}, {0xDFFF, false},
                        {0xE000, true},  {0xF8FF, true},  {0xF900, false},  {0x1F2FF, false}, {0x1F300, true},
                        {0x1FA00, false}, {0x10FFFD, true}, {0x10FFFE, false}};
  // The cast makes a failure print the code point as a hexadecimal number.
  for (const Case& c : cases) EXPECT_EQ(SymbolSpans::IsSymbol(c.cp), c.symbol) << std::hex << int(c.cp);
}

}  // namespace
}  // namespace Korvane::UI::Controls
