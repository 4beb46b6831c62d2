#pragma once

#include <memory>
#include <string>

#include "AppLogic/Layout/INonModalViewModel.h"
#include "AppLogic/Preferences/ILocalApplicationSettings.h"
#include "Core/Event.h"

namespace Korvane::Overlay {

// The tutorial video panel's view model. This starting form picks the video and keeps its watched
// fraction; the player's addresses, pausing and its analytics come with the video player view model.
class PostOnboardingVideoPlayerViewModel : public Layout::INonModalViewModel {
public:
  static constexpr const char* kProgressKeyPrefix = "postOnboardingTutorialProgress.";
  static constexpr const char* kSettingsContainerName = "tutorialProgress";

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

  // Raise it to close the video's panel.
  Event<> IsClosingVideo;

private:
  std::string _currentProgressKey;
  std::string _videoBeingPlayed;
};

}  // namespace Korvane::Overlay
