#pragma once

#include <memory>

#include "AppLogic/Overlay/PostOnboardingVideoPlayerViewModel.h"
#include "Korvane/Layout/INonModalContentGenerator.h"
#include "Korvane/Layout/NonModalContent.h"

#include "Korvane/NonModals/VideoPanelPlayer.h"

namespace Korvane::NonModals {

// The tutorial video after onboarding, in a floating panel: it starts where the user stopped last,
// and keeps the watched fraction when it pauses and when it closes. This is the starting form: the
// panel keeps its size and has no full-screen mode.
class PostOnboardingVideoPlayer : public Layout::NonModalContent {
  Q_OBJECT
public:
  explicit PostOnboardingVideoPlayer(std::shared_ptr<Overlay::PostOnboardingVideoPlayerViewModel> viewModel,
                                     QWidget* parent = nullptr);
  ~PostOnboardingVideoPlayer() override;

  const std::shared_ptr<Overlay::PostOnboardingVideoPlayerViewModel>& ViewModel() const { return _viewModel; }
  QMediaPlayer* MediaPlayer() const { return _mediaPlayer; }
  VideoPanelPlayer* Player() const { return _player; }

  UI::Controls::Video::VideoPlayerWithCustomSubtitle* videoPlayer;
  UI::Controls::Video::VideoPlayerControls* transportControls;

private:
  // The fraction of the video played so far, kept by the view model.
  void StoreProgress();
  void OnMediaLoaded();

  std::shared_ptr<Overlay::PostOnboardingVideoPlayerViewModel> _viewModel;
  VideoPanelPlayer* _player;
  QMediaPlayer* _mediaPlayer;
  bool _started = false;
  bool _closed = false;
};

class PostOnboardingVideoPlayerGenerator : public Layout::INonModalContentGenerator {
public:
  Layout::NonModalContent* CreateContent(const std::shared_ptr<Layout::INonModalViewModel>& viewModel) override;
};

}  // namespace Korvane::NonModals
