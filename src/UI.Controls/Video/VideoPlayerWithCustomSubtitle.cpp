/*
 * Stacks a video surface, a subtitle line and optional transport controls in one grid inside
 * _layoutRoot. Full window mode moves that whole container into the top-level window and back.
 * Eight thin child widgets along the edges and corners report the mouse entering and leaving; the
 * player stores the matching direction and raises events, but does not move or resize itself.
 * ApplyTemplate builds the parts once, on polish or when SetMediaPlayer or SetIsFullWindow needs
 * them, and controls set earlier wait until then.
 */
#include "UI.Controls/Video/VideoPlayerWithCustomSubtitle.h"

#include <QEnterEvent>
#include <QGridLayout>
#include <QMediaPlayer>
#include <QPainter>
#include <QVideoFrame>

#include "Platform.UI/ThemeShadow.h"
#include "UI.Controls/SubtitleControl.h"
#include "UI.Controls/Video/VideoPlayerControls.h"

namespace Korvane::UI::Controls::Video {

namespace {
// The order must match the rectangles in PlaceHitAreas index by index, and the names must match
// those tested in DirectionOf.
constexpr const char* kHitAreaNames[8] = {"TopEdge", "BottomEdge", "RightEdge", "LeftEdge",
                                          "TLCorner", "TRCorner", "BLCorner", "BRCorner"};

// An unknown name leaves the current direction as it is.
EnumManipulationDirection DirectionOf(const QString& name, EnumManipulationDirection current) {
  using D = EnumManipulationDirection;
  if (name == "RightEdge") return D::Right;
  if (name == "TRCorner") return D::TopRight;
  if (name == "TopEdge") return D::Top;
  if (name == "TLCorner") return D::TopLeft;
  if (name == "LeftEdge") return D::Left;
  if (name == "BLCorner") return D::BottomLeft;
  if (name == "BottomEdge") return D::Bottom;
  if (name == "BRCorner") return D::BottomRight;
  return current;
}
}  // namespace

VideoSurface::VideoSurface(QWidget* parent) : QWidget(parent) {
  setObjectName("VideoSurface");
  connect(&_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
    // The frame is converted once, on arrival, so repaints caused by resizing or uncovering reuse
    // the image.
    _frame = frame.toImage();
    update();
  });
}

void VideoSurface::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(12, 12, 12));
  // Before the first frame, or after an empty one, just the dark ground is painted.
  if (_frame.isNull()) return;
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Fits the picture inside the widget and centres it: a 1920x1080 frame in an 800x600 surface
  // becomes 800x450 with a 75 pixel band above and below.
  QSize size = _frame.size().scaled(this->size(), Qt::KeepAspectRatio);
  painter.drawImage(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size), _frame);
}

VideoPlayerWithCustomSubtitle::VideoPlayerWithCustomSubtitle(QWidget* parent) : QWidget(parent) {
  setObjectName("VideoPlayerWithCustomSubtitle");
  setMinimumSize(160, 120);
}

VideoPlayerWithCustomSubtitle::~VideoPlayerWithCustomSubtitle() {
  // The picture may sit in the window while in full window; it belongs to this player.
  if (_isFullWindow && _layoutRoot) delete _layoutRoot;
}

bool VideoPlayerWithCustomSubtitle::event(QEvent* event) {
  if (event->type() == QEvent::Polish) ApplyTemplate();
  return QWidget::event(event);
}

// May be called before the parts exist: the controls are then stored, and ApplyTemplate calls this
// again to place them.
void VideoPlayerWithCustomSubtitle::SetTransportControls(VideoPlayerControls* controls) {
  _transportControls = controls;
  if (!controls) return;
  controls->ToggleFullWindow = [this] { SetIsFullWindow(!_isFullWindow); };
  if (_templateApplied) {
    // Spans both rows, the same cells as the surface, so the controls lie over the picture and not
    // beneath it.
    _rootLayout->addWidget(controls, 0, 0, 2, 1);
    controls->ApplyTemplate();
    controls->SetMediaPlayer(_player);
    // Subscribes the subtitle to the new controls' Showing event and restores the stacking order.
    UpdateSubtitleLayout();
  }
}

