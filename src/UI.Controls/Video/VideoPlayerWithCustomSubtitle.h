#pragma once

#include <array>

#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QVideoSink>
#include <QWidget>

#include "Core/Event.h"

class QGridLayout;
class QMediaPlayer;

namespace Korvane::UI::Controls {
class SubtitleControl;
}

namespace Korvane::UI::Controls::Video {

class VideoPlayerControls;

enum class EnumManipulationDirection {
  None = 0,
  Right = 1,
  TopRight = 2,
  Top = 3,
  TopLeft = 4,
  Left = 5,
  BottomLeft = 6,
  Bottom = 7,
  BottomRight = 8
};

enum class SubtitlePlacement { Top, Center, Bottom, Stretch };

struct ManipulationAreaEventArgs {
  QPointF position;  // the pointer, in the player
};

// Draws the frames of a video sink, kept to the picture's proportions on black.
class VideoSurface : public QWidget {
  Q_OBJECT
public:
  explicit VideoSurface(QWidget* parent = nullptr);
  QVideoSink* Sink() { return &_sink; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QVideoSink _sink;
  QImage _frame;
};

// A video with the application's own subtitle line and eight hit areas along its edges and
// corners that tell which edge the pointer is over, so a floating panel can move and resize it.
// Its parts ("LayoutRoot", "subtitleControl", the hit areas) are built on the first polish.
class VideoPlayerWithCustomSubtitle : public QWidget {
  Q_OBJECT
public:
  static constexpr int kHitAreaThickness = 8;
  static constexpr int kSubtitleLift = 55;
  static constexpr int kShadowRoom = 12;

  explicit VideoPlayerWithCustomSubtitle(QWidget* parent = nullptr);
  ~VideoPlayerWithCustomSubtitle() override;

  // The controls are shown over the picture's bottom; the player takes them.
  void SetTransportControls(VideoPlayerControls* controls);
  VideoPlayerControls* TransportControls() const { return _transportControls; }
  // Plays into this player, then adds the shared shadow.
  void SetMediaPlayer(QMediaPlayer* player);
  void AddShadow();
  void RemoveShadow();
  void Cleanup() { RemoveShadow(); }
  void ApplyTemplate();

  bool CanManipulate() const { return _canManipulate; }
  void SetCanManipulate(bool value);
  Video::SubtitlePlacement SubtitlePlacement() const { return _subtitlePlacement; }
  void SetSubtitlePlacement(Video::SubtitlePlacement value);
  void UpdateSubtitleLayout();
  void UpdateEdgeManipulation();

  // The picture covers the window's content while in full window.
  bool IsFullWindow() const { return _isFullWindow; }
  void SetIsFullWindow(bool value);

  EnumManipulationDirection ManipulationDirection() const { return _manipulationDirection; }
  Controls::SubtitleControl* SubtitleControl() const { return _subtitleControl; }
  QWidget* LayoutRoot() const { return _layoutRoot; }
  // The subtitle's lift above the transport controls (y negative).
  QPoint SubtitleTranslation() const { return _subtitleTranslation; }
  int SubtitleRowSpan() const;
  Qt::Alignment SubtitleAlignment() const;
  const std::array<QWidget*, 8>& HitAreas() const { return _hitAreas; }

  Event<VideoPlayerWithCustomSubtitle*, const ManipulationAreaEventArgs&> EnteredManipulationArea;
  Event<VideoPlayerWithCustomSubtitle*, const ManipulationAreaEventArgs&> ExitedManipulationArea;

protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void PlaceHitAreas();
  void PlaceFullWindow();
  void SetSubtitleTranslation(QPoint value);
  void OnEntered(QWidget* area, QPointF position);
  void OnExited(QPointF position);

  bool _canManipulate = false;
  Video::SubtitlePlacement _subtitlePlacement = Video::SubtitlePlacement::Top;
  std::array<QWidget*, 8> _hitAreas{};  // Top, Bottom, Right, Left, TL, TR, BL, BR
  EnumManipulationDirection _manipulationDirection = EnumManipulationDirection::None;
  Controls::SubtitleControl* _subtitleControl = nullptr;
  QPointer<QWidget> _layoutRoot;  // in the window while in full window
  QGridLayout* _rootLayout = nullptr;
  VideoSurface* _surface = nullptr;
  QPointer<VideoPlayerControls> _transportControls;
  QPointer<QMediaPlayer> _player;
  Subscription _showing;
  QPoint _subtitleTranslation;
  bool _templateApplied = false;
  bool _isFullWindow = false;
  QPointer<QWidget> _fullWindowHost;
};

}  // namespace Korvane::UI::Controls::Video
