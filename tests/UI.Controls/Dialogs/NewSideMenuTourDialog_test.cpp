/*
 * Walks the four-page tour dialog through its buttons and page dots and checks that the flip view,
 * the pager, the selected index and the button texts stay in step. The fixture gives the user
 * preferences a new mock store before each test, because opening the dialog writes the seen flag
 * there. The paging test is a table: each row's steps are replayed on a newly made dialog, whose
 * state is then compared with the row.
 */
#include "UI.Controls/Dialogs/NewSideMenuTourDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>

#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "Platform.UI/PipsPager.h"
#include "UI.Controls/ThemedImage.h"
#include "tests/UI.Controls/Dialogs/DialogTestFixture.h"

namespace Korvane::UI::Controls {
namespace {

using Korvane::Testing::ProcessEventsUntil;
using Preferences::UserPreferences;

class NewSideMenuTourDialogTest : public Testing::DialogTest {
protected:
  void SetUp() override {
    DialogTest::SetUp();
    // A new store leaves the seen flag unset, which the Escape test checks before it shows the
    // dialog.
    UserPreferences::Initialize(std::make_shared<Preferences::MockLocalApplicationSettings>());
  }

  // Sends a press and a release at the centre of the pip. sendEvent delivers at once, so the pager
  // has handled both on return. The release names the left button as its cause but lists no button
  // as still held, as Qt reports a real one.
  static void ClickPip(Platform::UI::PipsPager* pager, int index) {
    const QPointF at = QRectF(pager->PipRect(index)).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, pager->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, pager->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(pager, &press);
    QApplication::sendEvent(pager, &release);
  }
};

// The four pages in their order, each with its picture and texts.
TEST_F(NewSideMenuTourDialogTest, FourPagesWithTheirPicturesAndTexts) {
  auto dialog = Platform::UI::MakeDialog<NewSideMenuTourDialog>();
  // Fatal checks, because the loop below indexes the items and the pages up to 3.
  ASSERT_EQ(dialog->TourItemsLength(), 4);
  ASSERT_EQ(dialog->flipView->count(), 4);
  EXPECT_EQ(dialog->pipsPager->NumberOfPages(), 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // Keys count from 1 and pages from 0: page 0 uses TourDialog_page1 and the Step1 texts.
    const std::string n = std::to_string(i + 1);
    const auto& item = dialog->TourItems()[i];
    EXPECT_EQ(item.Image.ImageKey(), "SideMenus/NewSideMenu/TourDialog_page" + n);
    EXPECT_EQ(item.Image.ImageType(), Foundation::EnumImageType::DarkLight);
    EXPECT_EQ(item.Title.toStdString(), L(("Overlay.Onboarding.NewUITour.Step" + n + ".Title").c_str()));
    EXPECT_EQ(item.Subtitle.toStdString(), L(("Overlay.Onboarding.NewUITour.Step" + n + ".Body").c_str()));
    // The packaged pictures are there for both themes.
    auto* picture = dialog->flipView->widget(i)->findChild<ThemedImage*>("Image");
    ASSERT_NE(picture, nullptr);
    // Loads both addresses directly, so a picture absent for the theme not in use is noticed too.
    for (const auto& uri : {item.Image.LightUri(), item.Image.DarkUri()}) {
      BitmapIcon icon;
      icon.SetUriSource(uri);
      EXPECT_TRUE(icon.HasPicture()) << uri;
    }
  }
}

// Every way through the tour, one row each: Next (n), Skip (s), a pip clicked (0-3). Next
// becomes Finish once the last page was reached and stays so when paging back; Finish and Skip
// close; the tour counts as seen as soon as it opened.
TEST_F(NewSideMenuTourDialogTest, PagingAndTheButtons) {
  struct Case {
    const char* name;
    std::string steps;
    bool open;
    int page;
    // Depends on the pages already visited, not just on the current one: "n0" ends on page 0 with
    // General.next, while an untouched dialog on page 0 has the explore text.
    const char* nextKey;
    bool skipShown;
  };
  const char* explore = "Overlay.Onboarding.NewUITour.ExploreNow";
  const char* next = "General.next";
  const char* finish = "Overlay.Onboarding.NewUITour.Finish";
  // In "31" the pip for page 3 reaches the end and the pip for page 1 goes back, yet Finish stays
  // and Skip stays hidden. In "31n" the extra click therefore closes the dialog on page 1 instead
  // of turning to page 2.
  const std::vector<Case> cases{
      {"just opened", "", true, 0, explore, true},
      {"next", "n", true, 1, next, true},
      {"next, then back to the first page", "n0", true, 0, next, true},
      {"next to the last page", "nnn", true, 3, finish, false},
      {"straight to the last page", "3", true, 3, finish, false},
      {"the last page, then back", "31", true, 1, finish, false},
      {"finish after paging back", "31n", false, 1, finish, false},
      {"finish on the last page", "nnnn", false, 3, finish, false},
      {"skip on the first page", "s", false, 0, explore, true},
      {"skip on the third page", "nns", false, 2, next, true},
      {"the shown pip again", "0", true, 0, explore, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one store, so the flag an earlier row set has to be cleared.
    UserPreferences::SetHasSeenNewUITour(false);
    auto dialog = Platform::UI::MakeDialog<NewSideMenuTourDialog>();
    auto shown = dialog->ShowAsync(App::DialogMode::Skip);
    ASSERT_TRUE(ProcessEventsUntil([&] { return OpenDialog() == dialog.get(); }));
    // Checked before any step is replayed, so it is the opening that sets the flag.
    EXPECT_TRUE(UserPreferences::HasSeenNewUITour());
    for (char step : c.steps) {
      if (step == 'n')
        Click(dialog->NextButton);
      else if (step == 's')
        Click(dialog->CancelButton);
      else
        ClickPip(dialog->pipsPager, step - '0');
    }
    if (!c.open) {
      ASSERT_TRUE(ProcessEventsUntil([&] { return shown.IsCompleted(); }));
    }
    EXPECT_EQ(dialog->IsOpen(), c.open);
    // The test still holds the dialog, so its page can be read after closing as well.
    EXPECT_EQ(dialog->SelectedIndex(), c.page);
    EXPECT_EQ(dialog->flipView->currentIndex(), c.page);
    EXPECT_EQ(dialog->pipsPager->SelectedPageIndex(), c.page);
    EXPECT_EQ(dialog->NextButton->text(), Q(c.nextKey));
    EXPECT_EQ(dialog->CancelButton->isVisibleTo(dialog.get()), c.skipShown);
    // Rows that leave the dialog open need this close, so the next row starts without an open
    // dialog.
    dialog->Hide();
    ASSERT_TRUE(ProcessEventsUntil([&] { return shown.IsCompleted(); }));
  }
}

// Closed by the window (Escape) before any page turned: seen all the same.
TEST_F(NewSideMenuTourDialogTest, ClosedByEscapeOnTheFirstPageCountsAsSeen) {
  auto dialog = Platform::UI::MakeDialog<NewSideMenuTourDialog>();
  // Making the dialog doesn't set the flag; showing it does.
  EXPECT_FALSE(UserPreferences::HasSeenNewUITour());
  auto shown = dialog->ShowAsync(App::DialogMode::Replace);
  ASSERT_TRUE(ProcessEventsUntil([&] { return OpenDialog() == dialog.get(); }));
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(dialog.get(), &escape);
  ASSERT_TRUE(ProcessEventsUntil([&] { return shown.IsCompleted(); }));
  EXPECT_TRUE(UserPreferences::HasSeenNewUITour());
}

}  // namespace
}  // namespace Korvane::UI::Controls
