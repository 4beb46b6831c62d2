/*
 * Builds the player widget, its controls, the media player and the sound output, wires them
 * together, and keeps a notice for videos that cannot play. Load checks the video and passes it to
 * the playback helper; media errors arrive later through signals. Both ways end in SetUnavailable,
 * which holds the one flag behind the notice and the Unavailable event.
 */
#include "Korvane/NonModals/VideoPanelPlayer.h"

#include <filesystem>

#include <QAudioOutput>
#include <QEvent>
#include <QLayout>
#include <QMediaPlayer>

#include "Platform.UI/QtDispatcher.h"
#include "Platform.UI/Texts.h"
#include "UI.Controls/VideoPlaybackHelper.h"
#include "UI.Controls/Video/VideoPlayerControls.h"

namespace Korvane::NonModals {

using UI::Controls::Video::EnumMaximizedModeBehavior;
using UI::Controls::Video::VideoPlayerControls;
using UI::Controls::Video::VideoPlayerWithCustomSubtitle;

VideoPanelPlayer::VideoPanelPlayer(QWidget* panel, bool canClose, UI::Controls::Video::SubtitlePlacement subtitlePlacement)
    : QObject(panel),
      videoPlayer(new VideoPlayerWithCustomSubtitle(panel)),
      transportControls(new VideoPlayerControls(EnumMaximizedModeBehavior::FullWindow)),
      mediaPlayer(new QMediaPlayer(this)),
      audioOutput(new QAudioOutput(this)),
      unavailableNotice(new QLabel(videoPlayer)) {
  transportControls->SetCanClose(canClose);
  videoPlayer->SetTransportControls(transportControls);
  videoPlayer->ApplyTemplate();
  videoPlayer->SetSubtitlePlacement(subtitlePlacement);
  mediaPlayer->setAudioOutput(audioOutput);
  videoPlayer->SetMediaPlayer(mediaPlayer);
  transportControls->SetMediaPlayer(mediaPlayer);
  _playback = std::make_unique<UI::Controls::VideoPlaybackHelper>(mediaPlayer, std::make_shared<Platform::UI::QtDispatcher>(),
                                                                  videoPlayer->SubtitleControl());

  unavailableNotice->setObjectName("unavailableNotice");
  unavailableNotice->setText(Platform::UI::Tr("NonModals.Video.unavailable"));
  unavailableNotice->setAlignment(Qt::AlignCenter);
  unavailableNotice->setWordWrap(true);
  // The notice lies over the player, so mouse events have to pass through it to what is below.
  unavailableNotice->setAttribute(Qt::WA_TransparentForMouseEvents);
  unavailableNotice->setStyleSheet("color: rgba(255, 255, 255, 220); background: transparent;");
  unavailableNotice->hide();
  // No layout holds the notice; eventFilter places it whenever the player is resized or shown.
  videoPlayer->installEventFilter(this);

  // One broken video may report both an error and InvalidMedia. SetUnavailable ignores the repeat,
  // so Unavailable is raised once.
  connect(mediaPlayer, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error) {
    if (error != QMediaPlayer::NoError) SetUnavailable(true);
  });
  connect(mediaPlayer, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
    if (status == QMediaPlayer::InvalidMedia) SetUnavailable(true);
  });
}

// Defined here, where VideoPlaybackHelper is a complete type, as the unique_ptr needs for deleting
// it.
VideoPanelPlayer::~VideoPanelPlayer() = default;

bool VideoPanelPlayer::Load(const std::optional<Foundation::VideoInfo>& videoInfo) {
  // Cleared first, so that a second failing video in a row counts as a change and raises
  // Unavailable again.
  SetUnavailable(false);
  bool playable = videoInfo && !videoInfo->VideoUri().empty();
  if (playable) {
    // A packaged or local video that is not there never plays: say so now, not after a black wait.
    const auto path = UI::Controls::VideoPlaybackHelper::LocalPath(videoInfo->VideoUri());
    // With an error code the check does not throw: a path that cannot be read counts as no file. A
    // URI without a local path skips the check.
    std::error_code error;
    if (path && !std::filesystem::is_regular_file(*path, error)) playable = false;
  }
  try {
    _playback->SetMediaPlayerSource(playable ? videoInfo : std::nullopt);
  } catch (const std::filesystem::filesystem_error&) {
    // Without its subtitle folder the video is not loaded.
    playable = false;
  }
  if (!playable) SetUnavailable(true);
  return playable;
}

// Acts on a change only. The flag and the notice are set before the event, so a handler that asks
// IsUnavailable gets true.
void VideoPanelPlayer::SetUnavailable(bool value) {
  if (_unavailable == value) return;
  _unavailable = value;
  unavailableNotice->setVisible(value);
  if (value) {
    unavailableNotice->raise();
    Unavailable.Raise();
  }
}

bool VideoPanelPlayer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == videoPlayer && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
    // Over the picture, inside the room the player keeps for its shadow.
    const QMargins room = videoPlayer->layout() ? videoPlayer->layout()->contentsMargins() : QMargins();
    // A 400 x 300 player with margins of 10 leaves 380 x 280, and the inset of 12 makes the notice
    // 356 x 256.
    unavailableNotice->setGeometry(videoPlayer->rect().marginsRemoved(room).adjusted(12, 12, -12, -12));
    unavailableNotice->raise();
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace Korvane::NonModals
