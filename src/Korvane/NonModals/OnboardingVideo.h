#pragma once

#include <functional>
#include <memory>

#include <QMediaPlayer>
#include <QMetaObject>

#include "AppLogic/NonModals/OnboardingVideoPlayerViewModel.h"
#include "Core/Event.h"
#include "Korvane/Layout/INonModalContentGenerator.h"
#include "Korvane/Layout/NonModalContent.h"
#include "Korvane/NonModals/VideoPanelPlayer.h"

namespace Korvane::NonModals {

// The tutorial's video: maximized it plays aloud at 4:3 over the dimmed editor, with the user's
// sound and the transport bar; minimized it loops muted as a thumbnail in the bottom-left corner.
// When the video ends, or cannot be played, it goes to the thumbnail. A tap on the picture or the
// maximize button switches.
class OnboardingVideo : public Layout::MaximizableNonModalContent {
  Q_OBJECT
public:
  static constexpr int kDefaultMaximizeAnimationDurationMs = 500;

  explicit OnboardingVideo(std::shared_ptr<OnboardingVideoPlayerViewModel> viewModel, QWidget* parent = nullptr);
  ~OnboardingVideo() override;

  const std::shared_ptr<OnboardingVideoPlayerViewModel>& ViewModel() const { return _viewModel; }
  VideoPanelPlayer* Player() const { return _player; }
  QMediaPlayer* MediaPlayer() const { return _player->mediaPlayer; }
  bool IsMediaPlayerDisposed() const { return _isMediaPlayerDisposed; }

  void OnAddedToParent() override;
  void HandleIsMaximizedChanged(int durationMs);
  void ToggleMaximizedState();

  // Run when the panel has become, and when it starts to stop being, the maximized video.
  void SetEnterFullscreenCallback(std::function<void()> callback) { _onEnterFullscreen = std::move(callback); }
  void SetLeftFullscreenCallback(std::function<void()> callback) { _onLeftFullscreen = std::move(callback); }

  Layout::Fader* fader;
  QWidget* videoHost;
  Layout::CompositeTransform* videoHostCompositeTransform;

protected:
  Layout::CompositeTransform* VideoHostCompositeTransform() const override { return videoHostCompositeTransform; }
  QWidget* VideoHost() const override { return videoHost; }
  Layout::Fader* Fader() const override { return fader; }
  QMargins MinimizedMargin() const override { return {8, 8, 8, 8}; }
  void PreMaximizeAction() override;
  void PostMaximizeAction() override;
  void PreMinimizeAction() override;
  void PostMinimizeAction() override;

  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void OnViewModelPropertyChanged(const std::string& name);
  void OnClosingVideo();
  // The video ended or cannot play: while maximized, the panel leaves for the thumbnail.
  void AutoExitMaximized();
  void Play();
  void ApplyUserSound();

  std::shared_ptr<OnboardingVideoPlayerViewModel> _viewModel;
  VideoPanelPlayer* _player;
  QMediaPlayer::PlaybackState _lastPlaybackState = QMediaPlayer::StoppedState;
  bool _autoExitingMaximized = false;
  // The thumbnail plays its video over and over.
  bool _thumbnailPlays = false;
  bool _isMediaPlayerDisposed = false;
  bool _wasShown = false;
  std::function<void()> _onEnterFullscreen;
  std::function<void()> _onLeftFullscreen;
  QMetaObject::Connection _mutedChanged;
  QMetaObject::Connection _volumeChanged;
  Subscription _propertyChanged;
  Subscription _closing;
  Subscription _seekToBeginning;
  Subscription _unavailable;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

class OnboardingVideoGenerator : public Layout::INonModalContentGenerator {
public:
  Layout::NonModalContent* CreateContent(const std::shared_ptr<Layout::INonModalViewModel>& viewModel) override;
};

}  // namespace Korvane::NonModals
