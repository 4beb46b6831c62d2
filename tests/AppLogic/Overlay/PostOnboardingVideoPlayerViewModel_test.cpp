/*
 * Checks which tutorial video the player picks from the last pointer input, and which analytics
 * events pausing and closing send. A test first feeds an input type to the shared detector, then
 * builds the view model, because the choice and its storage key are fixed at construction. Watched
 * fractions go through local settings under that key, and the events land in the fixture's
 * recording tool, where their order and properties are read back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppLogic/Input/KeyboardAndPointerInputDetector.h"
#include "AppLogic/Overlay/PostOnboardingVideoPlayerViewModel.h"
#include "TestSupport/RecordingAnalyticsTool.h"
#include "TestSupport/TemporaryHome.h"

namespace Korvane::Overlay {
namespace {

using ModelCore::InputType;

class PostOnboardingVideoPlayerViewModelTest : public Analytics::Testing::AnalyticsTest {
protected:
  void SetUp() override {
    AnalyticsTest::SetUp();
    // The detector is one shared instance, so input left by an earlier test would otherwise decide
    // the next test's video.
    Input::KeyboardAndPointerInputDetector::ResetForTesting();
  }
  void TearDown() override {
    Input::KeyboardAndPointerInputDetector::ResetForTesting();
    AnalyticsTest::TearDown();
  }
  static void UsePointer(InputType type) { Input::KeyboardAndPointerInputDetector::Instance().OnUIInputReceived(type); }

  Korvane::Testing::TemporaryHome home;
};

// The pen and touch get the pen video, the mouse and the keyboard the mouse one, each with the
// player's addresses under the tutorials folder and its own stored fraction.
TEST_F(PostOnboardingVideoPlayerViewModelTest, TheVideoFollowsThePointerKind) {
  struct Row {
    InputType pointer;
    std::string video;
  };
  for (const Row& row : std::vector<Row>{{InputType::Pencil, "BracketMount"},
                                         {InputType::Touch, "BracketMount"},
                                         {InputType::Mouse, "BracketMountWithMouse"}}) {
    SCOPED_TRACE(row.video);
    UsePointer(row.pointer);
    PostOnboardingVideoPlayerViewModel vm;
    EXPECT_EQ(vm.VideoBeingPlayed(), row.video);
    EXPECT_EQ(vm.CurrentProgressKey(), "postOnboardingTutorialProgress." + row.video);
    // Stops this test before the dereferences below if there is no video info.
    ASSERT_TRUE(vm.VideoInfo());
    EXPECT_EQ(vm.VideoInfo()->VideoUri(), "ms-appx:///Assets/Tutorials/" + row.video + "/video.mp4");
    EXPECT_EQ(vm.VideoInfo()->SubtitleFolderUri(), "ms-appx:///Assets/Tutorials/" + row.video + "/");
    EXPECT_TRUE(vm.ControlsAlwaysVisible());
    EXPECT_TRUE(vm.CanManipulate());
    EXPECT_TRUE(vm.CanUserClose());
  }
  UsePointer(InputType::Pencil);
  PostOnboardingVideoPlayerViewModel pen;
  pen.SetVideoWatchPercentage(0.25);
  UsePointer(InputType::Mouse);
  // The pen's 0.25 sits under the BracketMount key; a model built after mouse input reads the
  // other key, where nothing was stored, and gets 0.0.
  EXPECT_EQ(PostOnboardingVideoPlayerViewModel().VideoWatchPercentage(), 0.0);
  EXPECT_EQ(pen.VideoWatchPercentage(), 0.25) << "the key stays the one of construction";
}

// Pausing reports and leaves the panel; closing closes the panel first, then reports the fraction
// stored then, truncated to a whole percent; a stored value that is no number reads 0.
TEST_F(PostOnboardingVideoPlayerViewModelTest, PausingAndClosingReportTheWatchedPercent) {
  UsePointer(InputType::Mouse);
  PostOnboardingVideoPlayerViewModel vm;
  std::vector<std::string> heard;
  // Records how many events had been sent when closing was announced: 1 means the paused event was
  // out and the closed one was not.
  auto closing = vm.IsClosingVideo.Subscribe([&] { heard.push_back("closing after " + std::to_string(tool->events.size())); });

  // Text in place of a number makes the fraction read 0.0, which the paused event then reports.
  PostOnboardingVideoPlayerViewModel::LocalSettings()->SetItem(vm.CurrentProgressKey(), std::string("half"));
  EXPECT_EQ(vm.VideoWatchPercentage(), 0.0);
  vm.VideoPaused();
  vm.SetVideoWatchPercentage(0.456);
  vm.CloseVideo();

  EXPECT_EQ(heard, std::vector<std::string>{"closing after 1"});
  ASSERT_EQ(tool->events.size(), 2u);
  const auto& paused = tool->events[0];
  const auto& closed = tool->events[1];
  EXPECT_EQ(paused.Name(), "post_onboarding_video_part_watched");
  EXPECT_EQ(Analytics::Testing::TextOf(paused, "action"), "paused");
  EXPECT_EQ(Analytics::Testing::TextOf(closed, "action"), "closed");
  EXPECT_EQ(Analytics::Testing::TextOf(closed, "video"), "BracketMountWithMouse");
  EXPECT_EQ(std::get<double>(*paused.Properties().Find("watch_percentage")), 0.0);
  // 0.456 is 45.6 percent, cut to 45 and not rounded to 46.
  EXPECT_EQ(std::get<double>(*closed.Properties().Find("watch_percentage")), 45.0);
  EXPECT_EQ(std::get<bool>(*closed.Properties().Find("is_multipart")), false);
}

}  // namespace
}  // namespace Korvane::Overlay
