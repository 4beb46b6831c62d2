#include "Korvane/NonModals/OnboardingVideo.h"

#include <QAudioOutput>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "UI.Controls/VideoPlaybackHelper.h"
#include "UI.Controls/Video/VideoPlayerControls.h"
#include "UI.Controls/Video/VideoPlayerWithCustomSubtitle.h"

namespace Korvane::NonModals {

using UI::Controls::Video::SubtitlePlacement;
using UI::Controls::Video::VideoPlayerControls;

OnboardingVideo::OnboardingVideo(std::shared_ptr<OnboardingVideoPlayerViewModel> viewModel, QWidget* parent)
    : Layout::MaximizableNonModalContent(parent),
      fader(new Layout::Fader(this)),
      videoHost(new QWidget(this)),
      videoHostCompositeTransform(new Layout::CompositeTransform(this)),
      _viewModel(std::move(viewModel)),
      _player(new VideoPanelPlayer(videoHost, _viewModel && _viewModel->CanUserClose(), SubtitlePlacement::Top)) {
  setObjectName("OnboardingVideo");
  // The player casts its own shadow; the panel itself is the whole layer.
  SetHasShadow(false);
  setAttribute(Qt::WA_TranslucentBackground);
  videoHost->setObjectName("videoHost");
  auto* host = new QVBoxLayout(videoHost);
  host->setContentsMargins(0, 0, 0, 0);
  host->addWidget(_player->videoPlayer);
  _player->videoPlayer->setObjectName("videoPlayer");
  _player->videoPlayer->UpdateSubtitleLayout();

  _player->transportControls->MaximizeClicked.Add([this](VideoPlayerControls*) { ToggleMaximizedState(); });
  if (auto* surface = _player->videoPlayer->findChild<QWidget*>("VideoSurface")) surface->installEventFilter(this);
  _unavailable = _player->Unavailable.Subscribe([this] { AutoExitMaximized(); });
  connect(_player->mediaPlayer, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
    if (status == QMediaPlayer::EndOfMedia) AutoExitMaximized();
  });
  // The player reports the end before it has stopped: a play asked for in between is lost, so a
  // thumbnail that plays starts its video over whenever the player stops. The stop can come after
  // the seek to the start has changed the media's status, so the status is not asked; an error
  // stops it for good. Queued: the player may tell of its stop while it holds its own lock, which
  // a seek from inside the signal waits for forever.
  connect(
      _player->mediaPlayer, &QMediaPlayer::playbackStateChanged, this,
      [this](QMediaPlayer::PlaybackState state) {
        if (state != QMediaPlayer::StoppedState || !_thumbnailPlays || _isMediaPlayerDisposed ||
            _player->mediaPlayer->playbackState() != QMediaPlayer::StoppedState ||
            _player->mediaPlayer->error() != QMediaPlayer::NoError)
          return;
        _player->mediaPlayer->setPosition(0);
        Play();
      },
      Qt::QueuedConnection);
  if (!_viewModel) return;
  _propertyChanged = _viewModel->PropertyChanged.Subscribe([this](const std::string& name) { OnViewModelPropertyChanged(name); });
  _closing = _viewModel->IsClosingVideo.Subscribe([this] { OnClosingVideo(); });
  _seekToBeginning = _viewModel->DidSeekToBeginning.Subscribe([this] {
    if (!_isMediaPlayerDisposed) _player->mediaPlayer->setPosition(0);
  });
  _player->Load(_viewModel->VideoInfo());
}

OnboardingVideo::~OnboardingVideo() {
  _thumbnailPlays = false;  // the stop below is no end to start over from
  _propertyChanged.Reset();
  _closing.Reset();
  _seekToBeginning.Reset();
  _unavailable.Reset();
  disconnect(_mutedChanged);
  disconnect(_volumeChanged);
  _player->mediaPlayer->stop();
}

void OnboardingVideo::OnAddedToParent() {
  // A video that cannot play is shown at once as its thumbnail, not as a dark page with a notice.
  if (_player->IsUnavailable() && _viewModel && _viewModel->IsMaximized()) _viewModel->SetIsMaximized(false);
  NonModalContent::OnAddedToParent();
  HandleIsMaximizedChanged(0);
  if (!_isMediaPlayerDisposed) Play();
}

void OnboardingVideo::HandleIsMaximizedChanged(int durationMs) {
  const bool maximized = _viewModel && _viewModel->IsMaximized();
  UpdateState(durationMs, maximized);
  _player->Playback().SetSubtitleVisibility(maximized);
}

void OnboardingVideo::ToggleMaximizedState() {
  if (_viewModel) _viewModel->SetIsMaximized(!_viewModel->IsMaximized());
}

