#include "Korvane/NonModals/OnboardingVideo.h"

#include <gtest/gtest.h>

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QTest>

#include "Korvane/Layout/NonModalPanel.h"
#include "TestSupport/QtTestEnvironment.h"
#include "TestSupport/ScopedEnvironment.h"
#include "UI.Controls/Video/VideoPlayerControls.h"

namespace Korvane::NonModals {
namespace {

using Korvane::Testing::FinishAnimations;
using Korvane::Testing::ProcessEventsUntil;
using Layout::NonModalPanel;
using State = Layout::MaximizableNonModalContent::State;

constexpr const char* kVideoFolder = "ms-appx:///Assets/Tutorials/BracketMountWithMouse/";

// The tutorial's video panel on a floating-panel layer, playing the packaged tutorial video.
class OnboardingVideoTest : public Korvane::Testing::QtTest {
protected:
  void SetUp() override {
    QtTest::SetUp();
    environment.Set("KORVANE_ASSETS", KORVANE_SOURCE_ASSETS_DIR);
    VideoPlayerViewModel::SetIsMutedByUser(false);
    VideoPlayerViewModel::SetVolume(1.0);
    window.resize(1000, 600);
    panel = new NonModalPanel(&window);
    panel->setGeometry(0, 0, 1000, 600);
    window.show();
  }
  void TearDown() override {
    panel->NonModals().Clear();
    Korvane::Testing::FlushDeferredDeletes();
    VideoPlayerViewModel::SetIsMutedByUser(false);
    VideoPlayerViewModel::SetVolume(1.0);
    QtTest::TearDown();
  }
  OnboardingVideo* Show(std::shared_ptr<OnboardingVideoPlayerViewModel> vm) {
    auto* view = static_cast<OnboardingVideo*>(OnboardingVideoGenerator().CreateContent(vm));
    view->SetTag(vm);
    panel->NonModals().Append(view);
    EXPECT_TRUE(ProcessEventsUntil([&] { return view->CurrentState() != State::Default; }));
    return view;
  }
  static std::shared_ptr<OnboardingVideoPlayerViewModel> Video(std::string folder = kVideoFolder, bool maximized = true) {
    auto vm = std::make_shared<OnboardingVideoPlayerViewModel>(Foundation::VideoInfo(folder + "video.mp4", folder));
    vm->SetIsMaximized(maximized);
    return vm;
  }
  bool Playing(OnboardingVideo* view) {
    return ProcessEventsUntil([&] { return view->MediaPlayer()->playbackState() == QMediaPlayer::PlayingState; }, 20000);
  }

