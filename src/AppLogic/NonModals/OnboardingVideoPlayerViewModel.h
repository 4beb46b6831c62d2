#pragma once

#include "AppLogic/NonModals/VideoPlayerViewModel.h"

namespace Korvane::NonModals {

// The tutorial's video panel: maximised it plays aloud, minimised it plays muted.
class OnboardingVideoPlayerViewModel : public VideoPlayerViewModel {
public:
  explicit OnboardingVideoPlayerViewModel(Foundation::VideoInfo videoInfo) : VideoPlayerViewModel(false) {
    SetVideoInfo(std::move(videoInfo));
  }

  bool IsMaximized() const { return _isMaximized; }
  void SetIsMaximized(bool value) {
    SetProperty(_isMaximized, value, "IsMaximized");
    SetIsMuted(!value);
  }
  void SeekToBeginning() { DidSeekToBeginning.Raise(); }

  Event<> DidSeekToBeginning;

private:
  bool _isMaximized = false;
};

}  // namespace Korvane::NonModals
