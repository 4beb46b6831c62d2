#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Korvane::UI::Controls {

// A piece of a text: ordinary characters, or symbol characters drawn in the symbol font.
struct Span {
  enum class Kind { Char, Symbol };
  Kind kind;
  std::string text;  // UTF-8
  friend bool operator==(const Span&, const Span&) = default;
};

// Cuts a UTF-8 text into runs of ordinary and of symbol characters. Symbols are the Private Use
// Areas and the arrow, technical, dingbat, symbol and pictograph blocks; letters of every script
// stay ordinary. Invalid UTF-8 counts as ordinary text.
class SymbolSpans {
public:
  static std::vector<Span> Build(std::string_view text);
  static bool IsSymbol(char32_t codePoint);
};

}  // namespace Korvane::UI::Controls