  Korvane::Testing::ScopedEnvironment environment;
  QWidget window;
  NonModalPanel* panel = nullptr;
};

// Maximized it plays aloud at 4:3 with its controls over the dimmed editor; minimized it loops
// muted in the corner and leaves the rest of the editor to the user; the sound the user picks comes
// back on the next maximize, and with the next video.
TEST_F(OnboardingVideoTest, MaximizingAndMinimizingSwitchSizeSoundAndLoop) {
  auto vm = Video();
  OnboardingVideo* view = Show(vm);
  EXPECT_EQ(view->CurrentState(), State::Maximized);
  ASSERT_TRUE(Playing(view));
  EXPECT_EQ(view->size(), QSize(1000, 600));
  EXPECT_EQ(view->videoHost->geometry(), QRect(100, 0, 800, 600));
  EXPECT_DOUBLE_EQ(view->fader->Opacity(), 1);
  EXPECT_FALSE(view->Player()->audioOutput->isMuted());
  EXPECT_EQ(view->MediaPlayer()->loops(), 1);
  EXPECT_TRUE(view->Player()->transportControls->isVisible());
  EXPECT_TRUE(panel->mask().contains(QPoint(20, 20))) << "the dimmed editor takes no input";

  view->Player()->audioOutput->setMuted(true);
  vm->SetIsMaximized(false);
  EXPECT_EQ(view->CurrentState(), State::Minimizing);
  FinishAnimations(view);
  EXPECT_EQ(view->CurrentState(), State::Minimized);
  EXPECT_EQ(view->videoHost->geometry(), QRect(8, 600 - 8 - 240, 320, 240));
  EXPECT_DOUBLE_EQ(view->fader->Opacity(), 0);
  EXPECT_TRUE(view->Player()->audioOutput->isMuted());
  EXPECT_EQ(view->MediaPlayer()->loops(), QMediaPlayer::Infinite);
  EXPECT_FALSE(view->Player()->transportControls->isVisible());
  EXPECT_TRUE(Playing(view));
  EXPECT_TRUE(panel->mask().contains(QPoint(100, 500)));
  EXPECT_FALSE(panel->mask().contains(QPoint(500, 300))) << "the model view around the thumbnail is usable";

  vm->SetIsMaximized(true);
  FinishAnimations(view);
  EXPECT_EQ(view->CurrentState(), State::Maximized);
  EXPECT_EQ(view->videoHost->geometry(), QRect(100, 0, 800, 600));
  EXPECT_TRUE(view->Player()->audioOutput->isMuted()) << "the user's mute is kept";
  view->Player()->audioOutput->setVolume(0.25f);
  EXPECT_TRUE(VideoPlayerViewModel::IsMutedByUser());
  EXPECT_FLOAT_EQ(static_cast<float>(VideoPlayerViewModel::Volume()), 0.25f);

  panel->NonModals().Clear();
  OnboardingVideo* next = Show(Video());
  EXPECT_TRUE(next->Player()->audioOutput->isMuted()) << "a later video starts as the user left the sound";
  EXPECT_FLOAT_EQ(next->Player()->audioOutput->volume(), 0.25f);
}

// The video keeps 4:3, filling the height of a wider area and the width otherwise; the thumbnail
// stays 320 wide in the bottom-left corner as the editor resizes; a first minimized show is the
// thumbnail at once.
TEST_F(OnboardingVideoTest, TheLayoutFollowsTheEditorsSize) {
  auto vm = Video(kVideoFolder, false);
  OnboardingVideo* view = Show(vm);
  EXPECT_EQ(view->CurrentState(), State::Minimized) << "no animation on the first show";
  EXPECT_TRUE(Playing(view));
  EXPECT_TRUE(view->Player()->audioOutput->isMuted());
  EXPECT_EQ(view->MediaPlayer()->loops(), QMediaPlayer::Infinite);

  struct Case {
    QSize layer;
    QRect maximized;
  };
  for (const Case& c : {Case{{1000, 600}, {100, 0, 800, 600}}, Case{{800, 600}, {0, 0, 800, 600}},
                        Case{{600, 800}, {0, 175, 600, 450}}}) {
    SCOPED_TRACE(testing::Message() << c.layer.width() << "x" << c.layer.height());
    vm->SetIsMaximized(false);
    FinishAnimations(view);
    panel->resize(c.layer);
    ProcessEventsUntil([&] { return view->size() == c.layer; }, 5000);
    EXPECT_EQ(view->size(), c.layer);
    EXPECT_EQ(view->videoHost->geometry(), QRect(8, c.layer.height() - 8 - 240, 320, 240));
    vm->SetIsMaximized(true);
    FinishAnimations(view);
    EXPECT_EQ(view->videoHost->geometry(), c.maximized);
  }
}

// The end of the video, or a tap on it, takes the panel to the thumbnail, which plays the video
// again from its start; a tap there maximizes it.
TEST_F(OnboardingVideoTest, TheEndOrATapTakesItToTheThumbnail) {
  auto vm = Video();
  OnboardingVideo* view = Show(vm);
  ASSERT_TRUE(Playing(view));
  QWidget* surface = view->findChild<QWidget*>("VideoSurface");
  ASSERT_TRUE(surface);
  QTest::mouseClick(surface, Qt::LeftButton);
  EXPECT_FALSE(vm->IsMaximized());
  FinishAnimations(view);
  QTest::mouseClick(surface, Qt::LeftButton);
  EXPECT_TRUE(vm->IsMaximized());
  FinishAnimations(view);
  ASSERT_TRUE(Playing(view));

  ASSERT_TRUE(ProcessEventsUntil([&] { return view->MediaPlayer()->duration() > 0; }, 20000));
  view->MediaPlayer()->setPosition(view->MediaPlayer()->duration() - 50);
  ASSERT_TRUE(ProcessEventsUntil([&] { return view->CurrentState() == State::Minimizing; }, 20000));
  EXPECT_FALSE(vm->IsMaximized());
  FinishAnimations(view);
  EXPECT_EQ(view->CurrentState(), State::Minimized);
  EXPECT_TRUE(Playing(view));
  EXPECT_EQ(view->MediaPlayer()->loops(), QMediaPlayer::Infinite);
}

// A video that is not there shows as a thumbnail that says so; once closed, the panel still moves
// but plays nothing, and a rewind does nothing.
TEST_F(OnboardingVideoTest, AMissingOrClosedVideoShowsSensibly) {
  auto vm = Video("ms-appx:///Assets/Tutorials/NoSuchTutorial/DrawSketch/");
  OnboardingVideo* view = Show(vm);
  EXPECT_EQ(view->CurrentState(), State::Minimized);
  EXPECT_FALSE(vm->IsMaximized());
  EXPECT_TRUE(view->Player()->IsUnavailable());
  EXPECT_TRUE(view->Player()->unavailableNotice->isVisible());
  EXPECT_NE(view->MediaPlayer()->playbackState(), QMediaPlayer::PlayingState);

  auto playable = Video(kVideoFolder, false);
  OnboardingVideo* closed = Show(playable);
  ASSERT_TRUE(Playing(closed));
  EXPECT_FALSE(closed->Player()->unavailableNotice->isVisible());
  playable->CloseVideo();
  EXPECT_TRUE(closed->IsMediaPlayerDisposed());
  playable->SetIsMaximized(true);
  FinishAnimations(closed);
  EXPECT_EQ(closed->CurrentState(), State::Maximized);
  EXPECT_NE(closed->MediaPlayer()->playbackState(), QMediaPlayer::PlayingState);
  playable->SeekToBeginning();
  EXPECT_EQ(closed->MediaPlayer()->position(), 0);
}

}  // namespace
}  // namespace Korvane::NonModals
