#pragma once

#include <optional>

#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Foundation/VideoInfo.h"
#include "AppLogic/Layout/INonModalViewModel.h"
#include "Core/Event.h"

namespace Korvane::NonModals {

// The base of the video panels' view models: the members the panels' owners set, the closing
// event, and the sound the user last chose on any video panel while the application runs.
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

  // Process-wide and not stored: a panel maximized later starts with the user's last choice.
  static bool IsMutedByUser() { return _isMutedByUser; }
  static void SetIsMutedByUser(bool value) { _isMutedByUser = value; }
  static double Volume() { return _volume; }
  static void SetVolume(double value) { _volume = value; }

  // The player's close action.
  virtual void CloseVideo() { IsClosingVideo.Raise(); }

  // The panel is to go.
  Event<> IsClosingVideo;

private:
  inline static bool _isMutedByUser = false;
  inline static double _volume = 1.0;
  bool _controlsAlwaysVisible;
  bool _canUserClose = false;
  bool _canManipulate = false;
  bool _isMuted = false;
  std::optional<Foundation::VideoInfo> _videoInfo;
};

}  // namespace Korvane::NonModals
