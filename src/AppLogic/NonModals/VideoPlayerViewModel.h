#pragma once

#include <optional>

#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Foundation/VideoInfo.h"
#include "AppLogic/Layout/INonModalViewModel.h"
#include "Core/Event.h"

namespace Korvane::NonModals {

// The base of the video panels' view models: the members the panels' owners set and the closing
// event.
class VideoPlayerViewModel : public Foundation::BindableBase, public Layout::INonModalViewModel {
public:
  explicit VideoPlayerViewModel(bool controlsAlwaysVisible) : _controlsAlwaysVisible(controlsAlwaysVisible) {}

  bool ControlsAlwaysVisible() const { return _controlsAlwaysVisible; }
  // Plain: no change notification.
  bool CanUserClose() const { return _canUserClose; }
  void SetCanUserClose(bool value) { _canUserClose = value; }
  bool CanManipulate() const { return _canManipulate; }
  void SetCanManipulate(bool value) { SetProperty(_canManipulate, value, "CanManipulate"); }
  bool IsMuted() const { return _isMuted; }
  void SetIsMuted(bool value) { SetProperty(_isMuted, value, "IsMuted"); }
  const std::optional<Foundation::VideoInfo>& VideoInfo() const { return _videoInfo; }
  void SetVideoInfo(Foundation::VideoInfo value) {
    _videoInfo = std::move(value);
    OnPropertyChanged("VideoInfo");
  }

  // The player's close action.
  virtual void CloseVideo() { IsClosingVideo.Raise(); }

  // The panel is to go.
  Event<> IsClosingVideo;

private:
  bool _controlsAlwaysVisible;
  bool _canUserClose = false;
  bool _canManipulate = false;
  bool _isMuted = false;
  std::optional<Foundation::VideoInfo> _videoInfo;
};

}  // namespace Korvane::NonModals
