#pragma once

#include <functional>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QWidget>

#include "Core/Event.h"

class QMediaPlayer;

namespace Korvane::UI::Controls::Video {

enum class EnumMaximizedModeBehavior { FullWindow = 0, FullScreen = 1 };

// The video player's transport bar, always shown and compact: play and pause, position, volume,
// maximize, and a close button in the top corner when CanClose. Its parts are built on the first
// polish; CanClose is read then, once.
class VideoPlayerControls : public QWidget {
  Q_OBJECT
public:
  explicit VideoPlayerControls(EnumMaximizedModeBehavior maximizedModeBehavior, QWidget* parent = nullptr);

  EnumMaximizedModeBehavior MaximizeModeBehavior() const { return _maximizeModeBehavior; }
  bool CanClose() const { return _canClose; }
  void SetCanClose(bool value) { _canClose = value; }
  // Builds the parts now (the player does, when it builds its own).
  void ApplyTemplate();
  bool IsTemplateApplied() const { return _templateApplied; }

  void SetMediaPlayer(QMediaPlayer* player);
  // The player's own full-window switch, run by FullWindowButton.
  std::function<void()> ToggleFullWindow;

  Event<VideoPlayerControls*> MaximizeClicked;
  Event<VideoPlayerControls*> CloseRequested;
  Event<> Showing;

  QWidget* CloseButtonGrid = nullptr;
  QPushButton* CloseButton = nullptr;
  QWidget* RootGrid = nullptr;
  QWidget* MediaControlsCommandBar = nullptr;
  QPushButton* PlayPauseButton = nullptr;
  QSlider* ProgressSlider = nullptr;
  QLabel* TimeText = nullptr;
  QPushButton* VolumeMuteButton = nullptr;
  QPushButton* FullWindowButton = nullptr;
  QPushButton* MaximizeButton = nullptr;

protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void UpdatePlayState();
  void UpdatePosition();

  EnumMaximizedModeBehavior _maximizeModeBehavior;
  bool _templateApplied = false;
  bool _canClose = false;
  QPointer<QMediaPlayer> _player;
};

}  // namespace Korvane::UI::Controls::Video
