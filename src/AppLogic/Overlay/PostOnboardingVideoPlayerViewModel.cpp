/*
 * Plays the tutorial video that suits the last used pointer and reports how much of it was
 * watched. The constructor fixes the video and the settings key for its progress. The view stores
 * the watched fraction under that key, and closing or pausing reads it back for the analytics
 * event, so only a fraction stored beforehand is reported.
 */
#include "AppLogic/Overlay/PostOnboardingVideoPlayerViewModel.h"

#include <cmath>

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Analytics/AppEvents.h"
#include "AppLogic/Input/KeyboardAndPointerInputDetector.h"
#include "AppLogic/Preferences/LocalApplicationSettings.h"

namespace Korvane::Overlay {

// VideoToPlay is called twice because _currentProgressKey is declared, and so initialised, before
// _videoBeingPlayed, which can't be read yet.
PostOnboardingVideoPlayerViewModel::PostOnboardingVideoPlayerViewModel()
    : VideoPlayerViewModel(true), _currentProgressKey(kProgressKeyPrefix + VideoToPlay()), _videoBeingPlayed(VideoToPlay()) {
  const std::string folder = kVideoFolderPrefix + _videoBeingPlayed + "/";
  SetVideoInfo(Foundation::VideoInfo(folder + "video.mp4", folder));
  SetCanManipulate(true);
  SetCanUserClose(true);
}

std::string PostOnboardingVideoPlayerViewModel::VideoToPlay() {
  switch (Input::KeyboardAndPointerInputDetector::Instance().LastUsedPointerType()) {
    case ModelCore::InputType::Pencil:
    case ModelCore::InputType::Touch:
      return "BracketMount";
    default:
      return "BracketMountWithMouse";
  }
}

std::shared_ptr<Preferences::ILocalApplicationSettings> PostOnboardingVideoPlayerViewModel::LocalSettings() {
  return std::make_shared<Preferences::LocalApplicationSettings>(kSettingsContainerName);
}

double PostOnboardingVideoPlayerViewModel::VideoWatchPercentage() const {
  return Platform::AppModel::ValueAs<double>(LocalSettings()->Item(_currentProgressKey)).value_or(0.0);
}

void PostOnboardingVideoPlayerViewModel::SetVideoWatchPercentage(double value) {
  LocalSettings()->SetItem(_currentProgressKey, value);
}

void PostOnboardingVideoPlayerViewModel::CloseVideo() {
  // The event comes first; the fraction is read from the settings only afterwards.
  IsClosingVideo.Raise();
  TrackWatched(true);
}

void PostOnboardingVideoPlayerViewModel::VideoPaused() { TrackWatched(false); }

void PostOnboardingVideoPlayerViewModel::TrackWatched(bool closed) const {
  using Watched = Analytics::PostOnboardingVideoPartWatched;
  // Whole percent, cut and not rounded: a stored 0.756 is sent as 75.
  Analytics::AnalyticsHelper::TrackEvent(Watched(closed ? Watched::Action::Closed : Watched::Action::Paused, false, 1,
                                                 _videoBeingPlayed, std::trunc(VideoWatchPercentage() * 100)));
}

}  // namespace Korvane::Overlay
