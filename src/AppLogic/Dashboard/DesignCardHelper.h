#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Korvane::Dashboard {

// Card sizes of the dashboard's grids and the rules for names typed into a card.
class DesignCardHelper {
public:
  static constexpr double kTextAreaHeight = 32.0;
  static constexpr double kInverseThumbnailAspectRatio = 0.75;
  static constexpr double kThumbnailMinWidth = 240.0;
  static constexpr double kDashboardHorizontalPadding = 32.0;
  static constexpr double kHorizontalItemSpacing = 4.0;
  static constexpr double kVerticalItemSpacing = 12.0;
  static constexpr std::int32_t kMaximumCharactersAllowedForName = 255;

  struct Size {
    float Width = 0;
    float Height = 0;
    friend bool operator==(const Size&, const Size&) = default;
  };

  // One cell of a grid `availableWidth` wide (its padding already taken off): the columns fill the
  // width, each at least kThumbnailMinWidth unless `columns` is given.
  static Size CalculateDesignCardSize(double availableWidth, std::optional<std::int32_t> columns = std::nullopt);

  // Trimmed, and cut to kMaximumCharactersAllowedForName code points.
  static std::string DesignTitle(std::string_view entered);
  // As entered, cut to kMaximumCharactersAllowedForName code points.
  static std::string CutToMaximumNameLength(std::string_view entered);
  // Trimmed; none for a name that cannot name a folder: empty, ".", "..", holding "/", or longer
  // than kMaximumCharactersAllowedForName code points.
  static std::optional<std::string> FolderName(std::string_view entered);
};

}  // namespace Korvane::Dashboard
