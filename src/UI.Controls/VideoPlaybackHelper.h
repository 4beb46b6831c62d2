#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include "AppLogic/App/SubtitleTracks.h"
#include "AppLogic/Foundation/VideoInfo.h"
#include "Core/Dispatcher.h"

class QMediaPlayer;

namespace Korvane::UI::Controls {

class SubtitleControl;

// Plays a tutorial video on a media player and shows its subtitles, in the application's
// language where a track has it and in English otherwise, in a subtitle control. It owns
// neither the player nor the control.
class VideoPlaybackHelper : public QObject {
  Q_OBJECT
public:
  VideoPlaybackHelper(QMediaPlayer* videoPlayer, std::shared_ptr<IDispatcher> playerDispatcher,
                      SubtitleControl* subtitleControl);
  ~VideoPlaybackHelper() override;

  // Replaces what the player plays; none clears it. A video that is missing or cannot be read
  // leaves the player without a picture. A subtitle folder that is missing or cannot be read throws
  // std::filesystem::filesystem_error, and the player keeps no source.
  void SetMediaPlayerSource(const std::optional<Foundation::VideoInfo>& videoInfo);
  void SetSubtitleVisibility(bool visible);

  int AudioTrackIndex() const { return _audioTrackIndex; }
  int SubtitleTrackIndex() const { return _subtitleTrackIndex; }
  const std::vector<App::SubtitleTrack>& SubtitleTracks() const { return _subtitleTracks; }

  // The local file an address names: a packaged "ms-appx:///Assets/" address, a file URL or a path.
  static std::optional<std::filesystem::path> LocalPath(const std::string& uri);

private:
  void SetAudioAndSubtitleTrack();
  void OnPositionChanged(qint64 positionMs);
  void StopSubtitles();
  void SetSubtitleText(std::string text);

  QPointer<QMediaPlayer> _videoPlayer;
  std::shared_ptr<IDispatcher> _videoPlayerDispatcher;
  int _audioTrackIndex = 0;
  int _subtitleTrackIndex = -1;
  bool _subtitlesShown = true;
  QPointer<SubtitleControl> _subtitleControl;
  std::vector<App::SubtitleTrack> _subtitleTracks;
  int _activeCue = -1;
  QMetaObject::Connection _mediaOpened;
  QMetaObject::Connection _mediaFailed;
  QMetaObject::Connection _positionChanged;
};

}  // namespace Korvane::UI::Controls
