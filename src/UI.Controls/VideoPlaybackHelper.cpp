/*
 * Plays one video at a time on a borrowed media player and keeps a subtitle control in step with
 * it. Setting a source loads the subtitle tracks first and then hands the player its address; once
 * the media reports itself loaded, the audio and subtitle tracks are chosen by the application's
 * language. From then on position changes pick the current cue, and its text is sent only when the
 * cue differs from the last one. Text and visibility reach the control through the dispatcher, so
 * they take effect when the posted work runs.
 */
#include "UI.Controls/VideoPlaybackHelper.h"

#include <QLocale>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QUrl>

#include "AppLogic/Foundation/ApplicationLanguages.h"
#include "Platform.UI/PackagedAssets.h"
#include "UI.Controls/SubtitleControl.h"

namespace Korvane::UI::Controls {

namespace {

// Gives the code that track choice compares, such as "de" for QLocale::German, or an empty string
// when the track names no particular language.
std::string LanguageOf(const QMediaMetaData& track) {
  const QVariant value = track.value(QMediaMetaData::Language);
  if (!value.isValid()) return {};
  const auto language = value.value<QLocale::Language>();
  if (language == QLocale::AnyLanguage || language == QLocale::C) return {};
  return QLocale::languageToCode(language).toStdString();
}

}  // namespace

VideoPlaybackHelper::VideoPlaybackHelper(QMediaPlayer* videoPlayer, std::shared_ptr<IDispatcher> playerDispatcher,
                                         SubtitleControl* subtitleControl)
    : _videoPlayer(videoPlayer),
      _videoPlayerDispatcher(playerDispatcher ? std::move(playerDispatcher) : Dispatcher::Current()),
      _subtitleControl(subtitleControl) {}

VideoPlaybackHelper::~VideoPlaybackHelper() {
  disconnect(_mediaOpened);
  disconnect(_mediaFailed);
  disconnect(_positionChanged);
}

std::optional<std::filesystem::path> VideoPlaybackHelper::LocalPath(const std::string& uri) {
  if (uri.empty()) return std::nullopt;
  if (uri.starts_with(Platform::UI::PackagedAssets::kScheme)) {
    auto path = Platform::UI::PackagedAssets::Resolve(uri);
    return path.empty() ? std::nullopt : std::optional(path);
  }
  const QUrl url(QString::fromStdString(uri));
  if (url.isLocalFile()) return std::filesystem::path(url.toLocalFile().toStdString());
  if (url.scheme().isEmpty()) return std::filesystem::path(uri);
  return std::nullopt;
}

void VideoPlaybackHelper::SetMediaPlayerSource(const std::optional<Foundation::VideoInfo>& videoInfo) {
  // The old handlers go before the source is emptied, so status changes caused by the clearing
  // cannot restart or stop subtitles.
  disconnect(_mediaOpened);
  disconnect(_mediaFailed);
  if (!_videoPlayer) return;
  if (!_videoPlayer->source().isEmpty()) {
    _videoPlayer->pause();
    disconnect(_positionChanged);
    _videoPlayer->setSource(QUrl());
    _subtitleTracks.clear();
    _activeCue = -1;
    SetSubtitleText({});
  }
  if (!videoInfo || videoInfo->VideoUri().empty()) return;

  // A subtitle folder that is missing or cannot be read is the caller's to handle: the player is
  // then left without a new source.
  std::vector<App::SubtitleTrack> tracks;
  if (auto folder = LocalPath(videoInfo->SubtitleFolderUri())) tracks = App::LoadSubtitleTracks(*folder);
  _subtitleTracks = std::move(tracks);

  // Connected before setSource below, so that no status reported while the source is being set is
  // missed.
  _mediaOpened = connect(_videoPlayer, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
    if (status == QMediaPlayer::LoadedMedia && _videoPlayer->error() == QMediaPlayer::NoError) SetAudioAndSubtitleTrack();
    if (status == QMediaPlayer::InvalidMedia) StopSubtitles();
  });
  _mediaFailed = connect(_videoPlayer, &QMediaPlayer::errorOccurred, this, [this] { StopSubtitles(); });
  _subtitleTrackIndex = -1;
  _audioTrackIndex = 0;
  const auto video = LocalPath(videoInfo->VideoUri());
  _videoPlayer->setSource(video ? QUrl::fromLocalFile(QString::fromStdString(video->string()))
                                : QUrl(QString::fromStdString(videoInfo->VideoUri())));
}

void VideoPlaybackHelper::SetSubtitleVisibility(bool visible) {
  _subtitlesShown = visible;
  // The lambda holds its own QPointer and tests it when it runs, since the control may be
  // destroyed between posting and running.
  _videoPlayerDispatcher->Post([control = _subtitleControl, visible] {
    if (control) control->setVisible(visible);
  });
}

void VideoPlaybackHelper::SetAudioAndSubtitleTrack() {
  if (!_videoPlayer) return;
  const std::string language = Foundation::ApplicationLanguages::PrimaryLanguageOverride();

  std::vector<std::string> audioLanguages;
  for (const QMediaMetaData& track : _videoPlayer->audioTracks()) audioLanguages.push_back(LanguageOf(track));
  _audioTrackIndex = App::ChooseTrackIndex(audioLanguages, language);

  std::vector<std::string> labels;
  for (const auto& track : _subtitleTracks) labels.push_back(track.label);
  _subtitleTrackIndex = App::ChooseTrackIndex(labels, language);

  if (_audioTrackIndex != -1 && !audioLanguages.empty()) _videoPlayer->setActiveAudioTrack(_audioTrackIndex);

  // Media can report itself loaded more than once; without this each report would add another
  // connection.
  disconnect(_positionChanged);
  _activeCue = -1;
  if (_subtitleTrackIndex != -1)
    _positionChanged = connect(_videoPlayer, &QMediaPlayer::positionChanged, this, &VideoPlaybackHelper::OnPositionChanged);
  // A video loaded (again) shows its subtitles as last asked: a muted thumbnail's stay hidden.
  SetSubtitleVisibility(_subtitlesShown);
  // A paused video may send no position change, so the cue at the current position is shown at
  // once.
  if (_subtitleTrackIndex != -1) OnPositionChanged(_videoPlayer->position());
}

void VideoPlaybackHelper::OnPositionChanged(qint64 positionMs) {
  // Clearing the source empties the tracks but leaves the index as it was, so the index is checked
  // against the list here.
  if (_subtitleTrackIndex < 0 || _subtitleTrackIndex >= static_cast<int>(_subtitleTracks.size())) return;
  const auto& cues = _subtitleTracks[_subtitleTrackIndex].cues;
  const int cue = App::ActiveCueIndex(cues, positionMs);
  if (cue == _activeCue) return;
  _activeCue = cue;
  // Leaving a cue empties the line; entering one shows its lines.
  SetSubtitleText(cue == -1 ? std::string() : App::CueText(cues[cue].lines));
}

void VideoPlaybackHelper::StopSubtitles() {
  // Media that cannot play shows no subtitles either.
  disconnect(_positionChanged);
  _subtitleTrackIndex = -1;
  _activeCue = -1;
  SetSubtitleText({});
}

void VideoPlaybackHelper::SetSubtitleText(std::string text) {
  _videoPlayerDispatcher->Post([control = _subtitleControl, text = std::move(text)] {
    if (control) control->SetText(text);
  });
}

}  // namespace Korvane::UI::Controls
