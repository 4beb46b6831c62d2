#include "AppLogic/Overlay/PostOnboardingVideoPlayerViewModel.h"

#include "AppLogic/Input/KeyboardAndPointerInputDetector.h"
#include "AppLogic/Preferences/LocalApplicationSettings.h"

namespace Korvane::Overlay {

PostOnboardingVideoPlayerViewModel::PostOnboardingVideoPlayerViewModel()
    : _currentProgressKey(kProgressKeyPrefix + VideoToPlay()), _videoBeingPlayed(VideoToPlay()) {}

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

}  // namespace Korvane::Overlay
