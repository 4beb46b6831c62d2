/*
 * Checks small display controls: text split into normal and symbol runs, an icon that can rotate
 * and be recoloured, a badge that picks a readable text colour, and a dimming overlay with a
 * progress ring. The tests set a property and read the result at once from runs, palettes or the
 * current visual state. Optional inputs get special care, since a missing or empty value may clear
 * a result, keep it or restore a default, depending on the property.
 */
#include <gtest/gtest.h>

#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/ProgressRing.h"
#include "Platform.UI/VisualStateManager.h"
#include "TestSupport/QtTestEnvironment.h"
#include "UI.Controls/DimOverlayControl.h"
#include "UI.Controls/PromotionBadge.h"
#include "UI.Controls/RotatingIcon.h"
#include "UI.Controls/SymbolTextBlock.h"
#include "UI.Controls/ThemedImage.h"

namespace Korvane::UI::Controls {
namespace {

class SmallDisplaysTest : public Testing::QtTest {};

TEST_F(SmallDisplaysTest, SymbolTextBlockRuns) {
  SymbolTextBlock block;
  QFont font = block.font();
  // The size is set before the text so that the runs start from 20 points; the arrow then gets the
  // symbol font at 17, while the letters stay at 20.
  font.setPointSizeF(20);
  block.setFont(font);
  const QString symbolFamily = Platform::UI::ApplicationStyle::SymbolThemeFontFamily();

  block.SetText("Move\u2192");
  ASSERT_EQ(block.Runs().size(), 2u);
  EXPECT_EQ(block.Runs()[0].text, "Move");
  EXPECT_EQ(block.Runs()[0].fontFamily, "") << "the control's own family";
  EXPECT_DOUBLE_EQ(block.Runs()[0].pointSize, 20);
  EXPECT_EQ(block.Runs()[1].text, "\u2192");
  EXPECT_EQ(block.Runs()[1].fontFamily, symbolFamily);
  EXPECT_DOUBLE_EQ(block.Runs()[1].pointSize, 17);

  // The angle brackets and the ampersand must be escaped, including the one that already starts
  // "&amp;", so that the user sees exactly the characters given.
  block.SetText("<b>1 &amp; 2</b>\u2714");
  ASSERT_EQ(block.Runs().size(), 2u);
  EXPECT_TRUE(block.textBlock->text().contains("&lt;b&gt;1 &amp;amp; 2&lt;/b&gt;")) << "plain text, never markup";

  block.SetText(std::nullopt);
  EXPECT_TRUE(block.Runs().empty());
  block.SetText("");
  EXPECT_TRUE(block.Runs().empty());
}

TEST_F(SmallDisplaysTest, RotatingIcon) {
  RotatingIcon icon;
  icon.resize(24, 24);
  icon.show();
  EXPECT_EQ(Platform::UI::VisualStateManager::CurrentState(&icon, "RotationStates"), "Normal");
  icon.SetIsRotating(true);
  EXPECT_EQ(Platform::UI::VisualStateManager::CurrentState(&icon, "RotationStates"), "Rotating");
  icon.SetIsRotating(false);
  EXPECT_EQ(Platform::UI::VisualStateManager::CurrentState(&icon, "RotationStates"), "Normal");
  // Stopping also turns the icon back to its upright position instead of leaving it at the angle
  // reached.
  EXPECT_EQ(icon.Angle(), 0);

  icon.SetImageConfigurationKey("Sync");
  ASSERT_TRUE(icon.Icon->ImageConfiguration());
  EXPECT_EQ(icon.Icon->ImageConfiguration()->ImageKey(), "Sync");
  EXPECT_EQ(icon.Icon->ImageConfiguration()->ImageType(), Foundation::EnumImageType::BaseOnly);
  // Both an empty string and no value are tried, because each must leave the earlier key in place.
  for (std::optional<std::string> empty : {std::optional<std::string>(""), std::optional<std::string>()}) {
    icon.SetImageConfigurationKey(empty);
    EXPECT_EQ(icon.Icon->ImageConfiguration()->ImageKey(), "Sync") << "an empty key keeps the picture";
  }
  icon.SetImageConfigurationKey("Sync");
  // Read before a colour is forced, so that the last check has the theme's colour to compare with.
  const QColor themed = icon.Icon->palette().color(QPalette::WindowText);
  icon.SetForceColor(QColor(Qt::red));
  EXPECT_EQ(icon.Icon->palette().color(QPalette::WindowText), QColor(Qt::red));
  icon.SetForceColor(std::nullopt);
  EXPECT_EQ(icon.Icon->palette().color(QPalette::WindowText), themed) << "back to the theme's colour";
}

TEST_F(SmallDisplaysTest, PromotionBadgeTextReadsOnItsColour) {
  PromotionBadge badge;
  badge.SetText("New");
  EXPECT_EQ(badge.TextColor(), badge.palette().color(QPalette::WindowText)) << "clear badge";
  // The text colour follows the badge colour: white on this darker blue, black on the light yellow
  // below.
  badge.SetColor(QColor(0x3B, 0x6F, 0xE0));
  EXPECT_EQ(badge.TextColor(), QColor(Qt::white));
  badge.SetColor(QColor(0xFF, 0xD6, 0x4A));
  EXPECT_EQ(badge.TextColor(), QColor(Qt::black));
  EXPECT_GT(badge.sizeHint().width(), 14);
}

TEST_F(SmallDisplaysTest, DimOverlaySpinsOnlyWhileShown) {
  QWidget page;
  auto* overlay = new DimOverlayControl(&page);
  EXPECT_EQ(overlay->progressRingOverlay->objectName(), "progressRingOverlay");
  EXPECT_EQ(overlay->progressRing->objectName(), "progressRing");
  // Showing the page shows its child overlay as well, and that alone has to start the ring.
  page.show();
  EXPECT_TRUE(overlay->progressRing->IsAnimatingForTesting());
  overlay->hide();
  EXPECT_FALSE(overlay->progressRing->IsAnimatingForTesting());
}

}  // namespace
}  // namespace Korvane::UI::Controls