void OnboardingVideo::OnViewModelPropertyChanged(const std::string& name) {
  if (name == "VideoInfo") {
    if (!_isMediaPlayerDisposed) _player->Load(_viewModel->VideoInfo());
  } else if (name == "IsMaximized") {
    HandleIsMaximizedChanged(kDefaultMaximizeAnimationDurationMs);
  }
}

void OnboardingVideo::Play() {
  if (!_player->IsUnavailable()) _player->mediaPlayer->play();
}

void OnboardingVideo::ApplyUserSound() {
  _player->audioOutput->setMuted(VideoPlayerViewModel::IsMutedByUser());
  _player->audioOutput->setVolume(static_cast<float>(VideoPlayerViewModel::Volume()));
}

void OnboardingVideo::PreMaximizeAction() {
  _thumbnailPlays = false;
  if (_isMediaPlayerDisposed) return;
  _lastPlaybackState = _player->mediaPlayer->playbackState();
  _player->mediaPlayer->pause();
  _player->audioOutput->setMuted(true);
}

void OnboardingVideo::PostMaximizeAction() {
  if (!_isMediaPlayerDisposed) {
    if (_autoExitingMaximized || _lastPlaybackState == QMediaPlayer::PlayingState) Play();
    ApplyUserSound();
    disconnect(_mutedChanged);
    disconnect(_volumeChanged);
    // What the user picks here is what the next maximized video starts with.
    _mutedChanged = connect(_player->audioOutput, &QAudioOutput::mutedChanged, this,
                            [](bool muted) { VideoPlayerViewModel::SetIsMutedByUser(muted); });
    _volumeChanged = connect(_player->audioOutput, &QAudioOutput::volumeChanged, this,
                             [](float volume) { VideoPlayerViewModel::SetVolume(volume); });
    _player->mediaPlayer->setLoops(1);
    _player->transportControls->show();
  }
  _autoExitingMaximized = false;
  if (_onEnterFullscreen) _onEnterFullscreen();
}

void OnboardingVideo::PreMinimizeAction() {
  if (!_isMediaPlayerDisposed) {
    disconnect(_mutedChanged);
    disconnect(_volumeChanged);
    _lastPlaybackState = _player->mediaPlayer->playbackState();
    _player->mediaPlayer->pause();
    _player->audioOutput->setMuted(true);
    _player->transportControls->hide();
  }
  if (_onLeftFullscreen) _onLeftFullscreen();
}

void OnboardingVideo::PostMinimizeAction() {
  if (!_isMediaPlayerDisposed) {
    // An ended video is at its end: the thumbnail starts it over. It loops before it plays: the
    // seek to the start lands later, and a play from the end with one loop would stop at once.
    _player->audioOutput->setMuted(true);
    _player->mediaPlayer->setLoops(QMediaPlayer::Infinite);
    if (_player->mediaPlayer->mediaStatus() == QMediaPlayer::EndOfMedia) _player->mediaPlayer->setPosition(0);
    _thumbnailPlays = _autoExitingMaximized || _lastPlaybackState == QMediaPlayer::PlayingState;
    if (_thumbnailPlays) Play();
  }
  _autoExitingMaximized = false;
}

void OnboardingVideo::AutoExitMaximized() {
  // Not from inside the player's own notification.
  std::weak_ptr<bool> alive = _alive;
  QTimer::singleShot(0, this, [this, alive] {
    if (!alive.lock() || !_viewModel || !_viewModel->IsMaximized()) return;
    _autoExitingMaximized = true;
    _viewModel->SetIsMaximized(false);
  });
}

void OnboardingVideo::OnClosingVideo() {
  _thumbnailPlays = false;
  if (_isMediaPlayerDisposed) return;
  disconnect(_mutedChanged);
  disconnect(_volumeChanged);
  _player->mediaPlayer->stop();
  _player->Playback().SetMediaPlayerSource(std::nullopt);
  _isMediaPlayerDisposed = true;
}

bool OnboardingVideo::eventFilter(QObject* watched, QEvent* event) {
  if (watched != _containerParent && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    ToggleMaximizedState();
    return true;
  }
  return MaximizableNonModalContent::eventFilter(watched, event);
}

void OnboardingVideo::showEvent(QShowEvent* event) {
  MaximizableNonModalContent::showEvent(event);
  // Back on screen after being hidden: it carries on as it was.
  if (_wasShown && !_isMediaPlayerDisposed && _lastPlaybackState == QMediaPlayer::PlayingState &&
      CurrentState() == State::Maximized) {
    Play();
    ApplyUserSound();
  }
  _wasShown = true;
}

Layout::NonModalContent* OnboardingVideoGenerator::CreateContent(const std::shared_ptr<Layout::INonModalViewModel>& viewModel) {
  return new OnboardingVideo(std::dynamic_pointer_cast<OnboardingVideoPlayerViewModel>(viewModel));
}

}  // namespace Korvane::NonModals
