/*
 * Computes grid cell sizes for design cards and turns typed names into usable ones. Names are
 * measured in UTF-8 code points, not bytes, so a cut does not split a character's encoding.
 */
#include "AppLogic/Dashboard/DesignCardHelper.h"

#include <cmath>

namespace Korvane::Dashboard {

namespace {

std::string_view Trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\v\f";
  auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// Byte length of the first `limit` code points (UTF-8 continuation bytes never start one).
std::size_t PrefixOfCodePoints(std::string_view text, std::size_t limit, std::size_t& count) {
  count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (count == limit) return i;
    ++count;
  }
  return text.size();
}

}  // namespace

DesignCardHelper::Size DesignCardHelper::CalculateDesignCardSize(double availableWidth, std::optional<std::int32_t> columns) {
  // Each cell includes one spacing, so one is added to the width to balance the last column. A
  // width of 1000 gives 1004 / 244, so 4 columns, a cell of 251 and a height of 247 * 0.75 + 32 +
  // 12 = 229.25.
  const double w = availableWidth + kHorizontalItemSpacing;
  double n = 1;
  // A count of zero or less is treated as if none was given.
  if (columns && *columns > 0)
    n = *columns;
  else if (w >= kThumbnailMinWidth + kHorizontalItemSpacing)
    n = std::floor(w / (kThumbnailMinWidth + kHorizontalItemSpacing));
  const double cell = std::floor(w / n);
  const double height = (cell - kHorizontalItemSpacing) * kInverseThumbnailAspectRatio + kTextAreaHeight + kVerticalItemSpacing;
  return {static_cast<float>(cell), static_cast<float>(height)};
}

std::string DesignCardHelper::DesignTitle(std::string_view entered) {
  // Trimming comes before the cut, so leading blanks do not use up the limit.
  auto title = Trim(entered);
  std::size_t count = 0;
  return std::string(title.substr(0, PrefixOfCodePoints(title, kMaximumCharactersAllowedForName, count)));
}

std::string DesignCardHelper::CutToMaximumNameLength(std::string_view entered) {
  std::size_t count = 0;
  return std::string(entered.substr(0, PrefixOfCodePoints(entered, kMaximumCharactersAllowedForName, count)));
}

std::optional<std::string> DesignCardHelper::FolderName(std::string_view entered) {
  auto name = Trim(entered);
  std::size_t count = 0;
  // Counting stops at 256, which is enough to tell that a name exceeds 255; the returned length is
  // not needed.
  PrefixOfCodePoints(name, kMaximumCharactersAllowedForName + 1, count);
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
      count > static_cast<std::size_t>(kMaximumCharactersAllowedForName))
    return std::nullopt;
  return std::string(name);
}

}  // namespace Korvane::Dashboard
