/*
 * Checks a text block that shortens long text in the middle: a left part ending in an ellipsis and
 * a right part with the last nine characters. The text, the placeholder and the current width
 * together decide between three states: placeholder, text fits and text does not fit. Tests
 * measure the text first and derive their widths from it, so they do not depend on the font in
 * use. The host widget owns each block created with new.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport/QtTestEnvironment.h"
#include "UI.Controls/TextBlockWithCenterEllipsis.h"

namespace Korvane::UI::Controls {
namespace {

class TextBlockWithCenterEllipsisTest : public Testing::QtTest {};

TEST_F(TextBlockWithCenterEllipsisTest, StatesByWidth) {
  QWidget host;
  host.resize(800, 200);
  auto& block = *new TextBlockWithCenterEllipsis(&host);
  block.SetPlaceholderText("No name");
  host.show();
  block.SetText("Bracket-assembly-v12.step");
  // Rounded up because widgets have whole-pixel widths; this is the smallest width at which the
  // text still fits.
  const int natural = int(std::ceil(block.DesiredWidthForText()));
  struct Case {
    const char* name;
    int width;
    const char* state;
  };
  const Case cases[] = {
      {"wider than the text", natural + 40, "TextFits"},
      {"exactly as wide fits (strictly greater does not)", natural, "TextFits"},
      {"narrower", natural / 2, "TextNotFits"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    block.resize(c.width, 20);
    if (block.DesiredWidthForText() > natural) continue;  // fractional width: the exact case cannot be made
    EXPECT_EQ(block.State(), c.state);
  }
  // Four pixels too narrow is enough to split the text: "Bracket-assembly-v12.step" keeps
  // "-v12.step" on the right, and the left part is cut.
  block.resize(natural - 4, 20);
  EXPECT_EQ(block.textRightPortion->text(), "-v12.step") << "the last nine characters";
  EXPECT_TRUE(block.textRightPortion->isVisibleTo(&block));
  EXPECT_TRUE(block.textLeftPortion->text().endsWith(QChar(0x2026)));
  EXPECT_TRUE(block.textLeftPortion->text().startsWith("Br"));
}

TEST_F(TextBlockWithCenterEllipsisTest, WidthChangesReevaluate) {
  QWidget host;
  host.resize(800, 200);
  auto& block = *new TextBlockWithCenterEllipsis(&host);
  host.show();
  block.SetText("Bracket-assembly-v12.step");
  const int wide = int(std::ceil(block.DesiredWidthForText())) + 40, narrow = wide / 3;
  // The second and fourth steps change only the height, which must not alter the state; the last
  // one widens the block again and must bring the full text back.
  const std::pair<QSize, const char*> steps[] = {
      {{wide, 20}, "TextFits"}, {{wide, 60}, "TextFits"}, {{narrow, 60}, "TextNotFits"},
      {{narrow, 20}, "TextNotFits"}, {{wide, 20}, "TextFits"}};
  for (const auto& [size, state] : steps) {
    block.resize(size);
    EXPECT_EQ(block.State(), state) << size.width() << "x" << size.height();
  }
}

TEST_F(TextBlockWithCenterEllipsisTest, EmptyNullAndShortTexts) {
  QWidget host;
  host.resize(800, 200);
  auto& block = *new TextBlockWithCenterEllipsis(&host);
  block.SetPlaceholderText("No name");
  host.show();
  // Too narrow for any of the texts below, so the width does not make them fit; the placeholder
  // appears regardless of it.
  block.resize(10, 20);
  for (std::optional<std::string> empty : {std::optional<std::string>(""), std::optional<std::string>()}) {
    block.SetText(empty);
    EXPECT_EQ(block.State(), "PlaceholderVisible");
    EXPECT_TRUE(block.placeholderTextBlock->isVisibleTo(&block));
    EXPECT_EQ(block.placeholderTextBlock->text(), "No name");
  }
  block.SetText("Tank \U0001F6E2\U0001F6E2 plate-1234.obj");  // characters beyond 16 bits count once
  EXPECT_EQ(block.textRightPortion->text(), "-1234.obj");
  // Counting nine 16-bit units from the end would start in the middle of the symbol's surrogate
  // pair. Counting characters takes the whole symbol and the eight letters after it.
  block.SetText("x\U0001F6E2cdefghij");  // ten characters in eleven 16-bit units: the pair stays whole
  EXPECT_EQ(block.textRightPortion->text(), QString::fromUtf8("\U0001F6E2cdefghij"));
  block.SetText("\U0001F6E2cdefghi");  // nine characters: no tail
  EXPECT_EQ(block.textRightPortion->text(), "");
  // The long text leaves a right part behind, which the short one set directly after it must
  // clear.
  block.SetText("A long name, ten or more");
  block.SetText("Short");
  EXPECT_EQ(block.textRightPortion->text(), "") << "no stale tail from the longer text";
  // A short text that does not fit still gets this state, but its right part stays hidden because
  // there is no tail to show.
  EXPECT_EQ(block.State(), "TextNotFits");
  EXPECT_FALSE(block.textRightPortion->isVisibleTo(&block));
}

}  // namespace
}  // namespace Korvane::UI::Controls
