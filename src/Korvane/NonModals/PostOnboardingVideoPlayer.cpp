#include "Korvane/NonModals/PostOnboardingVideoPlayer.h"

#include <filesystem>

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QVBoxLayout>

#include "Platform.UI/QtDispatcher.h"
#include "UI.Controls/VideoPlaybackHelper.h"
#include "UI.Controls/Video/VideoPlayerControls.h"
#include "UI.Controls/Video/VideoPlayerWithCustomSubtitle.h"

namespace Korvane::NonModals {

using UI::Controls::Video::EnumMaximizedModeBehavior;
using UI::Controls::Video::VideoPlayerControls;
using UI::Controls::Video::VideoPlayerWithCustomSubtitle;

namespace {

constexpr QSize kPanelSize(480, 270);

}  // namespace

PostOnboardingVideoPlayer::PostOnboardingVideoPlayer(std::shared_ptr<Overlay::PostOnboardingVideoPlayerViewModel> viewModel,
                                                     QWidget* parent)
    : NonModalContent(parent),
      videoPlayer(new VideoPlayerWithCustomSubtitle(this)),
      transportControls(new VideoPlayerControls(EnumMaximizedModeBehavior::FullWindow)),
      _viewModel(std::move(viewModel)),
      _mediaPlayer(new QMediaPlayer(this)),
      _audioOutput(new QAudioOutput(this)) {
  setObjectName("PostOnboardingVideoPlayer");
  SetHasShadow(true);
  SetIsDraggable(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(videoPlayer);
  videoPlayer->setFixedSize(kPanelSize);
  transportControls->SetCanClose(_viewModel && _viewModel->CanUserClose());
  videoPlayer->SetTransportControls(transportControls);
  videoPlayer->ApplyTemplate();
  videoPlayer->SetCanManipulate(_viewModel && _viewModel->CanManipulate());
  videoPlayer->SetSubtitlePlacement(UI::Controls::Video::SubtitlePlacement::Bottom);
  _mediaPlayer->setAudioOutput(_audioOutput);
  videoPlayer->SetMediaPlayer(_mediaPlayer);
  transportControls->SetMediaPlayer(_mediaPlayer);

  _playback = std::make_unique<UI::Controls::VideoPlaybackHelper>(_mediaPlayer, std::make_shared<Platform::UI::QtDispatcher>(),
                                                                  videoPlayer->SubtitleControl());
  connect(_mediaPlayer, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
    if (status == QMediaPlayer::LoadedMedia) OnMediaLoaded();
  });
  connect(_mediaPlayer, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
    if (state != QMediaPlayer::PausedState || !_viewModel) return;
    StoreProgress();
    _viewModel->VideoPaused();
  });
  transportControls->CloseRequested.Add([this](VideoPlayerControls*) {
    if (!_viewModel || _closed) return;
    _closed = true;
    StoreProgress();
    _viewModel->CloseVideo();
  });
  if (_viewModel && _viewModel->VideoInfo()) {
    try {
      _playback->SetMediaPlayerSource(_viewModel->VideoInfo());
    } catch (const std::filesystem::filesystem_error&) {
      // Without its subtitle folder the video is not shown; the panel stays empty and closable.
    }
  }
}

PostOnboardingVideoPlayer::~PostOnboardingVideoPlayer() {
  // The panel may go without its close button (the page leaves): the place reached is kept.
  if (!_closed) StoreProgress();
  _mediaPlayer->stop();
}

void PostOnboardingVideoPlayer::OnMediaLoaded() {
  if (_started || !_viewModel) return;
  _started = true;
  const qint64 duration = _mediaPlayer->duration();
  const double fraction = std::clamp(_viewModel->VideoWatchPercentage(), 0.0, 1.0);
  // A video watched to its end starts again from the beginning.
  if (duration > 0 && fraction < 1.0) _mediaPlayer->setPosition(static_cast<qint64>(fraction * duration));
  _mediaPlayer->play();
}

void PostOnboardingVideoPlayer::StoreProgress() {
  if (!_viewModel || !_started) return;
  const qint64 duration = _mediaPlayer->duration();
  if (duration <= 0) return;
  _viewModel->SetVideoWatchPercentage(std::clamp(double(_mediaPlayer->position()) / double(duration), 0.0, 1.0));
}

Layout::NonModalContent* PostOnboardingVideoPlayerGenerator::CreateContent(
    const std::shared_ptr<Layout::INonModalViewModel>& viewModel) {
  return new PostOnboardingVideoPlayer(std::dynamic_pointer_cast<Overlay::PostOnboardingVideoPlayerViewModel>(viewModel));
}

}  // namespace Korvane::NonModals
