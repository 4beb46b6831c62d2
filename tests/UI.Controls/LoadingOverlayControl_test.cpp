/*
 * Drives the loading overlay through its setters, show and hide, and checks what reaches its
 * background, ring, label, details panel and buttons. The two background tests first save a small
 * red picture in a temporary home and then address it through ms-appdata, so the file has to exist
 * before the overlay is shown. The scaled background comes into being during a paint, which is why
 * those checks call grab() before they look at it. The ring depends on two things at once, the
 * progress status and whether the overlay is shown.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "Platform.UI/VisualStateManager.h"
#include "TestSupport/QtTestEnvironment.h"
#include "TestSupport/TemporaryHome.h"
#include "UI.Controls/LoadingOverlayControl.h"

namespace Korvane::UI::Controls {
namespace {

using Platform::UI::VisualStateManager;
using ModelCore::ProgressIndicatorPhase;
using ModelCore::ProgressIndicatorStatus;

TEST(LoadingOverlayControlTest, BackgroundIsHeldOnlyWhileShownAndOnlyFromApplicationFolders) {
  Testing::TemporaryHome home;
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(QString::fromStdString((home / "thumb.png").string())));

  LoadingOverlayControl overlay;
  overlay.SetBackgroundImage("ms-appdata:///local/thumb.png");
  EXPECT_TRUE(overlay.BackgroundBitmapImage().isNull());  // not shown yet
  overlay.show();
  EXPECT_FALSE(overlay.BackgroundBitmapImage().isNull());
  overlay.hide();
  EXPECT_TRUE(overlay.BackgroundBitmapImage().isNull());
  overlay.show();
  EXPECT_FALSE(overlay.BackgroundBitmapImage().isNull());
  // The overlay is still shown in this loop, so an empty bitmap is due to the address and not to
  // hiding. The first round also shows that a refused address clears the picture held until then.
  for (const char* address : {"ms-appdata:///local/../thumb.png", "file:///etc/passwd", "not an address"}) {
    SCOPED_TRACE(address);
    overlay.SetBackgroundImage(address);
    EXPECT_TRUE(overlay.BackgroundBitmapImage().isNull());
  }
}

// Progress repaints the overlay often: the picture is scaled once per size, not at every paint.
TEST(LoadingOverlayControlTest, BackgroundIsScaledOncePerSize) {
  Testing::TemporaryHome home;
  QImage picture(8, 4, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(QString::fromStdString((home / "thumb.png").string())));

  LoadingOverlayControl overlay;
  overlay.SetBackgroundImage("ms-appdata:///local/thumb.png");
  overlay.resize(300, 200);
  overlay.show();
  EXPECT_TRUE(overlay.ComposedBackground().isNull());  // nothing before the first paint
  (void)overlay.grab();  // one paint
  // cacheKey() identifies the contents of a pixmap: the same key later means the scaled picture
  // was kept, a different one means it was made again.
  const qint64 first = overlay.ComposedBackground().cacheKey();
  ASSERT_FALSE(overlay.ComposedBackground().isNull());
  EXPECT_EQ(overlay.ComposedBackground().deviceIndependentSize().toSize(), QSize(300, 200));
  // The picture fills the overlay, faded onto the window colour.
  const QColor middle = overlay.ComposedBackground().toImage().pixelColor(150, 100);
  // More red than green shows that the picture reaches the middle of the overlay; differing from
  // pure red shows that it was blended.
  EXPECT_GT(middle.red(), middle.green());
  EXPECT_NE(middle, QColor(Qt::red));

  // Progress moves from 0 to 4 of 10 at an unchanged size, so each grab() paints a new state over
  // the same background.
  for (int step = 0; step < 5; ++step) {
    overlay.SetProgressState({ProgressIndicatorStatus::Working, ProgressIndicatorPhase::Unknown, 10, step, std::nullopt});
    (void)overlay.grab();  // one paint
  }
  EXPECT_EQ(overlay.ComposedBackground().cacheKey(), first);

  overlay.resize(400, 250);
  (void)overlay.grab();  // one paint
  EXPECT_NE(overlay.ComposedBackground().cacheKey(), first);
  EXPECT_EQ(overlay.ComposedBackground().deviceIndependentSize().toSize(), QSize(400, 250));
  overlay.hide();
  EXPECT_TRUE(overlay.ComposedBackground().isNull());
}

TEST(LoadingOverlayControlTest, ProgressDrivesRingAndLabelAndButtonsRaiseTheirEvents) {
  LoadingOverlayControl overlay;
  overlay.SetIsPercentage(true);
  // The total comes before the completed count: 1 of 4 gives 25 on the ring and "25%" on the
  // label.
  overlay.SetProgressState({ProgressIndicatorStatus::Working, ProgressIndicatorPhase::Unknown, 4, 1, std::nullopt});
  EXPECT_TRUE(overlay.ProgressBar->IsActive());
  EXPECT_EQ(overlay.ProgressBar->Value(), 25);
  EXPECT_EQ(overlay.ProgressLabel->text(), "25%");
  overlay.SetProgressState({ProgressIndicatorStatus::Completed, ProgressIndicatorPhase::Unknown, 4, 4, std::nullopt});
  EXPECT_FALSE(overlay.ProgressBar->IsActive());
  EXPECT_EQ(overlay.ProgressBar->Value(), 100);
  EXPECT_EQ(overlay.ProgressLabel->text(), "");

  // The presentation state is entered only on a change away from the default.
  EXPECT_EQ(VisualStateManager::CurrentState(&overlay, "PresentationModes"), "Normal");
  overlay.SetProgressPresentation(ImportExport::ProgressPresentation::Detailed);
  // This overlay is never shown, so isVisible() would be false for all its children.
  // isVisibleTo(&overlay) asks whether the panel would appear if the overlay did.
  EXPECT_TRUE(overlay.DetailsPanel->isVisibleTo(&overlay));
  overlay.SetProgressPresentation(ImportExport::ProgressPresentation::Normal);
  EXPECT_EQ(VisualStateManager::CurrentState(&overlay, "PresentationModes"), "Normal");
  EXPECT_FALSE(overlay.DetailsPanel->isVisibleTo(&overlay));

  int primary = 0, cancel = 0;
  overlay.PrimaryButtonClicked.Add([&] { ++primary; });
  overlay.CancelClicked.Add([&] { ++cancel; });
  EXPECT_FALSE(overlay.CancelButton()->isVisibleTo(&overlay));  // nobody asked for it
  overlay.SetIsPrimaryButtonVisible(true);
  overlay.SetIsCancelButtonVisible(true);
  overlay.PrimaryButton()->click();
  overlay.CancelButton()->click();
  EXPECT_EQ(primary, 1);
  EXPECT_EQ(cancel, 1);
}

TEST(LoadingOverlayControlTest, RingSpinsOnlyWhileActiveAndShown) {
  LoadingOverlayControl overlay;
  // A total of 0 still counts as working: the ring is active, but it does not animate until the
  // overlay is shown.
  overlay.SetProgressState({ProgressIndicatorStatus::Working, ProgressIndicatorPhase::Unknown, 0, 0, std::nullopt});
  EXPECT_FALSE(overlay.ProgressBar->IsAnimatingForTesting());
  overlay.show();
  EXPECT_TRUE(overlay.ProgressBar->IsAnimatingForTesting());
  overlay.hide();
  EXPECT_FALSE(overlay.ProgressBar->IsAnimatingForTesting());
  overlay.show();
  // The overlay is shown again before the failure, so it is the status that stops the ring here,
  // not hiding.
  overlay.SetProgressState({ProgressIndicatorStatus::Failed, ProgressIndicatorPhase::Unknown, 0, 0, std::nullopt});
  EXPECT_FALSE(overlay.ProgressBar->IsAnimatingForTesting());
}

}  // namespace
}  // namespace Korvane::UI::Controls
