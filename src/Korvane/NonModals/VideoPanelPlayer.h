#pragma once

#include <memory>
#include <optional>

#include <QLabel>
#include <QObject>

#include "AppLogic/Foundation/VideoInfo.h"
#include "Core/Event.h"
#include "UI.Controls/Video/VideoPlayerControls.h"
#include "UI.Controls/Video/VideoPlayerWithCustomSubtitle.h"

class QAudioOutput;
class QMediaPlayer;

namespace Korvane::UI::Controls {
class VideoPlaybackHelper;
}

namespace Korvane::NonModals {

// What every video panel plays with: the player with its own subtitles and transport bar, the
// media player and its sound, and the helper that loads a tutorial video with its subtitles. A
// video that cannot be played (missing, unreadable, or without its subtitle folder) leaves a notice
// on the picture instead of a black hole. Children of the panel that makes it.
class VideoPanelPlayer : public QObject {
  Q_OBJECT
public:
  VideoPanelPlayer(QWidget* panel, bool canClose, UI::Controls::Video::SubtitlePlacement subtitlePlacement);
  ~VideoPanelPlayer() override;

  // Replaces what is played; false when it cannot be (the notice shows, Unavailable is raised).
  bool Load(const std::optional<Foundation::VideoInfo>& videoInfo);
  bool IsUnavailable() const { return _unavailable; }
  UI::Controls::VideoPlaybackHelper& Playback() const { return *_playback; }

  UI::Controls::Video::VideoPlayerWithCustomSubtitle* const videoPlayer;
  UI::Controls::Video::VideoPlayerControls* const transportControls;
  QMediaPlayer* const mediaPlayer;
  QAudioOutput* const audioOutput;
  QLabel* const unavailableNotice;

  // The video was found unplayable, when loading or later.
  Event<> Unavailable;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void SetUnavailable(bool value);

  std::unique_ptr<UI::Controls::VideoPlaybackHelper> _playback;
  bool _unavailable = false;
};

}  // namespace Korvane::NonModals
