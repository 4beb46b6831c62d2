#include "Korvane/NonModals/PostOnboardingVideoPlayer.h"

#include <QMediaPlayer>
#include <QVBoxLayout>

#include "UI.Controls/Video/VideoPlayerControls.h"
#include "UI.Controls/Video/VideoPlayerWithCustomSubtitle.h"

namespace Korvane::NonModals {

using UI::Controls::Video::VideoPlayerControls;

namespace {

constexpr QSize kPanelSize(480, 270);

}  // namespace

PostOnboardingVideoPlayer::PostOnboardingVideoPlayer(std::shared_ptr<Overlay::PostOnboardingVideoPlayerViewModel> viewModel,
                                                     QWidget* parent)
    : NonModalContent(parent),
      _viewModel(std::move(viewModel)),
      _player(new VideoPanelPlayer(this, _viewModel && _viewModel->CanUserClose(), UI::Controls::Video::SubtitlePlacement::Bottom)),
      _mediaPlayer(_player->mediaPlayer) {
  videoPlayer = _player->videoPlayer;
  transportControls = _player->transportControls;
  setObjectName("PostOnboardingVideoPlayer");
  SetHasShadow(true);
  SetIsDraggable(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(videoPlayer);
  videoPlayer->setFixedSize(kPanelSize);
  videoPlayer->SetCanManipulate(_viewModel && _viewModel->CanManipulate());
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
  // A video that cannot play leaves its notice; the panel stays closable.
  if (_viewModel) _player->Load(_viewModel->VideoInfo());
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
