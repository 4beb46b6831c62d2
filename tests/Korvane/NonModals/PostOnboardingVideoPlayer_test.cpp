/*
 * Plays the real tutorial video through PostOnboardingVideoPlayer and checks that the view model,
 * the media player and the analytics agree on how far it was watched. The fixture points the asset
 * path at the source tree and records analytics in memory. The test then goes from a stored
 * fraction, through playback and a pause, to closing the panel.
 */
#include <gtest/gtest.h>

#include <QMediaPlayer>

#include "AppLogic/Input/KeyboardAndPointerInputDetector.h"
#include "Korvane/NonModals/PostOnboardingVideoPlayer.h"
#include "TestSupport/QtTestEnvironment.h"
#include "TestSupport/RecordingAnalyticsTool.h"
#include "TestSupport/ScopedEnvironment.h"
#include "UI.Controls/Video/VideoPlayerControls.h"

namespace Korvane::NonModals {
namespace {

// The packaged tutorial video, played in its panel.
class PostOnboardingVideoPlayerTest : public Testing::QtTest {
protected:
  void SetUp() override {
    QtTest::SetUp();
    environment.Set("KORVANE_ASSETS", KORVANE_SOURCE_ASSETS_DIR);
    Analytics::AnalyticsHelper::ResetForTesting();
    Analytics::AnalyticsHelper::SetAnalyticsDelegate(analytics);
    Input::KeyboardAndPointerInputDetector::ResetForTesting();
    // The last input seen is a mouse, and it must be reported before the view model is made: the
    // test expects the mouse variant of the video.
    Input::KeyboardAndPointerInputDetector::Instance().OnUIInputReceived(ModelCore::InputType::Mouse);
  }
  void TearDown() override {
    // The detector and the analytics helper are process-wide, so both are reset here to keep this
    // input and recorder out of later tests.
    Input::KeyboardAndPointerInputDetector::ResetForTesting();
    Analytics::AnalyticsHelper::ResetForTesting();
    QtTest::TearDown();
  }
  Testing::ScopedEnvironment environment;
  std::shared_ptr<Analytics::Testing::RecordingAnalyticsTool> analytics =
      std::make_shared<Analytics::Testing::RecordingAnalyticsTool>();
};

// It starts where it stopped last; a pause keeps the place reached and reports it; the close
// button keeps it, closes the panel once and reports it.
TEST_F(PostOnboardingVideoPlayerTest, TheVideoResumesWhereItStoppedAndKeepsItsPlace) {
  auto viewModel = std::make_shared<Overlay::PostOnboardingVideoPlayerViewModel>();
  ASSERT_EQ(viewModel->VideoBeingPlayed(), "BracketMountWithMouse");
  // The place is stored before the content exists, so the player has to pick it up while starting.
  viewModel->SetVideoWatchPercentage(0.45);
  int closing = 0;
  auto closed = viewModel->IsClosingVideo.Subscribe([&] { ++closing; });

  PostOnboardingVideoPlayerGenerator generator;
  std::unique_ptr<Layout::NonModalContent> content(generator.CreateContent(viewModel));
  auto* player = qobject_cast<PostOnboardingVideoPlayer*>(content.get());
  ASSERT_NE(player, nullptr);
  content->show();
  QMediaPlayer* media = player->MediaPlayer();
  ASSERT_TRUE(Testing::ProcessEventsUntil([&] { return media->playbackState() == QMediaPlayer::PlayingState; }, 20000));
  ASSERT_GT(media->duration(), 0);
  // Resuming aims at 45% and the check asks for 40%, so a seek landing slightly early still
  // passes. For a 20000 ms video the position must be at least 8000.
  EXPECT_GE(media->position(), media->duration() * 40 / 100) << "resumed at its fraction";

  media->pause();
  ASSERT_TRUE(Testing::ProcessEventsUntil([&] { return analytics->Count("post_onboarding_video_part_watched") == 1; }, 5000));
  const double paused = viewModel->VideoWatchPercentage();
  EXPECT_GE(paused, 0.40);
  EXPECT_EQ(closing, 0) << "a pause leaves the panel";

  player->transportControls->CloseRequested.Raise(player->transportControls);
  // The second request must change nothing: one closing in all, and two reports, one from the
  // pause and one from the close.
  player->transportControls->CloseRequested.Raise(player->transportControls);
  EXPECT_EQ(closing, 1);
  EXPECT_EQ(analytics->Count("post_onboarding_video_part_watched"), 2);
  EXPECT_GE(viewModel->VideoWatchPercentage(), paused);
}

}  // namespace
}  // namespace Korvane::NonModals
