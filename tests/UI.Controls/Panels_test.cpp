/*
 * Checks the geometry that three wrapping or column layouts give to plain widgets of known minimum
 * size. Each test puts a layout on a host that is never shown, clears the margins so that the sums
 * stay exact, and then asks for a size or sets a geometry. Hidden widgets must take no room and no
 * cell.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include "TestSupport/QtTestEnvironment.h"
#include "UI.Controls/Panels.h"

namespace Korvane::UI::Controls {
namespace {

class PanelsTest : public Testing::QtTest {};

QWidget* Fixed(QWidget* parent, int width, int height) {
  // As wide as given; as high as its line makes it, at least `height`.
  auto* child = new QWidget(parent);
  child->setMinimumSize(width, height);
  child->setMaximumWidth(width);
  return child;
}

// Two columns of 40 with a gap of 10 need 90 of the 100 available, so a and b share the first row
// and c starts the second. The height is 30 + 10 + 10 = 50, and c lies at y = 5 + 30 + 10 = 45.
TEST_F(PanelsTest, WrapGridPlacesWidgetsAndSkipsHiddenOnes) {
  QWidget host;
  auto* grid = new UniformHeightWrapGrid(&host);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->SetSpacing(10);
  auto* a = Fixed(&host, 40, 20);
  auto* hidden = Fixed(&host, 40, 20);
  auto* b = Fixed(&host, 40, 30);
  auto* c = Fixed(&host, 40, 10);
  hidden->hide();
  for (QWidget* w : std::initializer_list<QWidget*>{a, hidden, b, c}) grid->addWidget(w);
  EXPECT_EQ(grid->heightForWidth(100), 50);
  grid->setGeometry(QRect(5, 5, 100, 50));
  EXPECT_EQ(a->geometry(), QRect(5, 5, 40, 30)) << "as high as its row";
  EXPECT_EQ(b->geometry(), QRect(55, 5, 40, 30));
  EXPECT_EQ(c->geometry().topLeft(), QPoint(5, 45));
}

TEST_F(PanelsTest, AlignableWrapPanelReportsRemainingSpaceOnlyOnChange) {
  QWidget host;
  auto* panel = new AlignableWrapPanel(&host);
  panel->setContentsMargins(0, 0, 0, 0);
  panel->SetHorizontalContentAlignment(PanelLayout::HorizontalAlignment::Center);
  auto* a = Fixed(&host, 28, 10);
  auto* b = Fixed(&host, 32, 10);
  panel->addWidget(a);
  panel->addWidget(b);
  int changes = 0;
  panel->RemainingSpaceInLastLineChanged.Add([&](AlignableWrapPanel*) { ++changes; });
  // The two widgets take 28 + 32 = 60, which leaves 40; centring puts half of that, 20, before a.
  panel->setGeometry(QRect(0, 0, 100, 12));
  EXPECT_EQ(panel->RemainingSpaceInLastLine(), 40);
  EXPECT_EQ(a->geometry().x(), 20);
  EXPECT_FALSE(panel->IsMultiLine());
  // The same geometry again leaves the remaining space at 40, so the event must not be raised a
  // second time.
  panel->setGeometry(QRect(0, 0, 100, 12));
  EXPECT_EQ(changes, 1);
  // 60 no longer fits in 50, so b wraps to a second line and leaves 50 - 32 = 18 there.
  panel->setGeometry(QRect(0, 0, 50, 24));
  EXPECT_TRUE(panel->IsMultiLine());
  EXPECT_EQ(panel->RemainingSpaceInLastLine(), 18);
  EXPECT_EQ(changes, 2);
}

TEST_F(PanelsTest, UniformToMaxWidthPanelColumns) {
  QWidget host;
  auto* panel = new UniformToMaxWidthPanel(&host);
  panel->setContentsMargins(0, 0, 0, 0);
  panel->SetColumnSpacing(8);
  auto* a = Fixed(&host, 30, 10);
  auto* b = Fixed(&host, 50, 10);
  auto* c = Fixed(&host, 40, 10);
  for (QWidget* w : std::initializer_list<QWidget*>{a, b, c}) panel->addWidget(w);
  // Every column is as wide as the widest shown widget: 3 * 50 + 2 * 8 = 166. With b hidden the
  // widest is 40 and one gap remains: 2 * 40 + 8 = 88.
  EXPECT_EQ(panel->sizeHint(), QSize(166, 10));
  b->hide();
  EXPECT_EQ(panel->sizeHint(), QSize(88, 10));
  EXPECT_EQ(UniformToMaxWidthPanel().sizeHint(), QSize(0, 0));
}

}  // namespace
}  // namespace Korvane::UI::Controls
