/*
 * Covers the small helpers behind the Qt user interface: sizes and margins, styled text,
 * conversion of text properties, the reachability check and the loading of packaged pictures. Most
 * are plain functions tested with tables of input and expected result. Only the picture test needs
 * the event loop and the fixture's home folder, because SetCachedSource delivers its picture
 * later.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QVBoxLayout>

#include <fstream>

#include "Platform.UI/PackagedAssets.h"
#include "Platform.UI/QtNetworkInformation.h"
#include "Platform.UI/UIHelper.h"
#include "TestSupport/QtTestEnvironment.h"

namespace Korvane::Testing {
namespace {

using Platform::UI::UIHelper;

TEST(UIHelperTest, LayoutArithmetic) {
  // 101 goes up to the next multiple of 4, while 100 already is one and stays.
  EXPECT_EQ(UIHelper::PreventRoundingErrorsByMakingSizeDivisibleBy4({101, 100}), QSizeF(104, 100));
  // The margins are left, top, right, bottom: the corner moves by 1 and 2, the width loses 1 + 3
  // and the height 2 + 4.
  EXPECT_EQ(UIHelper::Shrink({10, 20, 100, 50}, {1, 2, 3, 4}), QRectF(11, 22, 96, 44));
  // Margins of 6 + 6 exceed the width of 10, and a negative size is refused rather than returned.
  EXPECT_THROW(UIHelper::Shrink({0, 0, 10, 10}, {6, 0, 6, 0}), std::invalid_argument);
  EXPECT_EQ(UIHelper::ToSize({1, 2, 3, 4}), QSizeF(4, 6));
}

TEST(UIHelperTest, InlineStylingReplacesSingleDigitPlaceholdersOnly) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // A placeholder is one digit in braces, so {12} stays as written. {5} has no styled piece and
  // leaves its bare number. Blanks around a number do not matter (" 1 " counts as piece 1), but
  // "1x" and "-1" are ordinary text, and so is 2, as there are only pieces 0 and 1.
  const Case cases[] = {
      {"Press {0} to {1}", "Press <b>E</b> to <i>extrude</i>"},
      {"{1}{0}", "<i>extrude</i><b>E</b>"},
      {"keep {12} and {5}", "keep {12} and 5"},
      {"a < b", "a &lt; b"},
      // A text piece that is only the number of a styled piece is that piece too.
      {"{0} 1 {1}", "<b>E</b><i>extrude</i><i>extrude</i>"},
      {"{0}0{1}", "<b>E</b><b>E</b><i>extrude</i>"},
      {"{0} 2 {1}", "<b>E</b> 2 <i>extrude</i>"},
      {"{0}1x{1}", "<b>E</b>1x<i>extrude</i>"},
      {"{0}-1{1}", "<b>E</b>-1<i>extrude</i>"},
      {"1", "<i>extrude</i>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(UIHelper::CreateInlineStyling(c.text, {"<b>E</b>", "<i>extrude</i>"}), QString(c.expected));
  }
}

TEST(UIHelperTest, FullHeightCountsTheOuterMarginsAndEnsureFitHeightCollapsesFromTheFirstThatOverflows) {
  QWidget a, b, c;
  for (QWidget* w : {&a, &b, &c}) {
    w->resize(10, 40);
    w->setContentsMargins(0, 7, 0, 7);  // inner margins are inside the height already
  }
  EXPECT_EQ(UIHelper::FullHeight(&a), 40);
  UIHelper::SetMargin(&b, {0, 3, 0, 2});
  // 40 high plus the outer margins of 3 above and 2 below.
  EXPECT_EQ(UIHelper::FullHeight(&b), 45);

  QWidget* controls[] = {&a, &b, &c};
  struct Case {
    double maxHeight;
    bool collapsed;
    bool aVisible, bVisible, cVisible;
  };
  // The full heights are 40, 45 and 40. All three fit into exactly 125; at 124 the third goes. At
  // 84 the second overflows (85), and the third goes with it although 40 + 40 would fit: nothing
  // after the first overflow is kept.
  const Case cases[] = {{125, false, true, true, true}, {124, true, true, true, false}, {84, true, true, false, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.maxHeight);
    EXPECT_EQ(UIHelper::EnsureFitHeight(controls, k.maxHeight), k.collapsed);
    // Parentless Qt widgets start out hidden, so the first case also needs EnsureFitHeight to show
    // what fits. isVisible would depend on the window being on screen.
    EXPECT_EQ(!a.isHidden(), k.aVisible);
    EXPECT_EQ(!b.isHidden(), k.bVisible);
    EXPECT_EQ(!c.isHidden(), k.cVisible);
  }
}

TEST(UIHelperTest, TextPropertyConversionsRejectUnknownValues) {
  using Platform::UI::TextPropertyHelper;
  EXPECT_EQ(TextPropertyHelper::ToBuiltInTextAlignment(ModelCore::TextAlignment::Right), Qt::AlignRight);
  EXPECT_EQ(TextPropertyHelper::ToBuiltInFontWeight(NonModals::FontWeight::SemiBold), QFont::DemiBold);
  EXPECT_EQ(TextPropertyHelper::ToBuiltInFontStyle(NonModals::FontStyle::Italic), QFont::StyleItalic);
  // Caught by hand because the message is checked too; FAIL covers the case that nothing is
  // thrown.
  try {
    TextPropertyHelper::ToBuiltInTextAlignment(static_cast<ModelCore::TextAlignment>(7));
    FAIL();
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "Unknown text alignment type: 7");
  }
  EXPECT_THROW(TextPropertyHelper::ToBuiltInFontWeight(static_cast<NonModals::FontWeight>(10)), std::invalid_argument);
  EXPECT_THROW(TextPropertyHelper::ToBuiltInFontStyle(static_cast<NonModals::FontStyle>(3)), std::invalid_argument);
}

TEST(UIHelperTest, DefaultRouteDecidesReachabilityWithoutANetworkBackend) {
  const std::string header = "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\n";
  // Stands in for asking the system about an interface, so the result does not depend on the
  // machine's network.
  auto up = [](const std::string& name) { return name != "down0"; };
  struct Case {
    const char* name;
    std::string table;
    bool reachable;
  };
  // The tables have the layout of Linux's /proc/net/route. A default route has destination and
  // mask zero; in the flags, 1 means up and 2 means through a gateway, so 0003 counts and 0002
  // does not. Loopback is left out even when it is up.
  const Case cases[] = {
      {"default route on eth0", header + "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\n", true},
      {"only a subnet route", header + "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\n", false},
      {"default route on loopback", header + "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\n", false},
      {"default route not up", header + "eth0\t00000000\t0102A8C0\t0002\t0\t0\t100\t00000000\n", false},
      {"interface down", header + "down0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\n", false},
      {"garbage", header + "eth0 zz\n\n", false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Platform::UI::QtNetworkInformation::HasDefaultRoute(c.table, up), c.reachable);
  }
}

using ImageHelperTest = QtTest;

TEST_F(ImageHelperTest, PackagedAddressesStayInsideTheAssetsFolderAndLaterRequestsWin) {
  auto assets = home / "assets";
  std::filesystem::create_directories(assets / "Images");
  setenv("KORVANE_ASSETS", assets.c_str(), 1);
  // The pixels are never set; only the sizes 4 and 8 matter, to tell the two pictures apart.
  QImage(4, 4, QImage::Format_ARGB32).save(QString::fromStdString((assets / "Images" / "small.png").string()));
  QImage(8, 8, QImage::Format_ARGB32).save(QString::fromStdString((assets / "Images" / "large.png").string()));

  using Platform::UI::PackagedAssets;
  // "Assets" in the address stands for the folder named by KORVANE_ASSETS, whatever that folder is
  // called.
  EXPECT_EQ(PackagedAssets::Resolve("ms-appx:///Assets/Images/small.png"), assets / "Images" / "small.png");
  EXPECT_TRUE(PackagedAssets::Resolve("ms-appx:///Assets/../secret.png").empty());
  EXPECT_TRUE(PackagedAssets::Resolve("file:///etc/passwd").empty());

  QLabel image;
  Platform::UI::ImageHelper::SetCachedSource(&image, "ms-appx:///Assets/Images/large.png");
  // Requested before any event is processed, so the first request is still open and must not win
  // by finishing later.
  Platform::UI::ImageHelper::SetCachedSource(&image, "ms-appx:///Assets/Images/small.png");
  ASSERT_TRUE(ProcessEventsUntil([&] { return !image.pixmap().isNull(); }));
  FlushDeferredDeletes();
  EXPECT_EQ(image.pixmap().size(), QSize(4, 4));

  Platform::UI::ImageHelper::SetCachedSource(&image, "ms-appx:///Assets/Images/missing.png");
  // A picture that cannot be found clears the label instead of leaving the previous one in place.
  ASSERT_TRUE(ProcessEventsUntil([&] { return image.pixmap().isNull(); }));
  unsetenv("KORVANE_ASSETS");
}

}  // namespace
}  // namespace Korvane::Testing
