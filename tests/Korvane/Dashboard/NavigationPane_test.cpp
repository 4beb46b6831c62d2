/*
 * Checks the navigation pane's width rules, its open and closed state as the view is resized, the
 * drag of its grip and the indent rule. The steps share one page, so each starts from the width
 * and state the one before left behind.
 */
#include "tests/Korvane/Dashboard/DashboardTestFixture.h"

namespace Korvane::Testing {
namespace {

TEST_F(DashboardTest, PaneWidthRulesAndGrip) {
  Start(0);
  struct Case {
    int viewWidth;
    double requested, expected;
  };
  // The expected width is the request held to at most view width minus 500 and at least 240, the
  // lower bound winning: 1000 and 600 give 500, while 700 leaves 200 and so gives 240.
  for (const auto& c : std::vector<Case>{{1000, 400, 400}, {1000, 600, 500}, {1000, 100, 240}, {700, 400, 240}, {740, 400, 240}}) {
    SCOPED_TRACE(std::to_string(c.viewWidth) + " " + std::to_string(c.requested));
    page->NavView->resize(c.viewWidth, 600);
    page->SetPaneWidth(c.requested);
    EXPECT_EQ(page->NavView->OpenPaneLength(), c.expected);
  }
  page->NavView->resize(700, 600);
  page->NavView->SetIsPaneOpen(false);
  page->OnHamburgerClick();
  EXPECT_EQ(page->NavView->GetDisplayMode(), Platform::UI::SplitView::DisplayMode::Overlay);
  page->OnHamburgerClick();
  EXPECT_FALSE(page->NavView->IsPaneOpen());

  page->NavView->resize(1200, 600);
  page->OnHamburgerClick();
  EXPECT_EQ(page->NavView->GetDisplayMode(), Platform::UI::SplitView::DisplayMode::Inline);
  page->SetPaneWidth(600);
  page->NavView->resize(900, 600);  // shrinking re-clamps so the content keeps 500
  EXPECT_EQ(page->NavView->OpenPaneLength(), 400);
  page->NavView->resize(700, 600);  // too narrow for inline: closed at 240
  EXPECT_FALSE(page->NavView->IsPaneOpen());
  EXPECT_EQ(page->NavView->OpenPaneLength(), 240);
  // Getting wide enough again does not reopen a pane that narrowing closed.
  page->NavView->resize(900, 600);
  EXPECT_FALSE(page->NavView->IsPaneOpen());

  page->SetPaneWidth(300);
  page->OnResizeGripPressed(100);
  // 300 plus the move of 35.7 is 335.7, cut down to 335.
  page->OnResizeGripMoved(135.7);  // whole pixels only
  EXPECT_EQ(page->NavView->OpenPaneLength(), 335);
  page->OnResizeGripReleased(true);
  page->OnResizeGripMoved(400);  // no drag: ignored
  EXPECT_EQ(page->NavView->OpenPaneLength(), 335);
  // The resize cursor over the grip (kept while it holds the pointer in a drag), the arrow elsewhere.
  EXPECT_EQ(page->ResizeGrip->cursor().shape(), Qt::SizeHorCursor);
  EXPECT_EQ(page->ContentRoot->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(page->PaneRoot->cursor().shape(), Qt::ArrowCursor);

  EXPECT_EQ(Dashboard::IndentPanel::IndentFor(3, 170), 32);
  EXPECT_EQ(Dashboard::IndentPanel::IndentFor(3, 200), 48);
  EXPECT_EQ(Dashboard::IndentPanel::IndentFor(2, 100), 0);
}

}  // namespace
}  // namespace Korvane::Testing
