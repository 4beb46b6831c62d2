#pragma once

#include <memory>
#include <string>

#include "AppLogic/NonModals/VideoPlayerViewModel.h"
#include "AppLogic/Preferences/ILocalApplicationSettings.h"

namespace Korvane::Overlay {

// The tutorial video panel after onboarding: the video for the pointer kind last used, its watched
// fraction kept across runs so that playback resumes, closing and pausing reported to analytics.
class PostOnboardingVideoPlayerViewModel : public NonModals::VideoPlayerViewModel {
public:
  static constexpr const char* kProgressKeyPrefix = "postOnboardingTutorialProgress.";
  static constexpr const char* kSettingsContainerName = "tutorialProgress";
  static constexpr const char* kVideoFolderPrefix = "ms-appx:///Assets/Tutorials/";

  PostOnboardingVideoPlayerViewModel();

  // The video for the pointer kind last used: with the mouse or keyboard, the mouse version.
  static std::string VideoToPlay();
  // The "tutorialProgress" container of the local settings.
  static std::shared_ptr<Preferences::ILocalApplicationSettings> LocalSettings();

  const std::string& CurrentProgressKey() const { return _currentProgressKey; }
  const std::string& VideoBeingPlayed() const { return _videoBeingPlayed; }
  // 0 to 1; a missing or non-double value reads 0.
  double VideoWatchPercentage() const;
  void SetVideoWatchPercentage(double value);

  // Closes the panel, then reports the fraction watched.
  void CloseVideo() override;
  void VideoPaused();

private:
  void TrackWatched(bool closed) const;

  std::string _currentProgressKey;
  std::string _videoBeingPlayed;
};

}  // namespace Korvane::Overlay
