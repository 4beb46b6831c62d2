#include "tests/Korvane/Dashboard/DashboardTestFixture.h"

namespace Korvane::Testing {
namespace {

// What's new is one row of cards that scrolls sideways, so at 1280 × 800 the user's own designs
// keep most of the tab.
TEST_F(LearnContentTest, WhatsNewIsOneRowThatScrollsSideways) {
  Start(4);
  app->MainWindow()->resize(1280, 800);
  app->MainWindow()->show();
  Settle();
  auto* recents = page->ShownRecentsTab();
  ASSERT_NE(recents, nullptr);
  auto* grid = recents->WhatsNewGrid;
  const int count = grid->ItemsModel()->rowCount();
  ASSERT_GT(count, 3);
  const int top = grid->visualRect(grid->ItemsModel()->index(0, 0)).top();
  for (int i = 1; i < count; ++i) EXPECT_EQ(grid->visualRect(grid->ItemsModel()->index(i, 0)).top(), top) << i;
  const int bar = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
  EXPECT_LE(grid->height(), grid->ItemHeight() + bar + 2 * grid->frameWidth());
  if (count * grid->ItemWidth() > grid->viewport()->width()) {
    EXPECT_GT(grid->horizontalScrollBar()->maximum(), 0);
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    EXPECT_TRUE(grid->viewport()->rect().intersects(grid->visualRect(grid->ItemsModel()->index(count - 1, 0))));
  }
  auto* viewport = recents->ContentScroller->viewport();
  const int designsTop = recents->RecentDesigns->mapTo(viewport, QPoint(0, 0)).y();
  EXPECT_GE(viewport->height() - designsTop, 250) << "of the designs, only this shows";
}

// A catalogue that could not be read leaves the lists empty: no what's-new section on recents,
// and a shown learn grid follows the emptied list.
TEST_F(LearnContentTest, AnEmptyCatalogueHidesWhatsNewAndEmptiesTheShownGrid) {
  Start(1);
  auto* recents = page->ShownRecentsTab();
  ASSERT_NE(recents, nullptr);
  EXPECT_FALSE(recents->WhatsNewHeader->isHidden());
  EXPECT_FALSE(recents->WhatsNewGrid->isHidden());
  Await(page->HandleNavMenuItemClick(DashboardTab::Tutorials));
  auto* learn = page->ShownLearnTab();
  ASSERT_NE(learn, nullptr);
  EXPECT_GT(learn->GridView->ItemsModel()->rowCount(), 0);

  DashboardContentStore::ResetForTesting();
  DashboardContentStore::Setup(false);
  EXPECT_EQ(learn->GridView->ItemsModel()->rowCount(), 0);
  EXPECT_EQ(learn->HeaderText->text(), Platform::UI::Tr("Dashboard.Learn.Tabs.tutorials"));
  Await(page->HandleNavMenuItemClick(DashboardTab::Recents));
  recents = page->ShownRecentsTab();
  ASSERT_NE(recents, nullptr);
  EXPECT_TRUE(recents->WhatsNewHeader->isHidden());
  EXPECT_TRUE(recents->WhatsNewGrid->isHidden());
  Settle();
  EXPECT_EQ(recents->RecentDesigns->model()->rowCount(), 1);
}

}  // namespace
}  // namespace Korvane::Testing