void VideoPlayerWithCustomSubtitle::ApplyTemplate() {
  if (_templateApplied) return;
  _layoutRoot = new QWidget(this);
  _layoutRoot->setObjectName("LayoutRoot");
  _rootLayout = new QGridLayout(_layoutRoot);
  _rootLayout->setContentsMargins(0, 0, 0, 0);
  _rootLayout->setRowStretch(0, 1);
  // Row 1 is a strip of at least 48 pixels at the bottom. A subtitle confined to row 0 stays out
  // of it, while the surface covers both rows.
  _rootLayout->setRowMinimumHeight(1, 48);
  _surface = new VideoSurface;
  _rootLayout->addWidget(_surface, 0, 0, 2, 1);
  _subtitleControl = new Controls::SubtitleControl;
  _subtitleControl->setObjectName("subtitleControl");
  _rootLayout->addWidget(_subtitleControl, 0, 0, 1, 1, Qt::AlignTop);
  auto* outer = new QGridLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(_layoutRoot, 0, 0);
  for (int i = 0; i < 8; ++i) {
    // These are children of the player, outside its layout, so PlaceHitAreas has to position them
    // after each resize.
    _hitAreas[std::size_t(i)] = new QWidget(this);
    _hitAreas[std::size_t(i)]->setObjectName(kHitAreaNames[i]);
    _hitAreas[std::size_t(i)]->setAttribute(Qt::WA_Hover);
  }
  // Set before SetTransportControls is called again, since that method places the controls only
  // when the flag is true.
  _templateApplied = true;
  if (_transportControls) SetTransportControls(_transportControls);
  // Hit areas are active only from the next CanManipulate = true on.
  _canManipulate = false;
  UpdateSubtitleLayout();
  UpdateEdgeManipulation();
  PlaceHitAreas();
}

void VideoPlayerWithCustomSubtitle::SetMediaPlayer(QMediaPlayer* player) {
  // The surface must exist before its sink can be handed to the player.
  ApplyTemplate();
  _player = player;
  if (player) player->setVideoSink(_surface->Sink());
  if (_transportControls) _transportControls->SetMediaPlayer(player);
  AddShadow();
}

void VideoPlayerWithCustomSubtitle::AddShadow() {
  if (!_layoutRoot) return;
  // Qt deletes the previous effect when a new one is set, so repeated calls do not pile up
  // shadows.
  _layoutRoot->setGraphicsEffect(Platform::UI::ThemeShadow::Create(_layoutRoot));
  // Room around the picture for the shadow to show in (the edge hit areas lie there too).
  layout()->setContentsMargins(kShadowRoom, kShadowRoom / 2, kShadowRoom, kShadowRoom * 3 / 2);
}

void VideoPlayerWithCustomSubtitle::RemoveShadow() {
  if (!_layoutRoot) return;
  _layoutRoot->setGraphicsEffect(nullptr);
  layout()->setContentsMargins(0, 0, 0, 0);
}

void VideoPlayerWithCustomSubtitle::SetCanManipulate(bool value) {
  if (value == _canManipulate) return;
  _canManipulate = value;
  UpdateEdgeManipulation();
}

void VideoPlayerWithCustomSubtitle::SetSubtitlePlacement(Video::SubtitlePlacement value) {
  _subtitlePlacement = value;
  UpdateSubtitleLayout();
}

// Read back from the layout, so it is the span really in use. It is 0 before the parts are built.
int VideoPlayerWithCustomSubtitle::SubtitleRowSpan() const {
  if (!_subtitleControl) return 0;
  int row, column, rowSpan, columnSpan;
  _rootLayout->getItemPosition(_rootLayout->indexOf(_subtitleControl), &row, &column, &rowSpan, &columnSpan);
  return rowSpan;
}

Qt::Alignment VideoPlayerWithCustomSubtitle::SubtitleAlignment() const {
  if (!_subtitleControl) return {};
  return _rootLayout->itemAt(_rootLayout->indexOf(_subtitleControl))->alignment();
}

void VideoPlayerWithCustomSubtitle::UpdateSubtitleLayout() {
  if (!_subtitleControl) return;
  // A grid item's span cannot be changed in place, so the subtitle is taken out and added again.
  // The raise calls then fix the order from back to front: surface, subtitle, controls.
  auto place = [&](int rowSpan, Qt::Alignment alignment) {
    _rootLayout->removeWidget(_subtitleControl);
    _rootLayout->addWidget(_subtitleControl, 0, 0, rowSpan, 1, alignment | Qt::AlignHCenter);
    _subtitleControl->raise();
    if (_transportControls) _transportControls->raise();
  };
  switch (_subtitlePlacement) {
    case Video::SubtitlePlacement::Top:
    case Video::SubtitlePlacement::Center:
      place(1, _subtitlePlacement == Video::SubtitlePlacement::Top ? Qt::AlignTop : Qt::AlignVCenter);
      // The lift belongs to the bottom placement only.
      _showing.Reset();
      SetSubtitleTranslation({});
      break;
    case Video::SubtitlePlacement::Bottom:
      // Bottom uses both rows and so reaches into the strip where the bar appears, which is why
      // this placement alone needs the lift.
      place(2, Qt::AlignBottom);
      if (_transportControls)
        _showing = _transportControls->Showing.Subscribe([this] { SetSubtitleTranslation({0, -kSubtitleLift}); });
      // Controls that are already visible raised Showing before this subscription, so the lift is
      // applied directly.
      if (_transportControls && _transportControls->isVisible()) SetSubtitleTranslation({0, -kSubtitleLift});
      break;
    case Video::SubtitlePlacement::Stretch: break;
  }
}

