#include "Korvane/Sync/JoinSyncFlyout.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "TestSupport/FakeSyncController.h"
#include "tests/UI.Controls/Dialogs/DialogTestFixture.h"

namespace Korvane::Sync {
namespace {

class JoinSyncFlyoutTest : public Testing::DialogTest {};

TEST_F(JoinSyncFlyoutTest, EnableSwitchesSyncOnAndAnyOtherCloseDoesNot) {
  auto controller = std::make_shared<Korvane::Testing::FakeSyncController>(false);
  auto viewModel = std::make_shared<JoinSyncViewModel>(JoinSyncViewModel::DisplayedFrom::Dashboard, false, controller);
  auto* flyout = new JoinSyncFlyout(window.get());
  flyout->SetViewModel(viewModel);
  EXPECT_EQ(flyout->TitleText->text(), Q("JoinSync.title"));
  EXPECT_EQ(flyout->EnableButton->text(), Q("JoinSync.yes"));

  // Closed without the button: nothing switched, and the next showing starts afresh.
  flyout->Open(QPoint(10, 10));
  flyout->Close();
  EXPECT_TRUE(controller->sets.empty());

  flyout->Open(QPoint(10, 10));
  Click(flyout->EnableButton);
  EXPECT_FALSE(flyout->IsOpen());  // the view model asked its host to close it
  EXPECT_EQ(controller->sets, (std::vector<bool>{true}));
  EXPECT_FALSE(viewModel->OptedIn());

  // Detached: the button and closing do nothing.
  flyout->SetViewModel(nullptr);
  controller->SetIsEnabled(false);
  controller->sets.clear();
  flyout->Open(QPoint(10, 10));
  Click(flyout->EnableButton);
  EXPECT_TRUE(flyout->IsOpen());
  flyout->Close();
  EXPECT_TRUE(controller->sets.empty());
  delete flyout;
}

}  // namespace
}  // namespace Korvane::Sync
