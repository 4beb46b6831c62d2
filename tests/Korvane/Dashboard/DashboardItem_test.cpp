#include "tests/Korvane/Dashboard/DashboardTestFixture.h"

namespace Korvane::Testing {
namespace {

// A banner's whole text shows, on one line where it fits and wrapped where the card is narrow;
// the pill holds the text and stays on the thumbnail.
TEST(DashboardItemTest, TheBannerHoldsItsWholeText) {
  using Dashboard::DashboardItem;
  const QFont font = DashboardItem::BannerFont(QFont());
  const QFontMetricsF metrics(font);
  const QString texts[] = {"!  Cannot be opened", "i  Update available", "!  Download failed",
                           "!  Diese Konstruktion kann mit dieser Version nicht geöffnet werden"};
  for (int width : {120, 180, 236, 240, 333, 480}) {
    const QRect thumb(10, 20, width, width * 3 / 4);
    for (const auto& label : texts) {
      SCOPED_TRACE(std::to_string(width) + " " + label.toStdString());
      const auto banner = DashboardItem::LayOutBanner(font, label, thumb);
      const QRectF drawn = metrics.boundingRect(QRectF(banner.Text), DashboardItem::kBannerTextFlags, label);
      EXPECT_LE(drawn.width(), banner.Text.width() + 0.01);
      EXPECT_LE(drawn.height(), banner.Text.height() + 0.01);
      EXPECT_TRUE(banner.Pill.contains(banner.Text));
      EXPECT_TRUE(thumb.contains(banner.Pill));
      // One line whenever the text fits on one.
      if (metrics.horizontalAdvance(label) <= thumb.width() - 32) {
        EXPECT_LT(banner.Text.height(), 2 * metrics.lineSpacing());
      }
    }
  }
}

}  // namespace
}  // namespace Korvane::Testing