void VideoPlayerWithCustomSubtitle::SetSubtitleTranslation(QPoint value) {
  _subtitleTranslation = value;
  // The lift as room below the line.
  QMargins margins = _subtitleControl->contentsMargins();
  // Just y counts, and a negative y moves the line up: -40 gives a bottom margin of 44, and 0
  // gives the resting margin of 4.
  margins.setBottom(4 - value.y());
  _subtitleControl->setContentsMargins(margins);
}

void VideoPlayerWithCustomSubtitle::UpdateEdgeManipulation() {
  if (!_hitAreas[0]) return;
  for (QWidget* area : _hitAreas) {
    area->setVisible(_canManipulate);
    if (_canManipulate) {
      // Installing a filter that is already there does not make it run twice, so this is fine to
      // repeat.
      area->installEventFilter(this);
      // The picture fills the area next to and under the edges, so the hit areas must lie above it
      // to receive the mouse.
      area->raise();
    } else {
      area->removeEventFilter(this);
    }
  }
}

bool VideoPlayerWithCustomSubtitle::eventFilter(QObject* watched, QEvent* event) {
  auto* area = qobject_cast<QWidget*>(watched);
  if (area && std::find(_hitAreas.begin(), _hitAreas.end(), area) != _hitAreas.end()) {
    if (event->type() == QEvent::Enter)
      OnEntered(area, area->mapTo(this, static_cast<QEnterEvent*>(event)->position().toPoint()));
    else if (event->type() == QEvent::Leave)
      OnExited(mapFromGlobal(QCursor::pos()));
  }
  // In full window no layout manages the picture, so it has to follow the window's size from here.
  if (watched == _fullWindowHost && event->type() == QEvent::Resize) PlaceFullWindow();
  return QWidget::eventFilter(watched, event);
}

void VideoPlayerWithCustomSubtitle::OnEntered(QWidget* area, QPointF position) {
  if (_isFullWindow) return;
  // Stored before the event is raised, so listeners can already read the new direction.
  _manipulationDirection = DirectionOf(area->objectName(), _manipulationDirection);
  EnteredManipulationArea(this, ManipulationAreaEventArgs{position});
}

void VideoPlayerWithCustomSubtitle::OnExited(QPointF position) {
  // Cleared in full window too, where the event itself is withheld, so no old direction is left
  // behind.
  _manipulationDirection = EnumManipulationDirection::None;
  if (!_isFullWindow) ExitedManipulationArea(this, ManipulationAreaEventArgs{position});
}

void VideoPlayerWithCustomSubtitle::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceHitAreas();
}

void VideoPlayerWithCustomSubtitle::PlaceHitAreas() {
  if (!_hitAreas[0]) return;
  // Corners are squares of twice the thickness, and the edges fill the gaps between them. With t =
  // 8 in a 400x300 player, c is 16, TopEdge is 368x8 at (16, 0) and BRCorner is 16x16 at (384,
  // 284).
  const int t = kHitAreaThickness, w = width(), h = height(), c = 2 * t;
  const QRect rects[8] = {{c, 0, w - 2 * c, t}, {c, h - t, w - 2 * c, t}, {w - t, c, t, h - 2 * c},
                          {0, c, t, h - 2 * c}, {0, 0, c, c},             {w - c, 0, c, c},
                          {0, h - c, c, c},     {w - c, h - c, c, c}};
  for (int i = 0; i < 8; ++i) _hitAreas[std::size_t(i)]->setGeometry(rects[i]);
}

void VideoPlayerWithCustomSubtitle::SetIsFullWindow(bool value) {
  // Makes sure the outer layout exists; it is created there as a QGridLayout, which the cast below
  // relies on.
  ApplyTemplate();
  if (value == _isFullWindow) return;
  _isFullWindow = value;
  auto* outer = static_cast<QGridLayout*>(layout());
  if (value) {
    // Taken before the move, while the player still sits in the window that will host the picture.
    _fullWindowHost = window();
    outer->removeWidget(_layoutRoot);
    _layoutRoot->setParent(_fullWindowHost);
    _fullWindowHost->installEventFilter(this);
    PlaceFullWindow();
    // setParent hides a widget, so it must be shown again after each move.
    _layoutRoot->show();
    _layoutRoot->raise();
  } else {
    if (_fullWindowHost) _fullWindowHost->removeEventFilter(this);
    _layoutRoot->setParent(this);
    outer->addWidget(_layoutRoot, 0, 0);
    _layoutRoot->show();
    // The returning picture becomes the topmost child and would cover the hit areas, so they are
    // lifted over it again.
    for (QWidget* area : _hitAreas) area->raise();
  }
}

void VideoPlayerWithCustomSubtitle::PlaceFullWindow() {
  if (_fullWindowHost && _layoutRoot) _layoutRoot->setGeometry(_fullWindowHost->rect());
}

}  // namespace Korvane::UI::Controls::Video
