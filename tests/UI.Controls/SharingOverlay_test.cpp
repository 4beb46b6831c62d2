/*
 * Checks an overlay that follows a sharing view model: it is shown while publishing blocks, and it
 * answers the model's dialog requests by offering to enable sync. A request raised with false
 * opens the dialog; accepting it enables sync and then calls Publish, while declining leaves the
 * model alone. The overlay listens to one view model at a time, so changing the data context must
 * also move the subscription. The dialog opens and closes asynchronously, so the tests wait for it
 * with ProcessEventsUntil.
 */
#include "UI.Controls/SharingOverlay.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "AppLogic/Sync/SyncController.h"
#include "TestSupport/FakeSyncController.h"
#include "UI.Controls/Dialogs/EnableSyncDialog.h"
#include "tests/UI.Controls/Dialogs/DialogTestFixture.h"

namespace Korvane::UI::Controls {
namespace {

using Testing::ProcessEventsUntil;

// Replaces Publish with a counter, so a test can see whether and how often the overlay asked for
// publishing.
class CountingSharingViewModel : public Sharing::SharingViewModel {
public:
  void Publish() override { ++publishes; }
  int publishes = 0;
};

class SharingOverlayTest : public Testing::DialogTest {
protected:
  void TearDown() override {
    // The controller instance is global, so it is reset here to keep the fake from reaching the
    // next test.
    Sync::SyncController::SetInstance(nullptr);
    DialogTest::TearDown();
  }
  // Gives null both when no dialog is open and when the open one is of another class.
  EnableSyncDialog* OpenSyncDialog() const { return qobject_cast<EnableSyncDialog*>(OpenDialog()); }
};

TEST_F(SharingOverlayTest, MirrorsTheViewModel) {
  SharingOverlay overlay(window.get());
  EXPECT_FALSE(overlay.isVisibleTo(window.get()));
  auto viewModel = std::make_shared<CountingSharingViewModel>();
  overlay.SetDataContext(viewModel);
  EXPECT_FALSE(overlay.isVisibleTo(window.get()));
  viewModel->SetIsPublishingBlocking(true);
  EXPECT_TRUE(overlay.isVisibleTo(window.get()));
  EXPECT_EQ(overlay.PublishingTitle->text(), Q("Overlay.ShareAlert.Creating.title"));
  viewModel->SetIsPublished(true);
  EXPECT_EQ(overlay.PublishingTitle->text(), Q("Overlay.ShareAlert.Publishing.title"));
  viewModel->SetIsPublishingBlocking(false);
  EXPECT_FALSE(overlay.isVisibleTo(window.get()));
  // Blocking is switched on again so that clearing the data context has a shown overlay to hide.
  viewModel->SetIsPublishingBlocking(true);
  overlay.SetDataContext(nullptr);
  EXPECT_FALSE(overlay.isVisibleTo(window.get()));
}

TEST_F(SharingOverlayTest, DialogRequestsFollowTheDataContext) {
  auto controller = std::make_shared<Korvane::Testing::FakeSyncController>(false);
  Sync::SyncController::SetInstance(controller);
  SharingOverlay overlay(window.get());
  auto first = std::make_shared<CountingSharingViewModel>();
  auto second = std::make_shared<CountingSharingViewModel>();
  overlay.SetDataContext(first);
  overlay.SetDataContext(first);  // the same again: still one subscription
  EXPECT_EQ(first->DialogRequested.HandlerCount(), 1u);

  first->DialogRequested.Raise(true);  // true asks for nothing
  Testing::FlushDeferredDeletes();
  EXPECT_EQ(OpenDialog(), nullptr);

  // Declined: nothing is published.
  first->DialogRequested.Raise(false);
  // The wait is an ASSERT because the next line dereferences the dialog.
  ASSERT_TRUE(ProcessEventsUntil([&] { return OpenSyncDialog() != nullptr; }));
  Click(OpenSyncDialog()->SecondaryButton());
  // The first dialog must be gone before the next request, or the later wait could find the old
  // one.
  ASSERT_TRUE(ProcessEventsUntil([&] { return OpenDialog() == nullptr; }));
  Testing::FlushDeferredDeletes();
  EXPECT_EQ(first->publishes, 0);

  // Accepted: sync goes on and the design is published.
  first->DialogRequested.Raise(false);
  ASSERT_TRUE(ProcessEventsUntil([&] { return OpenSyncDialog() != nullptr; }));
  Click(OpenSyncDialog()->PrimaryButton());
  // Publishing follows the click only after events have run, so the count is awaited and not read
  // at once.
  ASSERT_TRUE(ProcessEventsUntil([&] { return first->publishes == 1; }));
  EXPECT_TRUE(controller->enabled);

  overlay.SetDataContext(second);
  EXPECT_EQ(first->DialogRequested.HandlerCount(), 0u);
  EXPECT_EQ(second->DialogRequested.HandlerCount(), 1u);
  // Raised on the model that was replaced: with its handler gone, no dialog may appear.
  first->DialogRequested.Raise(false);
  Testing::FlushDeferredDeletes();
  EXPECT_EQ(OpenDialog(), nullptr);  // the old one is no longer answered
}

}  // namespace
}  // namespace Korvane::UI::Controls
