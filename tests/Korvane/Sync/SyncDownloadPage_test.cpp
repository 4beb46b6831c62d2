/*
 * Drives the sync download page inside a Frame, over project storage kept under the fixture's home
 * folder and with a bare page registered as the dashboard. The first test raises
 * ProjectStatusChanged on the shared engine by hand to take one design through progress, failure,
 * retry and cancel. The second navigates with parameters that cannot be downloaded and follows the
 * redirect. Results that arrive through the event loop are awaited with ProcessEventsUntil.
 */
#include "Korvane/Sync/SyncDownloadPage.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include "AppLogic/App/NavigationHelper.h"
#include "ModelCore/MTProjectStorage.h"
#include "Platform.UI/Frame.h"
#include "UI.Controls/LoadingOverlayControl.h"
#include "tests/UI.Controls/Dialogs/DialogTestFixture.h"

namespace Korvane::Sync {
namespace {

using Korvane::Testing::ProcessEventsUntil;
using ModelCore::SyncUIState;

class SyncDownloadPageTest : public Testing::DialogTest {
protected:
  void SetUp() override {
    DialogTest::SetUp();
    // Has to succeed before Instance() is used below. A failed assertion leaves SetUp here and the
    // test body is skipped, but TearDown still runs.
    ASSERT_TRUE(ModelCore::MTProjectStorage::Configure(home / "projects", home / "support") ==
                ModelCore::ProjectStorageInitializeResult::Success);
    design = *ModelCore::MTProjectStorage::Instance()->CreateProject("u1");
    ModelCore::MTProjectStorage::Instance()->RenameProject(design, "Hinge");
    SyncDownloadPage::RegisterPageType();
    Platform::UI::Frame::RegisterPageType(App::kDashboardPage, [] { return new Platform::UI::Page(); });
    frame = new Platform::UI::Frame(window.get());
    frame->resize(800, 600);
    frame->show();
  }
  void TearDown() override {
    // The frame and its page go before the storage they were opened on is reset.
    delete frame;
    Korvane::Testing::FlushDeferredDeletes();
    ModelCore::MTProjectStorage::Reset();
    DialogTest::TearDown();
  }
  // Null when the frame shows another kind of page, so the tests assert it before use.
  SyncDownloadPage* Page() const { return dynamic_cast<SyncDownloadPage*>(frame->Content()); }

  ModelCore::MTProjectID design;
  // Stays null if SetUp ends early, which makes the delete in TearDown harmless.
  Platform::UI::Frame* frame = nullptr;
};

TEST_F(SyncDownloadPageTest, TheOverlayShowsTheDownloadAndItsButtonsAct) {
  ASSERT_TRUE(frame->Navigate(App::kSyncDownloadPage, design));
  auto* page = Page();
  ASSERT_TRUE(page);
  auto* overlay = page->loadingOverlay;
  ASSERT_TRUE(ProcessEventsUntil([&] { return overlay->Description() == "Hinge"; }));
  EXPECT_EQ(overlay->Title(), L("Sync.Editor.Download.downloading"));
  EXPECT_FALSE(overlay->IsPrimaryButtonVisible());
  EXPECT_EQ(overlay->PrimaryButtonText(), L("Sync.Editor.Download.retry"));
  EXPECT_EQ(overlay->CancelButtonText(), L("Sync.Editor.Download.backToDesigns.Win"));

  auto engine = ModelCore::MTSync::Instance();
  engine->ProjectStatusChanged.Raise(design, SyncUIState::Downloading, 0.375f, true);
  // 0.375 is 37.5 percent; expecting 38 pins down that the fraction is not cut to 37.
  EXPECT_EQ(overlay->ProgressState().currentUnitCount, 38);
  engine->ProjectStatusChanged.Raise(design, SyncUIState::DownloadError, std::nullopt, true);
  EXPECT_EQ(overlay->Title(), L("Sync.Editor.Download.downloadFailed"));
  EXPECT_TRUE(overlay->IsPrimaryButtonVisible());
  Click(overlay->PrimaryButton());  // try again
  EXPECT_EQ(overlay->Title(), L("Sync.Editor.Download.downloading"));
  // Retrying drops the 38 reported earlier instead of carrying it into the new attempt.
  EXPECT_EQ(overlay->ProgressState().currentUnitCount, 0);
  EXPECT_FALSE(overlay->IsPrimaryButtonVisible());

  Click(overlay->CancelButton());  // back to the designs
  EXPECT_EQ(frame->CurrentSourcePageType(), App::kDashboardPage);
  // Left: the engine's reports reach nothing.
  EXPECT_NO_FATAL_FAILURE(engine->ProjectStatusChanged.Raise(design, SyncUIState::Synced, std::nullopt, false));
}

TEST_F(SyncDownloadPageTest, ADesignThatCannotBeDownloadedLeadsToTheCannotOpenAlert) {
  ASSERT_TRUE(frame->Navigate(App::kSyncDownloadPage, std::string("not an id")));
  ASSERT_TRUE(Page());
  Korvane::Testing::FlushDeferredDeletes();
  EXPECT_EQ(Page()->loadingOverlay->Title(), "");  // nothing to do

  std::any arrival;
  auto arrived = frame->Navigated.Subscribe([&](const Platform::UI::NavigationEventArgs& args) { arrival = args.Parameter; });
  // The parameter has the right type this time, but SetUp created no project with this id.
  ASSERT_TRUE(frame->Navigate(App::kSyncDownloadPage, ModelCore::MTProjectID{"gone"}));
  ASSERT_TRUE(ProcessEventsUntil([&] { return frame->CurrentSourcePageType() == App::kDashboardPage; }));
  // The subscriber keeps the parameter of the latest navigation, hence the wait for the dashboard
  // first. The pointer form of any_cast gives null on another type instead of throwing.
  auto* unopenable = std::any_cast<App::NavigationHelper::UnopenableProject>(&arrival);
  ASSERT_TRUE(unopenable);
  EXPECT_EQ(unopenable->ProjectID.Value, "gone");
}

}  // namespace
}  // namespace Korvane::Sync
