#include "AppLogic/UI.Controls/SymbolSpans.h"

#include <array>
#include <utility>

namespace Korvane::UI::Controls {

namespace {

constexpr std::array<std::pair<char32_t, char32_t>, 13> kSymbolBlocks{{
    {0x2190, 0x21FF},      // Arrows
    {0x2300, 0x23FF},      // Miscellaneous Technical
    {0x2600, 0x26FF},      // Miscellaneous Symbols
    {0x2700, 0x27BF},      // Dingbats
    {0x27F0, 0x27FF},      // Supplemental Arrows-A
    {0x2900, 0x297F},      // Supplemental Arrows-B
    {0x2B00, 0x2BFF},      // Miscellaneous Symbols and Arrows
    {0xE000, 0xF8FF},      // Private Use Area
    {0x1F300, 0x1F5FF},    // Miscellaneous Symbols and Pictographs
    {0x1F800, 0x1F8FF},    // Supplemental Arrows-C
    {0x1F900, 0x1F9FF},    // Supplemental Symbols and Pictographs
    {0xF0000, 0xFFFFD},    // Supplementary Private Use Area-A
    {0x100000, 0x10FFFD},  // Supplementary Private Use Area-B
}};

// The length of the UTF-8 sequence at `text[i]` and its code point; an invalid sequence is one
// byte of U+FFFD.
std::pair<std::size_t, char32_t> Decode(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 1) return {1, lead};
  if (length == 0 || i + length > text.size()) return {1, 0xFFFD};
  char32_t cp = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return {1, 0xFFFD};
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {1, 0xFFFD};
  return {length, cp};
}

}  // namespace

bool SymbolSpans::IsSymbol(char32_t codePoint) {
  for (auto [first, last] : kSymbolBlocks)
    if (codePoint >= first && codePoint <= last) return true;
  return false;
}

std::vector<Span> SymbolSpans::Build(std::string_view text) {
  std::vector<Span> spans;
  for (std::size_t i = 0; i < text.size();) {
    auto [length, cp] = Decode(text, i);
    const Span::Kind kind = IsSymbol(cp) ? Span::Kind::Symbol : Span::Kind::Char;
    if (spans.empty() || spans.back().kind != kind) spans.push_back({kind, {}});
    spans.back().text.append(text.substr(i, length));
    i += length;
  }
  return spans;
}

}  // namespace Korvane::UI::Controls
